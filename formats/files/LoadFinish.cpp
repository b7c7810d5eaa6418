#include "formats/files/LoadFinish.h"

#include <algorithm>
#include <memory>

#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "document/model/Section.h"
#include "formats/files/DocumentFormats.h"
#include "formats/files/LoadContext.h"
#include "formats/StyleSheetRoutines.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/fonts-styles/Styles.h"

namespace tavelmir {

namespace {

bool EndsWithMark(const TParagraph& paragraph) {
  return paragraph.TextLength() > 0 && paragraph.TextAt(paragraph.TextLength() - 1) == tcParagraphEnd;
}

// The last paragraph of the body gets its mark. A window's document counts
// a last paragraph the reader left open; a window-less one (the scratch
// copies of printing) keeps a closing section break and does not count a
// trailing empty paragraph.
void CloseLastParagraph(TDocument& document, TDocOpeningOptions& options) {
  TParagraph& closing = document.Paragraph(document.GetPartEnd(tpMain));
  if (EndsWithMark(closing)) return;
  const bool window = document.Switch(TDocSwitch::HasWindow);
  if (window && ReplaceClosingSectionBreak(document, closing)) return;
  if (closing.EndsWithSectionBreak()) return;
  if (!window && closing.TextLength() == 0) --options.ParagraphCount;
  options.CharCount += closing.TextLength();
  closing.AppendCode(tcParagraphEnd);
}

}  // namespace

bool ReplaceClosingSectionBreak(TDocument& document, TParagraph& paragraph) {
  if (!paragraph.EndsWithSectionBreak()) return false;
  TSection* section = paragraph.GetSectionMark();
  // The break's record is the stream's last character item; field marks may follow it.
  TRunWalker walker(paragraph.Runs);
  TRunItem item;
  int32_t breakAt = -1;
  while (walker.Next(item))
    if (item.OccupiesCharacter()) breakAt = item.IsRecord && item.Kind == rkSectionBreak ? item.StreamIndex : -1;
  if (breakAt < 0) return false;
  paragraph.Runs.DeleteBytes(breakAt, kRunRecordSize);
  paragraph.Text.SetSize(paragraph.Text.Size - 1);
  paragraph.AppendCode(tcParagraphEnd);
  for (int32_t index = 0; section != nullptr && index < document.SectionCount(); ++index) {
    if (&document.Section(index) != section) continue;
    while (document.SectionCount() > index + 1) document.RemoveSection(index + 1);
    break;
  }
  document.SetSwitch(TDocSwitch::SectionBoundsStale, true);
  return true;
}

void FinishLoadedStyles(TStyleList& list, bool stylesReduced) {
  if (TStyleManager* manager = StyleManagerIfCreated()) {
    manager->ImportDefaultStyle(list);
  } else if (list.IndexOfName(BuiltInStyleName(0)) == -1) {
    // No program defaults to copy (tools, tests): a "Normal" of the default formats.
    auto normal = std::make_unique<TStyle>(&list);
    normal->Name = BuiltInStyleName(0);
    normal->DisplayName = BuiltInStyleDisplayName(0);
    normal->IsBuiltIn = true;
    normal->BuiltInNumber = 0;
    list.Add(std::move(normal));
  }
  if (!stylesReduced) ReduceStylesToDifferences(list);
  for (int32_t i = 0; i < list.Count(); ++i) {
    TStyle& style = list[i];
    style.CharFormat[csHighlight] = kMixed;
    style.CharFormat[csLanguage] = kMixed;
    style.ParFormat[psBullet] = kMixed;
  }
}

void PlaceLoadedCaret(TDocument& document, int32_t paragraph, int32_t offset, bool saveCaretPos) {
  if (saveCaretPos) {
    paragraph = std::clamp(paragraph, 0, std::max(document.PartSize(tpMain) - 1, 0));
    offset = std::clamp(offset, 0, std::max(document.Paragraph(paragraph).TextLength() - 1, 0));
  } else {
    paragraph = offset = 0;
  }
  document.Caret = {};
  document.Caret.Paragraph = paragraph;
  document.Caret.Offset = offset;
  document.Selection.Start = document.Caret;
  document.Selection.End = document.Caret;
}

void ApplyDefaultTemplate(TDocument& document, const TDocument& templateDocument) {
  document.AdoptStyles(templateDocument.StyleList());
  document.Section(0).Assign(templateDocument.Section(0));
  document.FitMode = templateDocument.FitMode;
  document.Zoom = templateDocument.Zoom;
}

void FinishLoadedDocument(TLoadContext& context, const TLoadSettings& settings) {
  TDocument& d = context.Document;
  TDocOpeningOptions& options = context.Options;
  // Every section follows the first in mirrored margins and odd/even headers.
  for (int32_t s = 1; s < d.SectionCount(); ++s) {
    d.Section(s).Page.MirrorMargins = d.Section(0).Page.MirrorMargins;
    d.Section(s).Page.DifferentOddEven = d.Section(0).Page.DifferentOddEven;
  }
  // An empty last paragraph is the reader's unused current one, unless a
  // section break ends the one before it: then it is the last section's
  // text. A text file's last empty line is kept: it is the file's final
  // line end.
  const int32_t mainEnd = d.GetPartEnd(tpMain);
  if (!IsTextFormat(d.Format) && mainEnd > 0 && d.Paragraph(mainEnd).TextLength() == 0 &&
      d.Paragraph(mainEnd - 1).GetSectionMark() == nullptr && !d.Paragraph(mainEnd - 1).EndsWithSectionBreak())
    d.DeleteParagraphs(mainEnd, 1);

  options.ParagraphCount = d.PartSize(tpMain);
  CloseLastParagraph(d, options);
  d.FinishFilling();

  // A clip's last paragraph mark is removed by the insertion itself, not here.
  FinishLoadedStyles(d.StyleList(), context.StylesReduced);
  PlaceLoadedCaret(d, context.SavedCaret.Paragraph, context.SavedCaret.Offset, settings.SaveCaretPos);
}

}  // namespace tavelmir
