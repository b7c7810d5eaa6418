/*
 * Exercises a paragraph's two parallel byte buffers: the text, one byte per character, and the run
 * stream, where format changes, special codes, object references and field marks sit between the
 * characters as records. Many tests build both through the Append methods, read formats and
 * positions back, then normalise the stream and expect the same reading. Build keeps an
 * independent model of the text and formats, which ExpectReadsBack compares with the paragraph.
 * Further tests cover references to deleted objects, refused and damaged input, and the data kept
 * beside the stream: format snapshots, spelling state and laid-out lines.
 */
#include "document/model/Paragraph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/model/Document.h"
#include "document/model/SpellCheckGeneration.h"
#include "foundation/Errors.h"

namespace tavelmir {
namespace {

// One step of building a paragraph.
struct TStep {
  // A case is a list of these steps in stream order. Slot changes and field marks add a record but
  // no text byte; the other kinds add one text byte per character or code.
  enum TKind { Text, SetSlot, Code, SectionBreak, Picture, Object, FieldBegin, FieldEnd } Kind;
  std::string Chars{};  // Text
  int Slot = 0;         // SetSlot
  int32_t Value = 0;    // SetSlot value, Code code
};

TStep T(std::string s) { return {TStep::Text, std::move(s), 0, 0}; }
TStep S(int slot, int32_t value) { return {TStep::SetSlot, {}, slot, value}; }
TStep C(int32_t code) { return {TStep::Code, {}, 0, code}; }
TStep Brk() { return {TStep::SectionBreak, {}, 0, 0}; }
TStep Pic() { return {TStep::Picture, {}, 0, 0}; }
TStep Obj() { return {TStep::Object, {}, 0, 0}; }
TStep FB() { return {TStep::FieldBegin, {}, 0, 0}; }
TStep FE() { return {TStep::FieldEnd, {}, 0, 0}; }

struct TStreamCase {
  const char* Name;
  std::vector<TStep> Steps;
};

// Builds the paragraph and, beside it, what each character's format and
// text byte must read back as.
struct TBuilt {
  std::string Text;
  std::vector<TCharFormat> Formats;
};

class ParagraphStreams : public ::testing::Test {
 protected:
  // The document comes first because members are constructed in declaration order and the
  // references below are bound to objects that it owns.
  TDocument doc;
  TSection& section = doc.Section(0);
  TDocObject& picture = doc.Objects().AddObject(std::make_unique<TDocObject>(&doc));
  TDocObject& object = doc.Objects().AddObject(std::make_unique<TDocOLEObject>(&doc));
  TField& field = doc.AddField(std::make_unique<TField>(TFieldKind::Field, fieldtype::kPage));

  TBuilt Build(TParagraph& p, const std::vector<TStep>& steps) {
    TBuilt b;
    TCharFormat current = FormatDefaults().Char;
    auto addChar = [&](uint8_t c) {
      b.Text += static_cast<char>(c);
      b.Formats.push_back(current);
    };
    for (const TStep& s : steps) {
      switch (s.Kind) {
        case TStep::Text:
          p.AppendText(s.Chars);
          for (char ch : s.Chars) addChar(static_cast<uint8_t>(ch));
          break;
        case TStep::SetSlot:
          p.AppendSlot(s.Slot, s.Value);
          current[s.Slot] = s.Value;
          break;
        case TStep::Code:
          p.AppendCode(static_cast<uint8_t>(s.Value));
          addChar(static_cast<uint8_t>(s.Value));
          break;
        case TStep::SectionBreak:
          p.AppendSectionBreak(section);
          addChar(tcSectionBreak);
          break;
        case TStep::Picture:
          p.AppendPicture(picture);
          addChar(tcPicture);
          break;
        case TStep::Object:
          p.AppendObject(static_cast<TDocOLEObject&>(object));
          addChar(tcObject);
          break;
        // Field marks take no text byte, so the model stays untouched and the offsets of later
        // characters do not move.
        case TStep::FieldBegin: p.AppendFieldBegin(field); break;
        case TStep::FieldEnd: p.AppendFieldEnd(field); break;
      }
    }
    return b;
  }

  void ExpectReadsBack(const TParagraph& p, const TBuilt& b, const char* stage) {
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(p.Text.Data), p.Text.Size), b.Text) << stage;
    for (int32_t i = 0; i < p.TextLength(); ++i) {
      TCharFormat f;
      p.GetCharFormatAt(i, f);
      EXPECT_EQ(f, b.Formats[i]) << stage << ": format at offset " << i;
      // The stream index names the character itself.
      const int32_t at = p.OffsetToStreamIndex(i);
      // The unsigned type matters for bytes from 0x80 up: as a signed char, 0xE9 would be negative
      // and be taken for a code below 32.
      const uint8_t c = b.Text[i];
      if (c >= 32) {
        EXPECT_EQ(p.Runs.Data[at], c) << stage << " offset " << i;
      } else {
        // A code below 32 is not stored as itself: its place holds a zero byte, then the record
        // kind, and the value starts at the fourth byte.
        ASSERT_EQ(p.Runs.Data[at], 0) << stage << " offset " << i;
        const uint8_t kind = p.Runs.Data[at + 1];
        const uint8_t expectedKind = c == tcSectionBreak ? rkSectionBreak
                                     : c == tcPicture    ? rkPicture
                                     : c == tcObject     ? rkObject
                                                         : rkSpecial;
        EXPECT_EQ(kind, expectedKind) << stage << " offset " << i;
        if (kind == rkSpecial) {
          EXPECT_EQ(ReadIntegerLE(p.Runs.Data + at + 3), c);
        }
      }
      if (c == tcPicture) {
        EXPECT_EQ(p.GetObjectAt(i), &picture);
      }
      if (c == tcObject) {
        EXPECT_EQ(p.GetObjectAt(i), &object);
      }
    }
    // The last text byte decides, not the last record: in the case with a field end after the
    // break, the section must still be found.
    const bool endsWithBreak = !b.Text.empty() && b.Text.back() == tcSectionBreak;
    EXPECT_EQ(p.GetSectionMark(), endsWithBreak ? &section : nullptr) << stage;
  }
};

TEST_F(ParagraphStreams, EveryRecordKindAndCodeReadsBackBeforeAndAfterNormalising) {
  // The redundant case ends with a bold record that no character follows; dropping it must not
  // change what any character reads back.
  const std::vector<TStreamCase> cases = {
      {"plain", {T("Hello"), C(tcParagraphEnd)}},
      {"every slot once", {S(0, 3), S(1, 40), S(2, 1), S(3, 1), S(4, 1), S(5, 1), S(6, 2), S(7, 5), S(8, 1), S(9, 1),
                           S(10, 1), S(11, 1), S(12, 1), S(13, 1), S(14, 6), S(15, 7), S(16, 1), S(17, 150),
                           S(18, -20), S(19, 3), S(20, 16), S(21, 1031), T("x"), C(tcParagraphEnd)}},
      {"every special code",
       {T("a"), C(tcColumnBreak), C(tcLineBreak), C(tcPageBreak), C(tcTab), C(tcNonBreakingSpace),
        C(tcNonBreakingHyphen), C(tcEmDash), C(tcEnDash), C(tcOptionalHyphen), C(tcNoteNumber), C(tcParagraphEnd)}},
      {"objects and field",
       {T("a"), Pic(), S(csBold, 1), FB(), T("17"), FE(), S(csBold, 0), Obj(), C(tcParagraphEnd)}},
      {"section break ends", {S(csItalic, 1), T("end"), FB(), FE(), Brk()}},
      {"field marks after the break", {T("z"), Brk(), FE()}},
      {"redundant and cancelling",
       {S(csSize, 24), T("a"), S(csBold, 1), S(csBold, 0), T("b"), S(csSize, 20), S(csSize, 30), T("c"),
        S(csColor, 3), FB(), T("d"), FE(), S(csColor, 0), C(tcParagraphEnd), S(csBold, 1)}},
      {"overridden after a character", {T("a"), S(csBold, 1), S(csItalic, 1), S(csBold, 1), S(csBold, 0), T("b"),
                                        C(tcParagraphEnd)}},
      {"high characters", {T("\xA0\xE9\xFF"), C(tcParagraphEnd)}},
  };
  for (const TStreamCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TParagraph p(&doc);
    const TBuilt built = Build(p, c.Steps);
    ExpectReadsBack(p, built, "as built");
    p.NormalizeRuns();
    EXPECT_TRUE(p.GetRunsNormalized());
    ExpectReadsBack(p, built, "normalised");
    // Normal form is a fixed point.
    std::vector<uint8_t> once(p.Runs.Data, p.Runs.Data + p.Runs.Size);
    p.NormalizeRuns();
    EXPECT_EQ(std::vector<uint8_t>(p.Runs.Data, p.Runs.Data + p.Runs.Size), once);
  }
}

// Lists kind and value of the records in stream order and leaves the characters out. For a format
// change the kind is the slot number itself.
std::vector<std::pair<uint8_t, int32_t>> Records(const TParagraph& p) {
  std::vector<std::pair<uint8_t, int32_t>> out;
  TRunWalker w(p.Runs);
  TRunItem it;
  while (w.Next(it))
    if (it.IsRecord) out.emplace_back(it.Kind, it.Value);
  return out;
}

TEST_F(ParagraphStreams, NormalFormDropsRedundantRecordsAndPutsFieldMarksFirst) {
  {
    TParagraph p(&doc);  // bold on and straight off between two characters
    p.AppendText("a");
    p.AppendSlot(csBold, 1);
    p.AppendSlot(csBold, 0);
    p.AppendText("b");
    p.NormalizeRuns();
    // Two characters of one byte each are all that remains; a single record left behind would add
    // eight bytes.
    EXPECT_EQ(p.Runs.Size, 2);
  }
  {
    TParagraph p(&doc);  // two size records in a row: the second stays
    p.AppendText("a");
    p.AppendSlot(csSize, 20);
    p.AppendSlot(csSize, 30);
    p.AppendText("b");
    p.AppendCode(tcParagraphEnd);
    p.NormalizeRuns();
    EXPECT_EQ(Records(p), (std::vector<std::pair<uint8_t, int32_t>>{{csSize, 30}, {rkSpecial, tcParagraphEnd}}));
  }
  {
    TParagraph p(&doc);  // a field begin after a colour record moves before it
    p.AppendText("a");
    p.AppendSlot(csColor, 4);
    p.AppendFieldBegin(field);
    p.AppendText("b");
    p.AppendCode(tcParagraphEnd);
    p.NormalizeRuns();
    auto records = Records(p);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].first, rkFieldBegin);
    EXPECT_EQ(records[1], std::make_pair(uint8_t{csColor}, int32_t{4}));
  }
  {
    TParagraph p(&doc);  // a value already in force and trailing records go
    // The size record goes although it comes before the first character, because 24 is the
    // default; the bold record goes because no character follows it.
    p.AppendSlot(csSize, 24);
    p.AppendText("a");
    p.AppendCode(tcParagraphEnd);
    p.AppendSlot(csBold, 1);
    p.NormalizeRuns();
    EXPECT_EQ(Records(p), (std::vector<std::pair<uint8_t, int32_t>>{{rkSpecial, tcParagraphEnd}}));
  }
}

// Streams such as edits leave: characters, codes, pictures, format records
// (repeated, cancelling, overridden, trailing) and field marks in any order.
// Normalising keeps the text and every character's format and is a fixed
// point; checked builds also hold the one-pass normalisation to the full one.
TEST_F(ParagraphStreams, NormalisingMixedStreamsKeepsEveryCharactersFormat) {
  uint32_t seed = 20261219;
  const auto next = [&seed](uint32_t n) {
    // Unsigned overflow wraps and is part of the generator. The low eight bits are dropped because
    // in such generators they repeat after short periods; n must not be 0.
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  const int slots[] = {csSize, csBold, csColor};
  const int32_t values[][3] = {{20, 24, 30}, {0, 1, 1}, {0, 3, 4}};
  for (int round = 0; round < 500; ++round) {
    SCOPED_TRACE(round);
    TParagraph p(&doc);
    const uint32_t steps = 1 + next(30);
    for (uint32_t step = 0; step < steps; ++step) {
      switch (next(8)) {
        case 0:
        case 1: p.AppendText(std::string(1 + next(3), static_cast<char>('a' + next(3)))); break;
        case 2:
        case 3:
        case 4: {
          const uint32_t k = next(3);
          p.AppendSlot(slots[k], values[k][next(3)]);
          break;
        }
        case 5: next(2) ? p.AppendFieldBegin(field) : p.AppendFieldEnd(field); break;
        case 6: p.AppendCode(tcTab); break;
        default: p.AppendPicture(picture); break;
      }
    }
    // Rounds 0, 4, 8 and so on get no paragraph mark, so their streams can end in format records
    // or hold no character at all.
    if (round % 4 != 0) p.AppendCode(tcParagraphEnd);
    const std::vector<uint8_t> text(p.Text.Data, p.Text.Data + p.Text.Size);
    std::vector<TCharFormat> formats(static_cast<size_t>(p.Text.Size));
    // The reference is what the paragraph itself reported before normalising, so this test finds
    // changes; whether the first reading is right is left to the tests that use Build.
    for (int32_t i = 0; i < p.Text.Size; ++i) p.GetCharFormatAt(i, formats[static_cast<size_t>(i)]);
    p.NormalizeRuns();
    EXPECT_EQ(std::vector<uint8_t>(p.Text.Data, p.Text.Data + p.Text.Size), text);
    for (int32_t i = 0; i < p.Text.Size; ++i) {
      TCharFormat now;
      p.GetCharFormatAt(i, now);
      EXPECT_TRUE(now == formats[static_cast<size_t>(i)]) << "offset " << i;
    }
    const std::vector<uint8_t> once(p.Runs.Data, p.Runs.Data + p.Runs.Size);
    // With the flag cleared, the second call has to do the work again instead of relying on it.
    p.SetRunsNormalized(false);
    p.NormalizeRuns();
    EXPECT_EQ(std::vector<uint8_t>(p.Runs.Data, p.Runs.Data + p.Runs.Size), once);
  }
}

TEST_F(ParagraphStreams, DeletedSectionPictureAndFieldResolveToNull) {
  TSection& second = doc.InsertSection(0);
  TDocObject& pic = doc.Objects().AddObject(std::make_unique<TDocObject>(&doc));
  auto ownField = std::make_unique<TField>(TFieldKind::Bookmark);
  TField& bookmark = doc.AddField(std::move(ownField));
  // Copied while the field exists: after RemoveField the reference must not be used, but the
  // handle can still be asked and gives null.
  const THandleTable::Handle fieldHandle = bookmark.Handle();

  TParagraph p(&doc);
  p.AppendFieldBegin(bookmark);
  p.AppendPicture(pic);
  p.AppendFieldEnd(bookmark);
  p.AppendSectionBreak(second);
  ASSERT_EQ(p.GetSectionMark(), &second);
  // The picture is at offset 0 although a field mark precedes it in the stream. Both assertions
  // show that the references resolve first, so the nulls below come from the removals.
  ASSERT_EQ(p.GetObjectAt(0), &pic);

  doc.RemoveSection(0);
  doc.Objects().RemoveObject(&pic);
  doc.RemoveField(&bookmark);
  EXPECT_EQ(p.GetSectionMark(), nullptr);
  EXPECT_EQ(p.GetObjectAt(0), nullptr);
  EXPECT_EQ(ResolveHandle<TField>(fieldHandle), nullptr);
  // A picture handle is never taken for a field, nor the reverse.
  EXPECT_EQ(ResolveHandle<TDocObject>(field.Handle()), nullptr);
}

TEST_F(ParagraphStreams, PositionsClampAndMarksAreFound) {
  TParagraph p(&doc);
  p.AppendSlot(csBold, 1);
  p.AppendText("ab");
  p.AppendCode(tcParagraphEnd);
  // The bold record fills stream bytes 0 to 7, so a is at 8, b at 9 and the paragraph mark's
  // record starts at 10.
  EXPECT_EQ(p.OffsetToStreamIndex(0), 8);
  EXPECT_EQ(p.OffsetToStreamIndex(-5), 8);
  EXPECT_EQ(p.OffsetToStreamIndex(99), 10);  // past the end: the paragraph mark
  TCharFormat f;
  p.GetCharFormatAtStart(f);
  EXPECT_EQ(f[csBold], 1);
  EXPECT_EQ(p.GetSectionMark(), nullptr);
}

TEST_F(ParagraphStreams, BadInputIsRefusedAndLeavesThePargraphAsItWas) {
  TParagraph p(&doc);
  p.AppendText("ok");
  // The valid letter before the bad byte must not stay behind either: a refused call has to leave
  // both buffers as they were, which the two lengths at the end show.
  EXPECT_THROW(p.AppendText("a\x03"), EError);   // section break needs its section
  EXPECT_THROW(p.AppendText("a\x01"), EError);   // not an in-text code
  EXPECT_THROW(p.AppendCode(tcPicture), EError);
  EXPECT_THROW(p.AppendCode(16), EError);
  EXPECT_THROW(p.AppendChar(7), EError);
  EXPECT_THROW(p.AppendSlot(22, 1), EError);
  EXPECT_EQ(p.TextLength(), 2);
  EXPECT_EQ(p.Runs.Size, 2);
}

TEST_F(ParagraphStreams, TruncatedRecordIsNeverReadPast) {
  TParagraph p(&doc);
  p.AppendText("ab");
  const uint8_t broken[] = {0, 2, 0, 1};  // a record cut off after four bytes
  p.Runs.AppendBytes(broken, sizeof broken);
  TCharFormat f;
  // Offset 5 lies past the two characters, which makes the reader run into the broken tail: the
  // leading zero announces an eight-byte record, but four bytes are there.
  p.GetCharFormatAt(5, f);
  EXPECT_EQ(f, FormatDefaults().Char);
  p.NormalizeRuns();
  EXPECT_EQ(p.Runs.Size, 6);  // the stray bytes are kept, not interpreted
  EXPECT_EQ(p.GetSectionMark(), nullptr);
}

TEST_F(ParagraphStreams, FormatSnapshotsStoreOnlyDifferingSlots) {
  TParagraph p(&doc);
  // A format equal to the defaults needs no storage, and -1 stands for it; reading -1 gives the
  // defaults back.
  EXPECT_EQ(p.AddFormatSnapshot(FormatDefaults().Char), -1);
  TCharFormat f = FormatDefaults().Char;
  f[csBold] = 1;
  f[csLanguage] = 1036;
  const int32_t a = p.AddFormatSnapshot(f);
  TCharFormat g = FormatDefaults().Char;
  g[csSize] = 48;
  const int32_t b = p.AddFormatSnapshot(g);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 11);  // two slots of five bytes and the end byte
  TCharFormat back;
  p.ReadFormatSnapshot(a, back);
  EXPECT_EQ(back, f);
  // The variable still holds the first snapshot. Bold and language must return to their defaults
  // here, since the second snapshot stores the size alone.
  p.ReadFormatSnapshot(b, back);
  EXPECT_EQ(back, g);
  p.ReadFormatSnapshot(-1, back);
  EXPECT_EQ(back, FormatDefaults().Char);
}

TEST_F(ParagraphStreams, SpellCheckStateResetsWithANewGeneration) {
  TParagraph p(&doc);
  p.AppendText("some words here");
  p.AddSpellCheckedRange(0, 4);
  p.AddSpellCheckedRange(4, 10);   // touches: widens
  p.AddSpellCheckedRange(12, 15);  // apart: ignored
  EXPECT_EQ(p.SpellCheckedFirst(), 0);
  EXPECT_EQ(p.SpellCheckedLast(), 10);
  EXPECT_TRUE(p.IsSpellChecked(5, 9));
  EXPECT_FALSE(p.IsSpellChecked(5, 12));
  p.AddSpellWordMark(5, 10, 1);
  p.AddSpellWordMark(5, 10, 2);   // same span: kept once
  p.AddSpellWordMark(11, 14, 1);  // outside the checked range
  EXPECT_EQ(p.WordMarks().size(), 1u);
  // The call names no paragraph: the generation is shared, and a paragraph's range and marks count
  // only for the generation in which they were recorded.
  AdvanceSpellCheckGeneration();
  EXPECT_FALSE(p.IsSpellChecked(5, 9));
  EXPECT_TRUE(p.WordMarks().empty());
}

// Lines with given first characters, for the line search.
void MakeLines(TParagraph& p, std::vector<int32_t> starts) {
  p.Lines.clear();
  for (size_t i = 0; i < starts.size(); ++i) {
    auto line = std::make_unique<TParLine>(&p);
    line->FirstChar = starts[i];
    // A line runs up to the next start, the last one to the end of the text, so starts must ascend
    // and the text must be complete first.
    line->CharCount = (i + 1 < starts.size() ? starts[i + 1] : p.TextLength()) - starts[i];
    line->LineIndex = static_cast<int32_t>(i);
    p.Lines.push_back(std::move(line));
  }
}

TEST_F(ParagraphStreams, FindLineOfOffsetShowsWrapBoundariesOnTheEarlierLine) {
  TParagraph p(&doc);
  p.AppendText("aaaa bbbb");
  p.AppendCode(tcLineBreak);
  p.AppendText("cccc");
  p.AppendCode(tcParagraphEnd);
  MakeLines(p, {0, 5, 10});  // "aaaa ", "bbbb<LB>", "cccc<P>"
  EXPECT_EQ(p.FindLineOfOffset(3, 0, 0), 0);
  EXPECT_EQ(p.FindLineOfOffset(5, 0, 0), 0);   // wrap boundary, hint below: earlier line
  EXPECT_EQ(p.FindLineOfOffset(5, 1, 0), 1);   // hint at the later line
  EXPECT_EQ(p.FindLineOfOffset(10, 0, 0), 2);  // after a line break: the later line
  EXPECT_EQ(p.FindLineOfOffset(10, 0, 1), 1);  // unless asked
  EXPECT_EQ(p.FindLineOfOffset(99, 0, 0), 2);
}

TEST_F(ParagraphStreams, TakeLayoutLeavesTheParagraphUnlaidAndRestoreBringsItBack) {
  TParagraph p(&doc);
  p.AppendText("text");
  p.AppendCode(tcParagraphEnd);
  p.NormalizeRuns();
  p.SetLaidOut(true);
  MakeLines(p, {0, 2});
  TParLine* first = p.Lines[0].get();
  TSavedLayout saved;
  p.TakeLayout(saved);
  EXPECT_FALSE(p.GetLaidOut());
  EXPECT_EQ(p.GetLineCount(), 0);
  p.AppendText("x");  // temporary changes while the story is laid out elsewhere
  p.RestoreLayout(saved);
  EXPECT_TRUE(p.GetLaidOut());
  EXPECT_TRUE(p.GetRunsNormalized());
  // Four letters and the paragraph mark: the saved text replaces the changed one, so the added x
  // is gone.
  EXPECT_EQ(p.TextLength(), 5);
  ASSERT_EQ(p.GetLineCount(), 2);
  EXPECT_EQ(p.Lines[0].get(), first);
}

TEST_F(ParagraphStreams, FreedLinesLeaveNoDanglingEntryOnTheirPage) {
  TParagraph p(&doc);
  p.AppendText("ab");
  p.AppendCode(tcParagraphEnd);
  MakeLines(p, {0, 1});
  TPage page(&doc, 0);
  // Both indexes are inclusive, so 0 to 1 enters two lines. The page refers to them without owning
  // them, so FreeLines must clear the entries.
  page.AddParagraphLines(p, 0, 1);
  ASSERT_EQ(page.Lines.size(), 2u);
  p.FreeLines();
  EXPECT_EQ(page.Lines[0], nullptr);
  EXPECT_EQ(page.Lines[1], nullptr);
}

}  // namespace
}  // namespace tavelmir
