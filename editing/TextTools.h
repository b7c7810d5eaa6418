#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "document/model/EditChangeInfo.h"
#include "document/model/SubOperation.h"

// Text tools that rewrite existing text: joining and splitting paragraphs
// (kinds 22, 23), sorting them (24) and changing case, keyboard layout or
// character set (26).

namespace tavelmir {

class TDocument;
class TLayoutManager;
class TOperation;
class TParagraph;

// Change-case modes; the caption of mode m is 29 + m.
enum TChangeCaseMode : uint8_t {
  ccKeyboardLayouts = 0,
  ccUpper = 1,
  ccLower = 2,
  ccInvert = 3,
  ccSentence = 4,
  ccHeading = 5,
  ccFontCharset = 6,
};

// Mode 0's argument: which layouts (0 from the active one, 1 ask, 2 the
// two given) and their indexes in the layout manager's list.
struct TLayoutConversion {
  int32_t Kind = 0;
  int32_t SourceLayout = 0;
  int32_t TargetLayout = 0;
};

// The dialogs of the text tools; the null ones answer Cancel.
class TTextToolDialogs {
 public:
  virtual ~TTextToolDialogs() = default;
  // Convert Between Keyboard Layouts: the pair, as indexes into the list.
  virtual bool ShowKeyboardLayoutDialog(int32_t& source, int32_t& target) = 0;
  // The language chooser; the chosen language id.
  virtual bool ShowChooseLanguageDialog(const char* caption, int32_t helpContext, int32_t& language) = 0;
};
class TNullTextToolDialogs final : public TTextToolDialogs {
 public:
  bool ShowKeyboardLayoutDialog(int32_t&, int32_t&) override { return false; }
  bool ShowChooseLanguageDialog(const char*, int32_t, int32_t&) override { return false; }
};
TTextToolDialogs& TextToolDialogs();
// Not owned; nullptr goes back to the null dialogs.
void InstallTextToolDialogs(TTextToolDialogs* dialogs);

// Characters changed in place, one byte for one; the next run puts the
// other bytes back. Formats and field marks are untouched.
class TRewriteCharactersOperation : public TSubOperation {
 public:
  struct TChange {
    int32_t Paragraph;
    int32_t StreamIndex;  // the character's byte in the run stream
    int32_t Offset;       // its place in the text
    uint8_t Other;        // the byte the next run puts there
  };
  explicit TRewriteCharactersOperation(TDocument& document) : TSubOperation(document) {}
  int64_t GetSize() const override {
    return static_cast<int64_t>(sizeof(*this) + Changes.capacity() * sizeof(TChange));
  }
  void Undo(TEditChangeInfo& change) override;
  std::vector<TChange> Changes;
};

void JoinParagraphs(TDocument& document, int32_t first, int32_t last, TEditChangeInfo& change, TOperation& operation);
void SplitParagraphs(TDocument& document, int32_t first, int32_t last, TEditChangeInfo& change,
                     TOperation& operation);
void SortParagraphs(TDocument& document, int32_t first, int32_t last, bool descending, TEditChangeInfo& change,
                    TOperation& operation);
// flags bit 1: select the result. layouts: the keyboard layouts for mode 0
// (nil: the shared manager).
void ChangeCase(TDocument& document, uint8_t mode, const TDocRange& range, uint8_t flags, int32_t language,
                const TLayoutConversion& conversion, TEditChangeInfo& change, TOperation& operation,
                TLayoutManager* layouts = nullptr);

// The case of one run of text in a language: modes 1-3 per character,
// sentence and heading case by the sentence and word rules. Bytes of the
// language's code page.
void MapCase(uint8_t mode, int32_t language, std::vector<uint8_t>& text);

// A paragraph with its lines, laid out for its section's text width when
// it has none (the tools that work line by line).
TParagraph& LaidOutParagraph(TDocument& document, int32_t paragraph);
// The width in twips the text tools lay a paragraph out at: its section's
// page less the side margins (at least 30).
int32_t ToolLayoutWidth(TDocument& document, int32_t paragraph);

// Kinds 22, 23, 24 (args.Int1, Int2 first and last paragraph, Byte1
// descending) and 26 (args.Byte1 mode, Range, Byte2 flags; with HasFourth,
// Int1 the language of mode 6 and Record a TLayoutConversion for mode 0).
void RegisterTextToolWorkers();

}  // namespace tavelmir
