#include "document/model/TextUnits.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/services/ServiceRegistry.h"
#include "tests/document/CaretFixtures.h"

namespace tavelmir {
namespace {

using test::TTextDocument;

// Offsets of the next word start from each starting offset.
TEST(TextUnits, WordSteppingForwardAndBackward) {
  TextUnitOptions().TreatURLsAsWords = true;
  struct {
    const char* Text;
    int32_t From;
    int32_t Next;
    int32_t Prev;
  } const rows[] = {
      {"abc def.", 0, 4, 0},        // start of text stays
      {"abc def.", 4, 7, 0},        // next stops at the full stop
      {"abc def.", 8, 9, 7},        // just after a final full stop: the stop first...
      {"abc def.", 7, 8, 4},        // ...then the word's start; the stop to the mark
                                    // (and the last mark to the text's length)
      {"abc   def", 1, 6, 0},       // spaces are passed after a word
      {"don't stop", 0, 4, 0},      // an apostrophe stops inside the word
      {"a, b", 1, 3, 0},            // punctuation then the space
      {"a;.,b", 2, 4, 1},           // a punctuation run
      {"x\x05y", 2, 3, 1},          // backwards, a line break is a stop of its own
      {"ab!?\x05" "cd", 5, 7, 3},   // stepping over a break ends the punctuation run
      {"one two", 3, 4, 0},
  };
  for (const auto& row : rows) {
    TTextDocument t({row.Text});
    SCOPED_TRACE(std::string(row.Text) + " from " + std::to_string(row.From));
    EXPECT_EQ(t.Doc.GetNextWordStart(t.Pos(0, row.From)).Offset, row.Next);
    EXPECT_EQ(t.Doc.GetPrevWordStart(t.Pos(0, row.From)).Offset, row.Prev);
  }
}

TEST(TextUnits, WordSteppingCrossesParagraphEnds) {
  TTextDocument t({"ab", "cd"});
  // From the mark to the next paragraph; at the start back to the previous mark.
  TCaretPos next = t.Doc.GetNextWordStart(t.Pos(0, 2));
  EXPECT_EQ(next.Paragraph, 1);
  EXPECT_EQ(next.Offset, 0);
  TCaretPos prev = t.Doc.GetPrevWordStart(t.Pos(1, 0));
  EXPECT_EQ(prev.Paragraph, 0);
  EXPECT_EQ(prev.Offset, 2);
  // The last paragraph's mark steps to its length, and stays there.
  EXPECT_EQ(t.Doc.GetNextWordStart(t.Pos(1, 2)).Offset, 3);
  EXPECT_EQ(t.Doc.GetNextWordStart(t.Pos(1, 3)).Offset, 3);
  EXPECT_EQ(t.Doc.GetPrevWordStart(t.Pos(0, 0)).Offset, 0);
}

TEST(TextUnits, WordAtPosition) {
  TextUnitOptions().TreatURLsAsWords = false;
  struct {
    const char* Text;
    int32_t At;
    int32_t Start;
    int32_t Length;
  } const rows[] = {
      {"hello world", 2, 0, 5},
      {"hello world", 5, 0, 5},    // just after the word
      {"hello world", 6, 6, 5},
      {"it's fine", 1, 0, 4},      // the apostrophe belongs to the word
      {"a \x95" "bullet", 4, 3, 6}, // a leading symbol of the upper half is dropped
      {"(x)", 0, 0, 0},
      {"tab\x07stop", 5, 4, 4},
      {"\x80" "100", 2, 1, 3},     // the euro sign separates
  };
  for (const auto& row : rows) {
    TTextDocument t({row.Text});
    SCOPED_TRACE(std::string(row.Text) + " at " + std::to_string(row.At));
    const TTextSpan span = t.Doc.GetWordAt(t.Pos(0, row.At));
    EXPECT_EQ(span.Start.Offset, row.Start);
    EXPECT_EQ(span.Length, row.Length);
  }
  TextUnitOptions().TreatURLsAsWords = true;
}

TEST(TextUnits, WebAddressRecognition) {
  struct {
    const char* Text;
    int32_t At;
    const char* Address;  // "" when none
  } const rows[] = {
      {"see www.example.com, then", 6, "www.example.com"},  // the comma is trimmed
      {"mail ana@host.org.", 8, "ana@host.org"},
      {"http://a.b", 3, ""},                                 // no dot and two letters
      {"http://10.0.0.1/x", 3, "http://10.0.0.1/x"},         // dot and a digit
      {"file://anything", 2, "file://anything"},
      {"example.com", 2, ""},                                // no prefix, no at sign
      {"(http://x.org)", 5, "http://x.org"},
      {"www.a.org b", 10, ""},                               // outside the run
  };
  for (const auto& row : rows) {
    TTextDocument t({row.Text});
    SCOPED_TRACE(row.Text);
    const TTextSpan span = t.Doc.GetWebAddressAt(t.Pos(0, row.At));
    EXPECT_EQ(t.Doc.GetSpanText(span), row.Address);
  }
}

TEST(TextUnits, TreatingAddressesAsWords) {
  TextUnitOptions().TreatURLsAsWords = true;
  TTextDocument t({"go www.ex-ample.com now"});
  EXPECT_EQ(t.Doc.GetSpanText(t.Doc.GetWordAt(t.Pos(0, 8))), "www.ex-ample.com");
  EXPECT_EQ(t.Doc.GetNextWordStart(t.Pos(0, 3)).Offset, 20);
  EXPECT_EQ(t.Doc.GetPrevWordStart(t.Pos(0, 12)).Offset, 3);
  TextUnitOptions().TreatURLsAsWords = false;
  EXPECT_EQ(t.Doc.GetSpanText(t.Doc.GetWordAt(t.Pos(0, 8))), "ex");
  TextUnitOptions().TreatURLsAsWords = true;
}

TEST(TextUnits, FilePathTextTable) {
  TextUnitOptions().FileExts = {"doc", "rtf", "txt"};
  struct {
    const char* Text;
    bool IsPath;
  } const rows[] = {
      {"C:\\Docs\\a.xyz", true},      // a drive letter
      {"\\\\server\\share\\x", true},  // UNC
      {"report.rtf", true},           // a known extension
      {"REPORT.TXT", true},           // in any case
      {"report.xyz", false},
      {"report", false},
      {"report.", false},
      {"/home/ana/notes", true},      // an absolute path on this platform
      {"~/notes.xyz", true},          // the home folder
      {"/", false},
      {"and/or", false},
      {"file:///home/ana/x", true},
      {"file:///C:/x", true},
      {"file:///x.rtf", true},
  };
  for (const auto& row : rows) EXPECT_EQ(IsFilePathText(row.Text), row.IsPath) << row.Text;
}

TEST(TextUnits, FilePathAtPosition) {
  TextUnitOptions().FileExts = {"rtf"};
  struct {
    const char* Text;
    int32_t At;
    const char* Path;
  } const rows[] = {
      {"open C:\\My Docs now", 7, "C:\\My"},        // a space ends it
      {"open (/etc/fstab), ok", 8, "/etc/fstab"},   // trimmed at both ends
      {"see ~/a.txt.", 6, "~/a.txt"},
      {"the file a.rtf!", 10, "a.rtf"},
      {"the file a.doc", 10, ""},
      {"plain words", 2, ""},
  };
  for (const auto& row : rows) {
    TTextDocument t({row.Text});
    SCOPED_TRACE(row.Text);
    EXPECT_EQ(t.Doc.GetSpanText(t.Doc.GetFilePathAt(t.Pos(0, row.At))), row.Path);
  }
  TTextDocument t({"x /usr/bin y"});
  EXPECT_EQ(t.Doc.GetSpanText(t.Doc.GetLinkOrWordAt(t.Pos(0, 4))), "/usr/bin");
  EXPECT_EQ(t.Doc.GetSpanText(t.Doc.GetLinkOrWordAt(t.Pos(0, 11))), "y");
}

TEST(TextUnits, SpanTextMapsCodesAndIsCut) {
  TTextDocument t({std::string(2000, 'a'), "a\x0a" "b\x0d" "c\x07" "d\x0b" "e\x0c"});
  TTextSpan span{t.Pos(0, 0), 2000};
  EXPECT_EQ(t.Doc.GetSpanText(span).size(), 1024u);
  span = {t.Pos(1, 0), 11};
  EXPECT_EQ(t.Doc.GetSpanText(span), "a b\x96" "cd-e\x97");
  span.Length = 0;
  EXPECT_EQ(t.Doc.GetSpanText(span), "");
  TDocRange range{t.Pos(1, 2), t.Pos(2, 0)};
  range.End.Paragraph = 1;
  range.End.Offset = 4;
  EXPECT_EQ(t.Doc.GetRangeText(range), "b\x96");
  range.Start = t.Pos(0, 1998);
  EXPECT_EQ(t.Doc.GetRangeText(range), "aa");  // to the start paragraph's end, no mark
}

TEST(TextUnits, NumberingLabelsAndInitials) {
  TTextDocument t({"12. Item", "b) x", "iv. y", "no. z", "J.R.R. Tolkien", "JR. x", "A.-B. c", "J.R"});
  auto label = [&](int32_t p, int32_t len) {
    const TTextSpan span{t.Pos(p, 0), len};
    return t.Doc.IsNumberingLabel(span, t.Doc.GetSpanText(span));
  };
  EXPECT_TRUE(label(0, 2));
  EXPECT_TRUE(label(1, 1));
  EXPECT_TRUE(label(2, 2));
  EXPECT_FALSE(label(3, 2));
  TTextSpan span;
  EXPECT_TRUE(t.Doc.IsInitialsAbbreviation(t.Pos(4, 1), span));
  EXPECT_EQ(t.Doc.GetSpanText(span), "J.R.R.");
  EXPECT_FALSE(t.Doc.IsInitialsAbbreviation(t.Pos(5, 0), span));
  EXPECT_TRUE(t.Doc.IsInitialsAbbreviation(t.Pos(6, 0), span));
  EXPECT_FALSE(t.Doc.IsInitialsAbbreviation(t.Pos(7, 0), span));
}

class TEtcExceptions : public TSentenceExceptions {
 public:
  bool Contains(int32_t, std::string_view word) const override { return word == "etc."; }
};

TEST(TextUnits, SentenceStarts) {
  TEtcExceptions exceptions;
  InstallSentenceExceptions(&exceptions);
  struct {
    const char* Text;
    int32_t At;
    bool Start;
  } const rows[] = {
      {"One. Two", 5, true},
      {"One two", 4, false},
      {"Wait... more", 8, false},     // after an ellipsis
      {"Pens etc. more", 10, false},  // an exception of the language
      {"Pens etx. More", 10, true},
      {"Hi! \"Go", 5, true},          // quotes before the word
      {"1. Item", 3, true},           // after a numbering label
      {"Start", 0, true},
  };
  for (const auto& row : rows) {
    TTextDocument t({row.Text});
    EXPECT_EQ(t.Doc.IsSentenceStart(t.Pos(0, row.At)), row.Start) << row.Text;
  }
  ResetAllServices();
}

TEST(TextUnits, SentenceRanges) {
  struct {
    const char* Text;
    int32_t At;
    const char* Sentence;
  } const rows[] = {
      {"First one. Second one.", 13, "Second one."},
      {"First one. Second one.", 2, "First one."},
      {"Word... another word.", 10, "Word... another word."},
      {"1. Item here", 4, "1. Item here"},   // the sentence begins at the label
      {"He said \"Go.\" Then", 10, "He said \"Go.\""},
  };
  for (const auto& row : rows) {
    TTextDocument t({row.Text});
    SCOPED_TRACE(row.Text);
    EXPECT_EQ(t.Doc.GetRangeText(t.Doc.GetSentenceAt(t.Pos(0, row.At))), row.Sentence);
  }
}

TEST(TextUnits, SpanishSentencesOpenAtTheInvertedMark) {
  TTextDocument t({""});
  t.Doc.PrepareForFilling();
  TParagraph& par = t.Doc.Paragraph(0);
  par.AppendSlot(csLanguage, 3082);
  par.AppendText("Hola. \xbf" "Vienes hoy?");
  t.Doc.FinishFilling();
  EXPECT_TRUE(t.Doc.IsSentenceStart(t.Pos(0, 7)));
  EXPECT_EQ(t.Doc.GetRangeText(t.Doc.GetSentenceAt(t.Pos(0, 8))), "\xbf" "Vienes hoy?");
}

}  // namespace
}  // namespace tavelmir
