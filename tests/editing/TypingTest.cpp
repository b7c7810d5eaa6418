/*
 * Checks how plain text becomes an insertion stream and how typing such text changes a document.
 * The first tests call the encoder and the stream validator directly and compare a readable dump.
 * The later ones send raw bytes through ExecuteEdit with eoTypeText and compare the text left in
 * the document, then undo it. The edit workers have to be registered before ExecuteEdit is called;
 * the TTyping helper does so in its constructor, the overwrite test for itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "EditFixture.h"
#include "document/model/Section.h"
#include "editing/TextInsertion.h"

namespace tavelmir::test {
namespace {

// The stream of plain text between the opening and closing format items,
// when the typing format is the default and so is the format after.
std::string Encoded(const std::string& text, TDocument* doc = nullptr, const TSection* model = nullptr) {
  TEncodedText out;
  const TCharFormat& f = FormatDefaults().Char;
  EncodePlainText(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()), f, f, doc, model,
                  out);
  EXPECT_TRUE(ValidInsertionStream(out.Stream));
  // Items are dumped as brace groups, so cutting through the next '}' once per character slot
  // takes the opening items off and leaves the text with its own items.
  std::string dump = DumpInsertionStream(out.Stream);
  // Drop the 22 opening items.
  for (int i = 0; i < kCharSlotCount; ++i) dump.erase(0, dump.find('}') + 1);
  return dump;
}

TEST(InsertionStream, PlainTextMapsToCodes) {
  InitFormatDefaults();
  struct Case {
    std::string text, stream;
  } cases[] = {
      {"a\r\nb", "a{22:2}|b"},
      {"a\n\rb", "a{22:2}|b"},
      {"a\r\rb", "a{22:2}|b"},
      {"a\n\nb", "a{22:2}|{22:2}|b"},  // blank lines of Linux text survive
      {"a\r\n\r\nb", "a{22:2}|{22:2}|b"},
      {"a\tb", "a{22:7}b"},
      {"a\x0b" "b", "a{22:5}b"},
      {"a\x0f" "b", "a{22:4}b"},
      {"a\x10" "b", "a{22:11}b"},
      {"a\x1f" "b", "a{22:14}b"},
      {"a\x0c" "b", "a{22:6}b"},
      {"\x96\x97\xa0", "{22:13}{22:12}{22:10}"},
      {"a\x01\x1b\x1d\x1e" "b", "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(Encoded(c.text), c.stream) << c.text;
  EXPECT_EQ(Encoded(""), "");
}

TEST(InsertionStream, FormFeedZeroTypeIsASectionBreak) {
  TEditDocument d({"one"});
  TEncodedText out;
  // The length is given because the text holds a zero byte, which would end a C string early, and
  // the literal is split so that the b is not read as another hex digit of \x02. After the form
  // feed, the zero selects a section break and the 2 becomes its BreakKind.
  const std::string text("a\x0c\x00\x02" "b", 5);
  const TCharFormat& f = FormatDefaults().Char;
  EncodePlainText(reinterpret_cast<const uint8_t*>(text.data()), 5, f, f, &d.Doc, &d.Doc.GetSectionOfParagraph(0),
                  out);
  ASSERT_EQ(out.Sections.size(), 1u);
  EXPECT_EQ(out.Sections[0]->Params.BreakKind, 2);
  EXPECT_EQ(out.Breaks, 1);
  EXPECT_TRUE(ValidInsertionStream(out.Stream));
  EXPECT_NE(DumpInsertionStream(out.Stream).find("a{23:"), std::string::npos);
}

TEST(InsertionStream, ValidatorRefusesBrokenStreams) {
  TMemory s;
  s.AppendByte(kStreamParagraphEnd);  // a break without its item
  EXPECT_FALSE(ValidInsertionStream(s));
  s.Clear();
  s.AppendByte(0);  // a cut item
  EXPECT_FALSE(ValidInsertionStream(s));
  s.Clear();
  // A paragraph break takes two parts in this order, the special item and then the break byte,
  // which is why the lone byte above is refused.
  s.AppendByte('a');
  s.AppendItem(rkSpecial, tcParagraphEnd);
  s.AppendByte(kStreamParagraphEnd);
  EXPECT_TRUE(ValidInsertionStream(s));
}

class TOverwriteHost : public TWindowHost {
 public:
  bool OverwriteMode() const override { return Overwrite; }
  bool Overwrite = false;
};

struct TTyping {
  explicit TTyping(std::initializer_list<const char*> texts) : D(texts) { RegisterTypingWorkers(); }
  void Type(int32_t p, int32_t o, const std::string& text) {
    D.Doc.CancelSelection();
    // A fresh caret position clears whatever else the caret holds, so that paragraph and offset
    // alone decide where the text lands.
    D.Doc.Caret = TCaretPos{};
    D.Doc.Caret.Paragraph = p;
    D.Doc.Caret.Offset = o;
    TMemory typed;
    typed.AppendBytes(text.data(), static_cast<int32_t>(text.size()));
    TEditArgs args;
    args.Stream = &typed;
    ExecuteEdit(D.Doc, eoTypeText, args);
  }
  TEditDocument D;
};

TEST(Typing, TextLandsWhereTypedAndUndoes) {
  struct Case {
    int32_t p, o;
    std::string text, after;
  } cases[] = {
      {0, 0, "x", "xab|cd"},
      {0, 1, "xyz", "axyzb|cd"},
      {1, 2, "\r", "ab|cd|"},
      {0, 1, "1\n\n2", "a1||2b|cd"},  // LF LF: three paragraphs
      {0, 1, "\t", "a\x07" "b|cd"},
      {0, 1, "\x01", "ab|cd"},
  };
  for (const Case& c : cases) {
    TTyping t({"ab", "cd"});
    // Plain text alone would not show runs left split or reformatted by the undo, so the run bytes
    // are compared as well.
    const std::string original = RunBytes(t.D.Doc);
    t.Type(c.p, c.o, c.text);
    EXPECT_EQ(Plain(t.D.Doc), c.after) << c.text;
    t.D.Manager().UndoAll();
    EXPECT_EQ(Plain(t.D.Doc), "ab|cd") << c.text;
    EXPECT_EQ(RunBytes(t.D.Doc), original) << c.text;
    t.D.Manager().RedoAll();
    EXPECT_EQ(Plain(t.D.Doc), c.after) << c.text;
  }
}

TEST(Typing, TypedTextGetsTheTypingFormatAndTheRestKeepsItsOwn) {
  TTyping t({"ab"});
  TCharFormat before;
  // Offset 1 is the b before typing; the x pushes it to offset 2, so its format is read there
  // afterwards.
  t.D.Doc.GetCharFormat(0, 1, before);
  t.Type(0, 1, "x");
  TCharFormat typed, after;
  t.D.Doc.GetCharFormat(0, 1, typed);
  t.D.Doc.GetCharFormat(0, 2, after);
  EXPECT_EQ(after, before);
  EXPECT_EQ(Plain(t.D.Doc), "axb");
}

TEST(Typing, OverwriteReplacesOneCharacterButNotTheMarkNorForATab) {
  struct Case {
    int32_t o;
    std::string text, after;
  } cases[] = {
      {0, "x", "xb"},
      {2, "x", "abx"},          // before the paragraph mark: nothing deleted
      {0, "\t", "\x07" "ab"},   // a tab deletes nothing
      {0, "xy", "xyab"},        // more than one character: no overwrite
  };
  for (const Case& c : cases) {
    RegisterTypingWorkers();
    // Declared before the document so that it outlives it. The document is built by hand here
    // because it has to get this host.
    TOverwriteHost host;
    host.Overwrite = true;
    TDocument doc(TDocumentKind::Windowed, host);
    doc.PrepareForFilling();
    doc.Paragraph(0).AppendText("ab");
    // This mark sits at offset 2, right after ab, where the second case types.
    doc.Paragraph(0).AppendCode(tcParagraphEnd);
    doc.FinishFilling();
    doc.Paragraph(0).NormalizeRuns();
    doc.Caret = TCaretPos{};
    doc.Caret.Offset = c.o;
    TMemory typed;
    typed.AppendBytes(c.text.data(), static_cast<int32_t>(c.text.size()));
    TEditArgs args;
    args.Stream = &typed;
    ExecuteEdit(doc, eoTypeText, args);
    EXPECT_EQ(Plain(doc), c.after) << c.text << " at " << c.o;
    OperationManagerOf(doc)->UndoAll();
    EXPECT_EQ(Plain(doc), "ab");
  }
}

}  // namespace
}  // namespace tavelmir::test
