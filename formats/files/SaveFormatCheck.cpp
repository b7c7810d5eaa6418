/*
 * Tells whether saving in a format would drop formatting, and asks the user before it happens.
 * ComputeFormatLoss folds the formats of the paragraphs concerned into one TCommonFormats, where a
 * slot with differing values becomes kMixed, and judges the loss from those slots. CheckSaveFormat
 * turns the result into a Yes/No message. The set of warned document handles is shared between
 * calls, so it decides whether a later check asks again.
 */
#include "formats/files/SaveFormatCheck.h"

#include <algorithm>
#include <unordered_set>

#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "formats/files/FormatTable.h"
#include "formats/files/LoadSaveUi.h"

namespace tavelmir {

namespace {

// Documents whose whole-document warning was given, by handle.
std::unordered_set<THandleTable::Handle>& WarnedDocuments() {
  static std::unordered_set<THandleTable::Handle> warned;
  return warned;
}

struct TCommonFormats {
  TCharFormat Char;
  TParFormat Par;
  bool HasChar = false;
  bool HasPar = false;
  bool DecorativeUnderlineRecord = false;  // underline kind above 4, or an underline colour

  void MergeChar(const TCharFormat& f) {
    if (!HasChar) {
      Char = f;
      HasChar = true;
      return;
    }
    // A slot that has become kMixed stays so, because a later plain value differs from it: the
    // values 0, 1, 0 end as kMixed, not as 0.
    for (int s = 0; s < kCharSlotCount; ++s)
      if (Char[s] != f[s]) Char[s] = kMixed;
  }
  void MergePar(const TParFormat& f) {
    if (!HasPar) {
      Par = f;
      HasPar = true;
      return;
    }
    for (int s = 0; s < kParSlotCount; ++s)
      if (Par[s] != f[s]) Par[s] = kMixed;
  }
};

// Records in the runs change the current format, and characters are merged under the format in
// force at that point. Each paragraph starts again from the default character format, so nothing
// carries over from the one before.
void MergeParagraph(const TParagraph& paragraph, TCommonFormats& common) {
  common.MergePar(paragraph.Format);
  TCharFormat current = FormatDefaults().Char;
  TRunWalker walker(paragraph.Runs);
  TRunItem item;
  bool any = false;
  while (walker.Next(item)) {
    if (item.IsRecord && item.Kind <= rkSlotLast) {
      current[item.Kind] = item.Value;
      if ((item.Kind == csUnderline && item.Value > 4) || item.Kind == csUnderlineColor)
        common.DecorativeUnderlineRecord = true;
      continue;
    }
    if (item.OccupiesCharacter()) {
      common.MergeChar(current);
      any = true;
    }
  }
  // A paragraph without characters is merged once, with the format its records leave behind.
  if (!any) common.MergeChar(current);
}

bool IsSet(int32_t value) { return value == kMixed || value != 0; }

}  // namespace

TFormatLoss ComputeFormatLoss(const TDocument& document, const TDocRange* range, int32_t format) {
  TFormatLoss loss;
  // An empty document must leave here: last would be -1 below, and std::clamp needs a lower bound
  // that is not above the upper one.
  if (format == dfRtf || format == dfWord97 || format == dfEncrypted || document.ParagraphCount() == 0) return loss;
  int32_t first = 0, last = document.ParagraphCount() - 1;
  if (range) {
    // Here last still bounds the whole document, so first has to be set before last is narrowed.
    // With 10 paragraphs and a range from 5 back to 2, first becomes 2 and then last goes from 9
    // to 5.
    first = std::clamp(std::min(range->Start.Paragraph, range->End.Paragraph), 0, last);
    last = std::clamp(std::max(range->Start.Paragraph, range->End.Paragraph), 0, last);
  }
  TCommonFormats common;
  for (int32_t p = first; p <= last; ++p) MergeParagraph(document.Paragraph(p), common);

  if (format == dfWord6) {
    std::string details = "||The following formatting will be lost:||";
    bool found = false;
    auto add = [&](bool condition, const char* line) {
      if (!condition) return;
      details += "||";
      details += line;
      found = true;
    };
    const TCharFormat& c = common.Char;
    add(IsSet(c[csDoubleStrike]), "* Double strikeout will become strikeout.");
    add(IsSet(c[csEmboss]), "* Embossed text effect (text color will become gray).");
    add(IsSet(c[csEngrave]), "* Engraved text effect (text color will become gray).");
    add(IsSet(c[csHighlight]), "* Highlighted characters will no longer be highlighted.");
    add(c[csScale] != 100, "* Scaled characters will no longer be scaled.");
    // A mixed slot no longer shows which kinds were met, so the flag from the records decides:
    // kinds 0 and 1 add no line, 0 and 5 do. A uniform kind is compared directly.
    add(c[csUnderline] == kMixed ? common.DecorativeUnderlineRecord : c[csUnderline] > 4,
        "* Decorative underline styles will become single underline.");
    // Hyperlink fields starting in the range join the list when the fields
    // carry their range (the field range work); until then they are not named.
    if (found) {
      loss.Lost = true;
      loss.Details = details;
    }
    return loss;
  }
  // Write and plain text keep nothing but uniform formatting.
  for (int s = 0; s < kParSlotCount; ++s)
    if (s != psWidowControl && common.Par[s] == kMixed) loss.Lost = true;
  // The loop stops before csLanguage, so differences in that slot and those after it do not count
  // as loss.
  for (int s = 0; s < csLanguage; ++s)
    if (common.Char[s] == kMixed) loss.Lost = true;
  return loss;
}

bool CheckSaveFormat(TDocument& document, const TDocRange* range, int32_t format) {
  TLoadSaveUi& ui = LoadSaveUi();
  const std::string name = FormatDisplayName(format);
  if (!IsFormatWritable(format)) {
    ui.ShowMessage({TMessageKind::Information, TMessageButtons::Ok, kNotOptional,
                    FormatMessageText("This version of Tavelmir does not support saving documents in the \"%s\" "
                                      "format. Please choose another format.",
                                      name)});
    return true;
  }
  auto& warned = WarnedDocuments();
  // The mark is kept per document, not per format or range, so it also silences later range
  // checks.
  if (warned.count(document.Handle())) return false;
  const TFormatLoss loss = ComputeFormatLoss(document, range, format);
  if (!loss.Lost) return false;
  if (!range) {
    std::erase_if(warned, [](THandleTable::Handle h) { return ResolveHandle<TDocument>(h) == nullptr; });
    // The mark is set before the answer is known. After a No, the warning comes again only if the
    // caller clears it.
    warned.insert(document.Handle());
  }
  std::string text = "Document \"" + document.FileName + "\" contains formatting which will be lost as a result of "
                     "converting to format \"" + name + "\"." + loss.Details +
                     "||||Press \"Yes\" to save document in format \"" + name +
                     "\".||Press \"No\" to select another format.";
  // Only No stops the save; another answer lets it go ahead.
  return ui.ShowMessage({TMessageKind::Warning, TMessageButtons::YesNo, kOptionalMessageFormatLoss, text}) ==
         TMessageAnswer::No;
}

void ClearFormatLossWarning(const TDocument& document) { WarnedDocuments().erase(document.Handle()); }

}  // namespace tavelmir
