// The Edit Style dialog on a style of a windowed document's list.
#include "dialogs/EditStyleForm.h"

#include <QComboBox>
#include <QLineEdit>

#include "FormatDialogFixture.h"
#include "commandbars/HotKeyEdit.h"
#include "commandbars/core/HotKeyManager.h"
#include "foundation/Styles.h"

namespace tavelmir::test {
namespace {

const char* const kRtf =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0 Base;}{\\s2\\sbasedon1 Child;}}"
    "\\pard\\plain\\s1 Text\\par}";

class EditStyleFormTest : public FormatDialogTest {
 protected:
  int32_t IndexOf(const char* name) { return Doc->StyleList().IndexOfName(name); }
};

TEST_F(EditStyleFormTest, NameLengthAndReservedKeysAreRefusedAndCancelKeepsTheStyle) {
  Open(kRtf);
  const int32_t base = IndexOf("Base");
  ASSERT_GT(base, 0);
  TStyle& style = Doc->StyleList()[base];
  WhenShown<TEditStyleForm>([](TEditStyleForm& form) {
    form.NameEdit->setText(QString(256, 'n'));
    emit form.NameEdit->textEdited(form.NameEdit->text());
    form.DlgButtons()->Button(dbkOK)->click();
    EXPECT_TRUE(form.isVisible()) << "256 characters";
    form.NameEdit->setText(QString(255, 'n'));
    form.HotKeyEdit->SetHotKey(hotkey::Make(hotkey::kCtrl, vk::kHome));
    form.DlgButtons()->Button(dbkOK)->click();
    EXPECT_TRUE(form.isVisible()) << "Ctrl+Home is reserved";
    EXPECT_EQ(form.HotKeyEdit->HotKey(), 0u) << "the key the style had";
    form.DlgButtons()->Button(dbkCancel)->click();
  });
  EXPECT_FALSE(FormatDialogs().ShowEditStyleDialog(style, base, 0));
  EXPECT_EQ(style.Name, "Base");
  ASSERT_EQ(Questions.Requests.size(), 2u);
  EXPECT_EQ(Questions.Requests[0].Text, "Style name cannot be longer than 255 characters");
  EXPECT_NE(Questions.Requests[1].Text.find("hot key is reserved"), std::string::npos);
}

TEST_F(EditStyleFormTest, AltHomeIsAcceptedAndADerivativeCannotBecomeTheBase) {
  Open(kRtf);
  const int32_t base = IndexOf("Base");
  const int32_t child = IndexOf("Child");
  TStyle& style = Doc->StyleList()[base];
  WhenShown<TEditStyleForm>([child](TEditStyleForm& form) {
    const int derived = form.BasedOnList->findData(child);
    ASSERT_GE(derived, 0);
    form.BasedOnList->setCurrentIndex(derived);
    emit form.BasedOnList->activated(derived);
    EXPECT_NE(form.BasedOnList->currentData().toInt(), child) << "refused";
    form.NameEdit->setText("Renamed");
    form.HotKeyEdit->SetHotKey(hotkey::Make(hotkey::kAlt, vk::kHome));
    form.DlgButtons()->Button(dbkOK)->click();
  });
  ASSERT_TRUE(FormatDialogs().ShowEditStyleDialog(style, base, 0));
  EXPECT_EQ(style.Name, "Renamed");
  EXPECT_EQ(static_cast<uint32_t>(style.HotKey), hotkey::Make(hotkey::kAlt, vk::kHome));
  EXPECT_EQ(style.BasedOn, 0);
  ASSERT_EQ(Questions.Requests.size(), 1u);
  EXPECT_NE(Questions.Requests[0].Text.find("cannot be specified as Base Style"), std::string::npos);
}

}  // namespace
}  // namespace tavelmir::test
