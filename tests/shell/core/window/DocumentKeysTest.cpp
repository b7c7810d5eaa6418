#include "shell/core/window/DocumentKeys.h"

#include <gtest/gtest.h>

#include "editing/TextInsertion.h"
#include "tests/document/CaretFixtures.h"
#include "tests/editing/EditFixture.h"

namespace tavelmir {
namespace {

using namespace hotkey;

struct TKeysOnPages {
  test::TTextDocument T;
  THotKeyManager HotKeys;
  TDocumentKeys Keys{T.Doc, HotKeys};
  explicit TKeysOnPages(const std::vector<std::string>& paragraphs) : T(paragraphs) {
    test::PlaceOnPages(T.Doc, 20, 10);
    T.Doc.MoveCaretTo(0, 0, 0, 0);
  }
  bool Press(uint8_t shift, uint8_t key) { return Keys.KeyDown({shift, key}); }
  TDocRange Selection() const { return T.Doc.Selection; }
};

TEST(DocumentKeys, ShiftRightAtAParagraphEndSelectsTheMarkFirst) {
  TKeysOnPages k({"abc", "def"});
  k.T.Doc.MoveCaretTo(0, 3, 0, 0);
  EXPECT_TRUE(k.Press(kShift, vk::kRight));
  // The mark alone: the selection ends on the paragraph end itself.
  EXPECT_EQ(k.Selection().Start.Paragraph, 0);
  EXPECT_EQ(k.Selection().Start.Offset, 3);
  EXPECT_EQ(k.Selection().End.Paragraph, 0);
  EXPECT_EQ(k.Selection().End.Offset, 4);
  EXPECT_TRUE(k.Press(kShift, vk::kRight));
  EXPECT_EQ(k.Selection().End.Paragraph, 1);
  EXPECT_EQ(k.Selection().End.Offset, 1);
  // Without Shift a selection only collapses; then Right steps from the end
  // straight to the next paragraph's start.
  EXPECT_TRUE(k.Press(0, vk::kRight));
  EXPECT_FALSE(k.T.Doc.HasSelection());
  EXPECT_EQ(k.T.Doc.Caret.Offset, 1);
  k.T.Doc.MoveCaretTo(0, 3, 0, 0);
  k.Press(0, vk::kRight);
  EXPECT_EQ(k.T.Doc.Caret.Paragraph, 1);
  EXPECT_EQ(k.T.Doc.Caret.Offset, 0);
}

TEST(DocumentKeys, UpKeepsItsGoalColumnOverShortLines) {
  TKeysOnPages k({"0123456789", "ab", "", "0123456789"});
  k.T.Doc.MoveCaretTo(3, 8, 0, 0);
  const struct {
    uint8_t Key;
    int32_t Paragraph, Offset;
  } steps[] = {
      {vk::kUp, 2, 0}, {vk::kUp, 1, 2}, {vk::kUp, 0, 8},  // back at the first press's column
      {vk::kDown, 1, 2}, {vk::kLeft, 1, 1},                // a horizontal key forgets it
      {vk::kDown, 2, 0}, {vk::kDown, 3, 1},
  };
  for (const auto& s : steps) {
    k.Press(0, s.Key);
    EXPECT_EQ(k.T.Doc.Caret.Paragraph, s.Paragraph) << int(s.Key);
    EXPECT_EQ(k.T.Doc.Caret.Offset, s.Offset) << int(s.Key);
  }
}

TEST(DocumentKeys, PageUpAtTheTopGoesToTheStartUnscrolled) {
  TKeysOnPages k(std::vector<std::string>(30, "line"));
  k.T.Host.Window->Height = 400;
  k.T.Doc.MoveCaretTo(5, 2, 0, 0);
  ASSERT_EQ(k.T.Doc.ScrollPos.Y, 0);
  EXPECT_TRUE(k.Press(0, vk::kPrior));
  EXPECT_EQ(k.T.Doc.Caret.Paragraph, 0);
  EXPECT_EQ(k.T.Doc.Caret.Offset, 0);
  EXPECT_EQ(k.T.Doc.ScrollPos.Y, 0);
  // Ctrl+End and Ctrl+Home run to the ends of the text; Home and End to those of the line.
  k.Press(kCtrl, vk::kEnd);
  EXPECT_EQ(k.T.Doc.Caret.Paragraph, 29);
  k.Press(0, vk::kHome);
  EXPECT_EQ(k.T.Doc.Caret.Offset, 0);
  k.Press(0, vk::kEnd);
  EXPECT_EQ(k.T.Doc.Caret.Offset, 4);
  k.Press(kCtrl, vk::kHome);
  EXPECT_EQ(k.T.Doc.Caret.Paragraph, 0);
}

// Hot keys with a document that takes input; commands are recorded.
struct TDocumentTarget : IHotKeyTarget {
  std::vector<int32_t> Commands;
  void ExecuteCommand(int32_t command) override { Commands.push_back(command); }
  bool DocumentTakesInput() override { return true; }
  bool ApplyStyleWithHotKey(uint32_t) override { return false; }
  void StampCommandTime() override {}
};

struct TTypingKeys {
  test::TEditDocument D{"one"};
  THotKeyManager HotKeys;
  TDocumentTarget Target;
  TDocumentKeys Keys{D.Doc, HotKeys};
  std::vector<std::string> Status;
  TTypingKeys() {
    RegisterTypingWorkers();
    HotKeys.SetTarget(&Target);
    Keys.InputCodePage = 1252;
    Keys.ShowStatus = [this](const std::string& s) { Status.push_back(s); };
    D.Doc.MoveCaretTo(0, 3, 0, 0);
  }
  // A press and the characters it carries, as the window hands them on.
  void Press(uint8_t shift, uint8_t key, const std::u32string& typed, bool altGr = false) {
    if (!Keys.KeyDown({shift, key, altGr})) Keys.TypeText(typed);
  }
};

TEST(DocumentKeys, TypedCharactersBecomeCodePageBytes) {
  TTypingKeys t;
  t.Press(0, 'A', U"a");
  t.Press(kShift, '1', U"!");
  t.Keys.TypeText(U"\u00e9\u20ac");  // é and the euro sign, committed by an input method
  EXPECT_EQ(test::Plain(t.D.Doc), "onea!\xe9\x80");
  // Cyrillic is not in code page 1252: not typed, and the status bar says why.
  t.Keys.TypeText(U"\u0436");
  EXPECT_EQ(test::Plain(t.D.Doc), "onea!\xe9\x80");
  ASSERT_EQ(t.Status.size(), 1u);
  EXPECT_NE(t.Status[0].find("1252"), std::string::npos);
  // A Cyrillic input language takes it.
  t.Keys.InputCodePage = 1251;
  t.Keys.TypeText(U"\u0436");
  EXPECT_EQ(test::Plain(t.D.Doc), "onea!\xe9\x80\xe6");
}

TEST(DocumentKeys, HotKeysTypeNothingAndAltGrCharactersType) {
  TTypingKeys t;
  t.Press(kCtrl, 'K', U"\x0b");
  t.Press(0, 'Q', U"q");  // Ctrl+K, Q runs nothing and is swallowed
  EXPECT_EQ(test::Plain(t.D.Doc), "one");
  t.Press(kCtrl | kAlt, 'Q', U"@", true);  // AltGr+Q on a German keyboard
  t.Press(kCtrl | kAlt, 'E', U"\u20ac", true);
  EXPECT_EQ(test::Plain(t.D.Doc), "one@\x80");
  // Alt with a keypad caret key and Num Lock off: the composed character is
  // not typed, the caret stays, and the next character types.
  t.Press(kAlt, vk::kHome, U"7");
  t.Press(kAlt, 'F', U"f");  // an Alt letter no menu took: not typed either
  EXPECT_EQ(test::Plain(t.D.Doc), "one@\x80");
  t.Press(0, '7', U"7");
  EXPECT_EQ(test::Plain(t.D.Doc), "one@\x80" "7");
  // A bound key runs its command and types nothing.
  t.Press(kCtrl, 'B', U"\x02");
  EXPECT_EQ(t.Target.Commands, std::vector<int32_t>{12120});
  EXPECT_EQ(test::Plain(t.D.Doc), "one@\x80" "7");
}

}  // namespace
}  // namespace tavelmir
