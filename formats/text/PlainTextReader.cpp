#include "formats/text/PlainTextReader.h"

#include <unordered_map>

#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "formats/files/LoadContext.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/text/CharacterTables.h"

namespace tavelmir {

namespace {

constexpr uint8_t kCr = 13;
constexpr uint8_t kLf = 10;

// The line ends of documents read from text files, by document handle; a
// stale handle never matches a later document.
std::unordered_map<THandleTable::Handle, TLineEnds>& LineEndTable() {
  static std::unordered_map<THandleTable::Handle, TLineEnds> table;
  return table;
}

struct TInitialTextFormats {
  TMemory Records;
  TParFormat Par;
};

// The formats every paragraph starts with: the template's first character
// and paragraph formats, or the defaults.
void InitialTextFormats(TLoadContext& context, TInitialTextFormats& initial) {
  initial.Par = FormatDefaults().Par;
  TDocument* templ = context.Template;
  if (!templ || templ->ParagraphCount() == 0) return;
  TParagraph& first = templ->Paragraph(0);
  TCharFormat format;
  first.GetCharFormatAtStart(format);
  // Plain text is in the default code page: the template's font takes its
  // face in the default character set.
  if (SharedManagersCreated()) {
    TFontManager& fonts = FontManager();
    const int32_t font = format[csFont];
    if (font >= 0 && font < static_cast<int32_t>(fonts.RegisteredFonts.size()))
      format[csFont] = fonts.GetCharsetVariant(fonts.RegisteredFonts[static_cast<size_t>(font)].Id, fonts.DefaultCharset());
  }
  if (templ->TypingLanguage != 0) format[csLanguage] = templ->TypingLanguage;
  context.Document.TypingLanguage = templ->TypingLanguage;
  const TCharFormat& defaults = FormatDefaults().Char;
  for (int slot = 0; slot < kCharSlotCount; ++slot) {
    if (slot == csLanguage && templ->TypingLanguage == 0) continue;
    if (format[slot] != defaults[slot]) initial.Records.AppendItem(static_cast<uint16_t>(slot), format[slot]);
  }
  initial.Par = first.Format;
}

void StartParagraph(TParagraph& paragraph, const TInitialTextFormats& initial) {
  paragraph.Runs.Assign(initial.Records);
  paragraph.Format = initial.Par;
  paragraph.SetRunsNormalized(false);
}

// Bytes that go into the text as they are.
bool IsPlainByte(uint8_t b, const TCharMap& codes) { return b >= 32 && codes[b] == 0; }

}  // namespace

TLineEnds DocumentLineEnds(const TDocument& document) {
  const auto& table = LineEndTable();
  const auto it = table.find(document.Handle());
  return it == table.end() ? TLineEnds::CrLf : it->second;
}

void SetDocumentLineEnds(const TDocument& document, TLineEnds ends) {
  auto& table = LineEndTable();
  std::erase_if(table, [](const auto& entry) { return ResolveHandle<TDocument>(entry.first) == nullptr; });
  table[document.Handle()] = ends;
}

bool ReadText(TLoadContext& context) {
  return context.GuardRead([&] {
    const TCharMap& codes = CharacterTables().AnsiToTextCode;
    TInitialTextFormats initial;
    InitialTextFormats(context, initial);
    if (!context.CurrentParagraph) context.CurrentParagraph = &context.Document.Paragraph(context.Document.ParagraphCount() - 1);
    StartParagraph(*context.CurrentParagraph, initial);

    int32_t counts[3] = {0, 0, 0};  // CR LF, LF, lone CR
    for (;;) {
      context.Refill();
      if (context.Unread() == 0) break;
      TParagraph& paragraph = *context.CurrentParagraph;
      const uint8_t b = static_cast<uint8_t>(context.Peek());
      if (b == kCr || b == kLf) {
        context.Advance(1);
        if (b == kCr && context.Peek() == kLf) {
          context.Advance(1);
          ++counts[0];
        } else {
          ++counts[b == kLf ? 1 : 2];
        }
        context.Options.CharCount += paragraph.TextLength();
        paragraph.AppendCode(tcParagraphEnd);
        StartParagraph(context.StartNewParagraph(), initial);
        context.ReportProgress();
      } else if (codes[b] != 0) {
        context.Advance(1);
        paragraph.AppendCode(codes[b]);
      } else if (b < 32) {
        context.Advance(1);
      } else {
        const uint8_t* run = context.Current();
        int32_t length = 1;
        while (length < context.Unread() && IsPlainByte(run[length], codes)) ++length;
        paragraph.Text.AppendBytes(run, length);
        paragraph.Runs.AppendBytes(run, length);
        paragraph.SetRunsNormalized(false);
        context.Advance(length);
      }
    }
    // The file keeps the line ends it used most.
    TLineEnds ends = TLineEnds::CrLf;
    if (counts[1] > counts[0] && counts[1] >= counts[2])
      ends = TLineEnds::Lf;
    else if (counts[2] > counts[0] && counts[2] > counts[1])
      ends = TLineEnds::Cr;
    SetDocumentLineEnds(context.Document, ends);
    return true;
  });
}

}  // namespace tavelmir
