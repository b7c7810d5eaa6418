// The style dialogs' rules over a working style list.
#include "dialogs/core/StyleListRules.h"

#include <gtest/gtest.h>

#include "commandbars/core/HotKeyManager.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/fonts-styles/Styles.h"

namespace tavelmir {
namespace {

class StyleListRulesTest : public ::testing::Test {
 protected:
  StyleListRulesTest() {
    ResetSharedManagersForTests();
    CreateSharedManagers();
    auto normal = std::make_unique<TStyle>(&list);
    normal->Name = normal->DisplayName = "Normal";
    list.Add(std::move(normal));
    // Normal, Heading 2 and its derivative "Sub", "Other".
    heading2 = Add("heading 2", 0);
    sub = Add("Sub", heading2);
    other = Add("Other", 0);
    for (int32_t i = 0; i < list.Count(); ++i) list[i].OldIndex = i;
  }
  ~StyleListRulesTest() override { ResetSharedManagersForTests(); }
  int32_t Add(const std::string& name, int32_t base) {
    auto style = std::make_unique<TStyle>(&list);
    style->Name = style->DisplayName = name;
    const int32_t index = list.Add(std::move(style));
    list.SetBasedOn(index, base);
    return index;
  }
  TStyleList list{nullptr, nullptr};
  int32_t heading2 = 0, sub = 0, other = 0;
};

TEST_F(StyleListRulesTest, DropsOntoDerivativesAreRefusedAndARebaseMarksTheSubtree) {
  EXPECT_FALSE(CanDropStyle(list, heading2, sub)) << "onto its own derivative";
  EXPECT_FALSE(CanDropStyle(list, heading2, heading2));
  EXPECT_FALSE(CanDropStyle(list, 0, other)) << "the default style is not dragged";
  EXPECT_FALSE(CanDropStyle(list, heading2, 0)) << "onto its own base";
  std::vector<int32_t> changed;
  ASSERT_TRUE(RebaseStyle(list, heading2, other, changed));
  EXPECT_EQ(list[heading2].BasedOn, other);
  EXPECT_EQ(changed, (std::vector<int32_t>{heading2, sub}));
  changed.clear();
  ASSERT_TRUE(RebaseStyle(list, heading2, 0, changed)) << "Heading 2 dropped on Normal";
  EXPECT_EQ(changed, (std::vector<int32_t>{heading2, sub}));
  list[sub].OldIndex = -1;  // made in the dialog: no starting number to mark
  changed.clear();
  MarkStyleChanged(list, heading2, changed);
  EXPECT_EQ(changed, std::vector<int32_t>{heading2});
}

TEST_F(StyleListRulesTest, NewNamesAndTheNameChecks) {
  EXPECT_EQ(NewStyleName(list), "Style 1");
  const int32_t added = Add(NewStyleName(list), 0);
  EXPECT_EQ(NewStyleName(list), "Style 2");
  list.Delete(added);
  EXPECT_EQ(NewStyleName(list), "Style 1") << "New, Cancel, New proposes Style 1 again";

  EXPECT_EQ(StyleNameProblem(list, other, std::string(255, 'a')), "");
  EXPECT_EQ(StyleNameProblem(list, other, std::string(256, 'a')), "Style name cannot be longer than 255 characters");
  EXPECT_EQ(StyleNameProblem(list, other, ""), "Style name cannot be blank");
  EXPECT_EQ(StyleNameProblem(list, other, "SUB"), "Style \"SUB\" is already present in the Style List being edited.");
  EXPECT_EQ(StyleNameProblem(list, sub, "Sub"), "") << "its own name";

  list[other].Name = list[other].DisplayName = "Heading 1";
  StyleManager().MatchBuiltInNames(list);
  EXPECT_TRUE(list[other].IsBuiltIn) << "renamed to Heading 1: the built-in style";
}

TEST(StyleHotKeyTest, CaretKeysNeedAlt) {
  EXPECT_TRUE(IsReservedStyleHotKey(hotkey::Make(hotkey::kCtrl, vk::kHome)));
  EXPECT_FALSE(IsReservedStyleHotKey(hotkey::Make(hotkey::kAlt, vk::kHome)));
  EXPECT_TRUE(IsReservedStyleHotKey(hotkey::Make(0, vk::kEscape)));
  EXPECT_FALSE(IsReservedStyleHotKey(hotkey::Make(hotkey::kCtrl, 'H')));
  EXPECT_FALSE(IsReservedStyleHotKey(0));
}

}  // namespace
}  // namespace tavelmir
