#pragma once

// The RTF reader's state and its operations, shared by the group parser
// (RtfReader.cpp), the control-word handler (RtfControlWordHandler.cpp) and
// the destination readers (RtfDestinations.cpp, RtfStories.cpp,
// RtfPictures.cpp). Internal to the reader.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/rtf/RtfControlWords.h"
#include "formats/rtf/RtfReader.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "foundation/Memory.h"
#include "foundation/fonts-styles/TabTables.h"

namespace tavelmir {

class TDocument;
class TDocObject;
class TField;
class TFontManager;
class TParagraph;
class TSection;
class TStyle;
class TStyleList;
struct TDocObjectImage;
class TDocEmbeddedObject;

// One font-table entry.
struct TDocFontInfo {
  int32_t Number = 0;
  int32_t FontIndex = 0;
  int32_t Pitch = 0;
  int32_t Family = 0;
  std::string Name;
  int32_t Charset = kMixed;
};

// Orders font-table entries by their font number, for the lookup by number.
bool CompareFontEntries(const TDocFontInfo& a, const TDocFontInfo& b);

// One colour-table entry.
struct TDocColorInfo {
  uint8_t Automatic = 1;
  uint32_t Color = 0;  // 0x00BBGGRR
  int32_t ColorIndex = 0;
};

// A scanned control word. The reader copies each word out of the source, so
// words split between two fills read whole.
struct TRtfWordToken {
  TRtfWord Id = TRtfWord::Unknown;
  int32_t Param = 0;
  bool HasParam = false;
  bool IsBin = false;  // \binN: N raw bytes follow
  // \list and \listoverride: list definitions, also met outside their tables,
  // whose level texts are no document text. (Not in the word table, whose ids are fixed.)
  bool IsListDefinition = false;
  int32_t ParamOrOne() const { return HasParam ? Param : 1; }
};

// The saved state of an open group.
struct TRtfGroupState {
  TCharFormat Char;
  TParFormat Par;
  int32_t FallbackCount = 1;
  uint8_t Deleted = 0;
  int32_t CharStyle = -1;
  uint32_t CharChanged = 0;  // the outer group's changed slots
};

// What a group is while the main parser reads it.
enum class TRtfFrameKind : uint8_t {
  Root,          // the outermost group
  Group,         // an ordinary group, or a destination read as one
  Field,         // \field
  HeaderFooter,  // \header and its kind
  Note,          // \footnote
  Ud,            // \upr and \ud: text is passed over, only destinations are read
};

struct TRtfFrame {
  TRtfFrameKind Kind = TRtfFrameKind::Group;
  bool Pushed = false;
  int32_t Story = -1;  // index into the story records of a field, header or note
};

// The text target of a header, footer or note while it is read.
struct TRtfStory {
  // Field frames.
  TField* SavedField = nullptr;
  uint8_t SavedTocFlag = 0;
  int32_t ParagraphsAtStart = 0;
  int32_t TextLengthAtStart = 0;
  // Header, footer and note frames.
  int Slot = 0;
  int Part = 0;
  std::unique_ptr<TField> Story;      // the header/footer or note text field
  TField* Reference = nullptr;        // a note's reference
  TField* NoteText = nullptr;         // a note's text, already in the document
  TParagraph* SavedCurrent = nullptr;
  TParagraph* SavedPrevious = nullptr;
  int SavedPart = 0;
  std::vector<TParagraph*>* SavedList = nullptr;
  std::vector<TParagraph*> Paragraphs;
};

class TRtfReader {
 public:
  // Deeper groups are passed over whole: the stack stays small and a hostile
  // file cannot make the reader hold one record per brace.
  static constexpr int32_t kMaxGroupDepth = 1024;

  TRtfReader(TDocument& document, TRtfByteSource& source, const TRtfReadServices& services,
             TRtfReadResult& result);
  ~TRtfReader();
  TRtfReader(const TRtfReader&) = delete;
  TRtfReader& operator=(const TRtfReader&) = delete;

  void Read();

  // ---- Cursor (RtfReader.cpp)
  // The reader moves through the source's unread window itself and tells the
  // source how far it got only when it refills (or reports progress), so that
  // a byte costs no call.
  const uint8_t* Window() const { return cur_; }
  int32_t WindowSize() const { return static_cast<int32_t>(end_ - cur_); }
  // Refills the source: at least kLookahead bytes are in the window after it
  // unless the stream ends.
  void Fill();
  // The byte `ahead` bytes on, or -1 past the end of the stream (ahead < kLookahead).
  int Peek(int32_t ahead = 0) { return end_ - cur_ > ahead ? cur_[ahead] : PeekSlow(ahead); }
  void Skip(int32_t count) {
    if (count >= 0 && count <= end_ - cur_)
      cur_ += count;
    else
      SkipSlow(count);
  }
  bool AtEnd() { return Peek(0) < 0; }
  int PeekSlow(int32_t ahead);
  void SkipSlow(int32_t count);
  // Passes the bytes read to the source.
  void SyncSource();
  void LoadWindow();
  void CheckProgress() {
    if (consumed_ + (cur_ - base_) - lastProgress_ >= kProgressStep) ReportProgress();
  }
  void ReportProgress();
  // Scans the control word whose letters begin at the cursor.
  void ScanWord(TRtfWordToken& token);
  // Passes over the rest of a group whose "{" was consumed, through its "}".
  void SkipGroupRest();
  // Passes over a group from its "{".
  void SkipGroup();
  // The one walk over the rest of a group whose "{" was consumed, through its
  // "}"; false when the input ends first. A control word goes to Word (a
  // \bin and its data are passed over); at a "{" the brace is consumed and
  // Group reads the group through its "}" (none: the group is passed over);
  // line breaks are passed over; any other byte goes to Other, which must
  // consume something (none: the byte, or a control symbol whole, is
  // passed over).
  using TWordVisit = std::function<void(const TRtfWordToken& token)>;
  using TGroupVisit = std::function<void()>;
  using TOtherVisit = std::function<void(int c)>;
  bool WalkGroup(const TWordVisit& word, const TGroupVisit& group = {}, const TOtherVisit& other = {});
  // After "{" was consumed: the word of a "\word" or "\*\word" opening, and
  // whether there was a "\*". False when the group does not open with a word
  // (nothing consumed then).
  bool ScanGroupOpening(TRtfWordToken& token, bool& ignorable);
  // Collects the text of the rest of the group; the "}" at the group's own
  // level is left unread. With a stop character, reading ends after it.
  std::string ReadGroupText(int stop = -1);
  // The text of the rest of the group and its "}".
  std::string ReadDestinationText();
  // Sets the token's flags of words known by name rather than by id.
  static void MarkNamedWords(TRtfWordToken& token, std::string_view name);
  // Passes over the bytes of \binN.
  void SkipBinary(int32_t count);

  // ---- Group state (RtfReader.cpp)
  void PushGroupState();
  void PopGroupState();
  bool OpenFrame(TRtfFrameKind kind, bool push, int32_t story = -1);
  void RegisterPendingTabs(TParFormat& format);

  // ---- Text (RtfReader.cpp)
  bool Deleted() const { return deleted_ != 0 || dropText_ > 0; }
  void AppendRun(const uint8_t* bytes, int32_t count);
  void AppendTextCode(uint8_t code);
  void AppendByte(uint8_t byte);
  void ReadHexEscapes();
  // \uN: the byte it reads as; with changeFont the current font moves to the
  // character set of the byte's code page.
  uint8_t ReadUnicodeChar(int32_t param, bool changeFont);
  void ParagraphEnd(bool sectionBreak);
  TParagraph& NewParagraph();
  void AppendCurrentFormatRecords(TParagraph& paragraph);
  // The paragraph being filled writes into blocks with room to spare: the
  // growth rule's many small steps would cost a reallocation every few
  // words. Extend makes room for count bytes and returns where they go.
  uint8_t* Extend(TMemory& memory, int32_t count) {
    if (memory.Capacity - memory.Size < count) Reserve(memory, count);
    uint8_t* at = memory.Data + memory.Size;
    memory.Size += count;
    return at;
  }
  void Reserve(TMemory& memory, int32_t count);
  // A slot record, as TParagraph::AppendSlot writes it.
  void AppendSlotRecord(TParagraph& paragraph, int slot, int32_t value);
  // A paragraph that is done gives its spare room back: its buffers are cut
  // to size and the large blocks wait for the next paragraph.
  void Settle(TParagraph& paragraph);
  void Settle(TMemory& memory, TMemory& spare);

  // ---- Control words (RtfControlWordHandler.cpp)
  void HandleControlWord(const TRtfWordToken& token);
  void SetCharSlot(int slot, int32_t value, bool hyperlinkGuard);
  void SetParSlot(int slot, int32_t value);
  TCharFormat& CharTarget();
  TParFormat& ParTarget();
  TSection& LastSection();
  int32_t FontIndexOfNumber(int32_t number) const;
  int32_t ColorIndexOf(int32_t number) const;

  // ---- Destinations (RtfDestinations.cpp)
  static bool IsDestination(TRtfWord word);
  // The group's "{" and word are consumed.
  void DispatchDestination(TRtfWord word, TDocEmbeddedObject* target);
  void ReadFontTable();
  void ReadFontEntry();
  void ReadColorTable();
  void ReadStyleSheet();
  void ReadStyleEntry();
  void ReadInfo();
  double ReadDate();
  void CloseFrame(TRtfFrame& frame);

  // ---- Fields, bookmarks, headers, footers and notes (RtfStories.cpp)
  void BeginField();
  void EndField(TRtfStory& story);
  void ReadFieldInstruction();
  void ReadBookmarkStart();
  void ReadBookmarkEnd();
  void BeginHeaderFooter(int slot);
  void EndHeaderFooter(TRtfStory& story);
  void BeginNote();
  void EndNote(TRtfStory& story);
  void AppendFieldEndHere(const TField& field, bool startsHere);
  bool ParagraphStartsWithField(const TField& field) const;
  void CloseOpenFields();
  void SwitchToStory(TRtfStory& story, int part);
  void RestoreFromStory(TRtfStory& story);

  // ---- Pictures and objects (RtfPictures.cpp)
  void ReadPictureDestination(TDocEmbeddedObject* target);
  bool ReadPicture(TDocObject& object, TDocObjectImage& image, uint8_t& lockAspect);
  void ReadPictureProperties(uint8_t& lockAspect);
  void ReadObject();
  // Decodes hexadecimal data through the group's "}" into hexBuffer_.
  int32_t ReadHexData();

  // ---- State shared by all parts
  TDocument& document_;
  TRtfByteSource& source_;
  const TRtfReadServices& services_;
  TFontManager& fonts_;
  TRtfReadResult& result_;

  TCharFormat char_;
  // Bit N: character slot N was set since the innermost group opened; other
  // slots still hold the group's saved values.
  uint32_t charChanged_ = 0;
  static_assert(kCharSlotCount <= 32);
  std::vector<TRtfGroupState> groupStack_;  // the first groupDepth_ are the open groups
  size_t groupDepth_ = 0;
  std::vector<TRtfFrame> frames_;
  std::vector<std::unique_ptr<TRtfStory>> stories_;
  int32_t fallbackCount_ = 1;
  std::optional<int32_t> defaultFontNumber_;  // \deff: the font number of the document's default font
  int32_t defaultFont_ = kMixed;               // its registered font, once the font table is read
  uint8_t deleted_ = 0;
  int32_t dropText_ = 0;  // open \ud groups
  int32_t charStyle_ = -1;
  TTabTable pendingTabs_;
  uint8_t pendingTabKind_ = 0;
  uint8_t pendingTabLeader_ = 0;
  std::vector<TDocFontInfo> fontTable_;
  bool fontTableSorted_ = true;
  std::vector<TDocColorInfo> colorTable_;
  std::vector<std::unique_ptr<TStyle>> charStyles_;
  TStyleList* styleList_ = nullptr;  // the style sheet being read
  std::vector<uint8_t> hexBuffer_;
  uint8_t styleSheet_ = 0;
  TStyle* currentStyle_ = nullptr;
  uint8_t fieldInstruction_ = 0;
  TField* currentField_ = nullptr;
  uint8_t tocFlag_ = 0;
  uint8_t subStory_ = 0;
  uint8_t endnoteFlag_ = 0;
  uint8_t macFlag_ = 0;
  int32_t currentColumn_ = 0;
  int32_t cellDefinitions_ = 0;
  int32_t cells_ = 0;
  int32_t defaultLanguage_ = 0;
  std::vector<TField*> openFields_;

  // The paragraph being filled, the one before it in the same story, the
  // part new paragraphs go to and the story's list (null for the main text).
  TParagraph* current_ = nullptr;
  TParagraph* previous_ = nullptr;
  int part_ = 0;
  std::vector<TParagraph*>* storyList_ = nullptr;

  // The source's unread window: the reader is at cur_, the source still at base_.
  const uint8_t* base_ = nullptr;
  const uint8_t* cur_ = nullptr;
  const uint8_t* end_ = nullptr;
  static constexpr int64_t kProgressStep = 65536;
  int64_t consumed_ = 0;  // bytes passed to the source
  int64_t lastProgress_ = 0;
  TMemory spareText_;
  TMemory spareRuns_;
  std::string scratch_;
};

}  // namespace tavelmir
