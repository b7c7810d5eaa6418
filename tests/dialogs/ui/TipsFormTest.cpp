/*
 * Steps a tips form forward and back over a two-tip text, checking which buttons are enabled and
 * how the viewer splits its text into lines.
 */
#include "dialogs/settings/TipsForm.h"

#include <gtest/gtest.h>

#include "foundation/services/AdviseManager.h"

namespace tavelmir {
namespace {

TEST(TipsFormTest, StepsThroughTheTipsAndOffersMoreOnlyWithAHelpTopic) {
  // Run counter 1 (the second run): the first tip shown is tip 1.
  TAdviseManager tips("first\r^b^GTools | Options...^d opens them.#24000\rA^pB\r", 1, [](int32_t) { return 0; });
  TAdviseForm form(tips, true);
  // The part after # is cut from the text and becomes the help topic, 24000 here, which also
  // enables the details button.
  EXPECT_EQ(form.Viewer->Text(), "^b^GTools | Options...^d opens them.");
  EXPECT_TRUE(form.DetailsBtn->isEnabled());
  EXPECT_EQ(form.Topic(), 24000);
  EXPECT_FALSE(form.PrevBtn->isEnabled());
  EXPECT_TRUE(form.ShowAtStartUpChkBx->isChecked());
  form.NextBtnClick();
  EXPECT_TRUE(form.PrevBtn->isEnabled());
  EXPECT_FALSE(form.Viewer->Text().empty());
  // The viewer gets a fixed size so that the line counts depend on the codes alone: ^p starts a
  // new line, while the unknown ^x does not.
  form.Viewer->resize(350, 217);
  form.Viewer->SetText("A^pB");
  EXPECT_EQ(form.Viewer->Lines().size(), 2u);
  form.Viewer->SetText("A^xB");
  EXPECT_EQ(form.Viewer->Lines().size(), 1u);
  form.PrevBtnClick();
  EXPECT_EQ(form.Viewer->Text(), "^b^GTools | Options...^d opens them.");
}

}  // namespace
}  // namespace tavelmir
