// Fields, bookmarks, headers, footers and notes.
#include <algorithm>

#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/model/Paragraph.h"
#include "document/model/Section.h"
#include "formats/rtf/RtfFields.h"
#include "formats/rtf/RtfReaderState.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/text/TextRoutinesLocale.h"

namespace tavelmir {

namespace {

// The duplicate check at a bookmark's start and the search at its end both compare through here,
// so the two always agree on which names are the same.
bool SameBookmarkName(const std::string& a, const std::string& b) {
  return SameTextLocale(0, reinterpret_cast<const uint8_t*>(a.data()), reinterpret_cast<const uint8_t*>(b.data()),
                        static_cast<int32_t>(a.size()), static_cast<int32_t>(b.size()));
}

// Takes an int so that Peek's -1 at the end of the stream simply counts as no letter.
bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

// ---------------------------------------------------------------- fields

void TRtfReader::BeginField() {
  auto story = std::make_unique<TRtfStory>();
  story->SavedField = currentField_;
  story->SavedTocFlag = tocFlag_;
  // With the text length below, this lets EndField tell whether any result text arrived: a field
  // begun at length 5 that still stands at 5 in the same paragraph had none.
  story->ParagraphsAtStart = document_.ParagraphCount();
  story->TextLengthAtStart = current_->TextLength();
  // Stays null unless ReadFieldInstruction makes a field, and EndField then only restores the
  // outer state.
  currentField_ = nullptr;
  // The index is the slot that the push below fills, so nothing may be added to stories_ in
  // between.
  OpenFrame(TRtfFrameKind::Field, true, static_cast<int32_t>(stories_.size()));
  stories_.push_back(std::move(story));
}

void TRtfReader::EndField(TRtfStory& story) {
  if (TField* field = currentField_) {
    const bool noResult = document_.ParagraphCount() == story.ParagraphsAtStart &&
                          current_->TextLength() == story.TextLengthAtStart;
    if (noResult && !Deleted()) {
      if (field->Type == fieldtype::kSymbol) {
        std::string fontName;
        const int32_t code = ParseSymbolFieldCode(field->Code, fontName);
        const int32_t font = char_[csFont];
        const int32_t symbolFont =
            fontName.empty() ? font : fonts_.RegisterFont(fontName, services_.DefaultCharset, 0, true);
        // Codes below 32 become a space, larger ones keep their low byte: 321 gives 65, while 256
        // gives 0 and is written as "?" below.
        const auto byte = static_cast<uint8_t>(std::max<int32_t>(32, code) & 0xFF);
        AppendSlotRecord(*current_, csFont, symbolFont);
        current_->AppendChar(byte < 32 ? static_cast<uint8_t>('?') : byte);
        // char_ never changed, so the text that follows needs this record to return to its own
        // font.
        AppendSlotRecord(*current_, csFont, font);
      } else {
        current_->AppendChar('?');
      }
    }
    // CloseOpenFields may have ended the field already; it is then no longer listed and must not
    // get a second end.
    const auto open = std::find(openFields_.begin(), openFields_.end(), field);
    if (open != openFields_.end()) {
      openFields_.erase(open);
      AppendFieldEndHere(*field, false);
    }
  }
  currentField_ = story.SavedField;
  tocFlag_ = story.SavedTocFlag;
}

void TRtfReader::ReadFieldInstruction() {
  fieldInstruction_ = 1;
  // Read before the Deleted test, because the group has to be consumed through its "}" in either
  // case.
  std::string instruction = ReadDestinationText();
  fieldInstruction_ = 0;
  if (Deleted()) return;
  uint8_t type = fieldtype::kAny;
  if (!NormalizeFieldInstruction(instruction, type)) return;
  auto made = std::make_unique<TField>(TFieldKind::Field, type);
  made->Code = std::move(instruction);
  TField& field = document_.AddField(std::move(made));
  // The list only borrows the pointer; the document owns the field.
  openFields_.push_back(&field);
  current_->AppendFieldBegin(field);
  currentField_ = &field;
  if (type == fieldtype::kToc) tocFlag_ = 1;
}

// Puts a field's end where its text stopped. After a \par the current paragraph is new and empty,
// so for "text\par" followed by the end, the end goes to the paragraph holding "text". It stays in
// the current one when startsHere says the field also began there, or when the story has no
// earlier paragraph.
void TRtfReader::AppendFieldEndHere(const TField& field, bool startsHere) {
  TParagraph* target = current_;
  if (current_->TextLength() == 0 && !startsHere && previous_) target = previous_;
  target->AppendFieldEnd(field);
}

// True only if the field's begin stands before the first character. For a paragraph still empty
// this means that the field opened in it, and moving its end to the previous paragraph would put
// the end before the begin.
bool TRtfReader::ParagraphStartsWithField(const TField& field) const {
  TRunWalker walker(current_->Runs);
  TRunItem item;
  while (walker.Next(item)) {
    if (item.OccupiesCharacter()) return false;
    if (item.Kind == rkFieldBegin && static_cast<THandleTable::Handle>(item.Value) == field.Handle()) return true;
  }
  return false;
}

void TRtfReader::CloseOpenFields() {
  // Backwards, so that the field opened last ends first and nested fields stay nested.
  for (size_t i = openFields_.size(); i-- > 0;) current_->AppendFieldEnd(*openFields_[i]);
  openFields_.clear();
}

// ---------------------------------------------------------------- bookmarks

void TRtfReader::ReadBookmarkStart() {
  const std::string name = ReadDestinationText();
  if (subStory_ || name.empty() || Deleted()) return;
  // The first bookmark of a name wins. Closed bookmarks count too, since the search covers the
  // document's fields and not just the open ones.
  for (int32_t i = 0; i < document_.FieldCount(); ++i) {
    const TField& field = document_.Field(i);
    if (field.Kind == TFieldKind::Bookmark && SameBookmarkName(field.Code, name)) return;
  }
  auto made = std::make_unique<TField>(TFieldKind::Bookmark);
  made->Code = name;
  TField& bookmark = document_.AddField(std::move(made));
  openFields_.push_back(&bookmark);
  current_->AppendFieldBegin(bookmark);
}

void TRtfReader::ReadBookmarkEnd() {
  const std::string name = ReadDestinationText();
  if (Deleted()) return;
  // Bookmarks may overlap fields and each other, so the match can sit anywhere in the list. An end
  // without an open start is ignored.
  for (size_t i = openFields_.size(); i-- > 0;) {
    TField& field = *openFields_[i];
    if (field.Kind != TFieldKind::Bookmark || !SameBookmarkName(field.Code, name)) continue;
    AppendFieldEndHere(field, ParagraphStartsWithField(field));
    openFields_.erase(openFields_.begin() + static_cast<ptrdiff_t>(i));
    return;
  }
}

// ---------------------------------------------------------------- stories

void TRtfReader::SwitchToStory(TRtfStory& story, int part) {
  story.Part = part;
  story.SavedCurrent = current_;
  story.SavedPrevious = previous_;
  story.SavedPart = part_;
  story.SavedList = storyList_;
  part_ = part;
  // The story lives on the heap, so this address stays valid when its owner is moved into
  // stories_.
  storyList_ = &story.Paragraphs;
  current_ = nullptr;
  TParagraph& first = NewParagraph();
  // Cleared after NewParagraph so that a field end in the story's empty first paragraph cannot
  // land in the text outside the story.
  previous_ = nullptr;
  // A story starts from the default paragraph format, not from that of the text around it.
  first.Format = FormatDefaults().Par;
  first.Format[psWidowControl] = document_.DefaultWidowControlValue;
  AppendCurrentFormatRecords(first);
}

void TRtfReader::RestoreFromStory(TRtfStory& story) {
  // The story's last paragraph is done: its spare room goes back too.
  if (!story.Paragraphs.empty()) Settle(*story.Paragraphs.back());
  current_ = story.SavedCurrent;
  previous_ = story.SavedPrevious;
  part_ = story.SavedPart;
  storyList_ = story.SavedList;
}

void TRtfReader::BeginHeaderFooter(int slot) {
  // Stories do not nest: one inside another is passed over whole, and no frame is opened that
  // would need closing. This is why the end methods can simply set subStory_ to 0.
  if (document_.Switch(TDocSwitch::BreakCodesAsText) || subStory_ || Deleted()) {
    SkipGroupRest();
    return;
  }
  auto story = std::make_unique<TRtfStory>();
  story->Slot = slot;
  subStory_ = 1;
  OpenFrame(TRtfFrameKind::HeaderFooter, true, static_cast<int32_t>(stories_.size()));
  SwitchToStory(*story, tpHeadersFooters);
  // The story owns this field until EndHeaderFooter hands it to the document; if no paragraphs
  // remain there, it goes away with the story.
  story->Story = std::make_unique<TField>(TFieldKind::HeaderFooter);
  current_->AppendFieldBegin(*story->Story);
  stories_.push_back(std::move(story));
}

namespace {

// Removes a story's last paragraph from the document.
void RemoveLastStoryParagraph(TDocument& document, TRtfStory& story) {
  // The list must not be empty. The paragraph leaves the list as well as the document, so
  // PartLists never receives a deleted one.
  TParagraph* last = story.Paragraphs.back();
  story.Paragraphs.pop_back();
  // Found by address, from the part's end backwards, as the newest paragraph is likely to be near
  // it.
  for (int32_t i = document.GetPartEnd(story.Part); i >= document.GetPartStart(story.Part); --i)
    if (&document.Paragraph(i) == last) {
      document.DeleteParagraphs(i, 1);
      return;
    }
}

}  // namespace

void TRtfReader::EndHeaderFooter(TRtfStory& story) {
  // The empty paragraph that the story's last \par opened.
  if (!story.Paragraphs.empty()) RemoveLastStoryParagraph(document_, story);
  if (!story.Paragraphs.empty()) {
    TParagraph& last = *story.Paragraphs.back();
    TField& field = document_.AddField(std::move(story.Story));
    // The mark is added only if missing, and the field's end follows it, so the field encloses the
    // whole last paragraph.
    if (last.TextLength() == 0 || last.TextAt(last.TextLength() - 1) != tcParagraphEnd)
      last.AppendCode(tcParagraphEnd);
    last.AppendFieldEnd(field);
    LastSection().SetHeaderFooter(story.Slot, &field);
    // The main text is part 0 and has no list, hence the index one below the part number.
    auto& list = result_.PartLists[tpHeadersFooters - 1];
    list.insert(list.end(), story.Paragraphs.begin(), story.Paragraphs.end());
  }
  RestoreFromStory(story);
  subStory_ = 0;
}

void TRtfReader::BeginNote() {
  if (document_.Switch(TDocSwitch::BreakCodesAsText) || subStory_ || Deleted()) {
    SkipGroupRest();
    return;
  }
  // An endnote says so first (\footnote\ftnalt): its text goes to the endnote part.
  int32_t ahead = 0;
  while (Peek(ahead) == ' ' || Peek(ahead) == '\r' || Peek(ahead) == '\n') ++ahead;
  // Only peeked at, so the word is still read in the normal way afterwards. A letter after these
  // seven characters means a longer word, and the note is then a footnote.
  static constexpr char kAlt[] = "\\ftnalt";
  bool endnote = true;
  for (int32_t i = 0; i < 7 && endnote; ++i) endnote = Peek(ahead + i) == kAlt[i];
  if (endnote && IsLetter(Peek(ahead + 7))) endnote = false;

  auto story = std::make_unique<TRtfStory>();
  subStory_ = 1;
  OpenFrame(TRtfFrameKind::Note, true, static_cast<int32_t>(stories_.size()));

  TField& reference = document_.AddField(std::make_unique<TField>(TFieldKind::NoteReference));
  // The reference encloses the paragraph's last character, so an empty paragraph needs one first;
  // the offset below would otherwise be -1.
  if (current_->TextLength() == 0) current_->AppendCode(tcNoteNumber);
  reference.AutoNumbered = current_->TextAt(current_->TextLength() - 1) == tcNoteNumber ? 1 : 0;
  // The begin goes before the last character and the end after it: with "ab*" the begin is
  // inserted at offset 2, so only "*" is enclosed. This must precede SwitchToStory, which replaces
  // current_.
  const int32_t mark = current_->OffsetToStreamIndex(current_->TextLength() - 1);
  current_->Runs.InsertItem(mark, rkFieldBegin, static_cast<int32_t>(reference.Handle()));
  current_->SetRunsNormalized(false);
  current_->AppendFieldEnd(reference);
  story->Reference = &reference;

  SwitchToStory(*story, endnote ? tpEndnotes : tpFootnotes);
  TField& text = document_.AddField(std::make_unique<TField>(TFieldKind::NoteText));
  text.SetLinkedNote(&reference);
  reference.SetLinkedNote(&text);
  text.Endnote = endnote ? 1 : 0;
  story->NoteText = &text;
  current_->AppendFieldBegin(text);
  endnoteFlag_ = 0;
  stories_.push_back(std::move(story));
}

void TRtfReader::EndNote(TRtfStory& story) {
  // Unlike a header's, a note's last paragraph is kept and gets its mark here. It must be done
  // before RestoreFromStory, while current_ is still the note's paragraph.
  current_->AppendCode(tcParagraphEnd);
  if (story.NoteText) current_->AppendFieldEnd(*story.NoteText);
  auto& list = result_.PartLists[story.Part - 1];
  list.insert(list.end(), story.Paragraphs.begin(), story.Paragraphs.end());
  RestoreFromStory(story);
  subStory_ = 0;
}

}  // namespace tavelmir
