/*
 * Runs the formatting dialogs for the editing code, one method per dialog. Each method builds a
 * form on the stack, runs it and returns false unless it ends with kModalOK. Most then copy the
 * form's result into the caller's record, so after Cancel such a record is unchanged. Where a
 * dialog needs a default template, template sources or a hint callback, it gets them from the
 * object's public fields, which have to be set before the call.
 */
#include "dialogs/ProgramFormatDialogs.h"

#include "dialogs/ApplyTemplateForm.h"
#include "dialogs/DocPropertiesForm.h"
#include "dialogs/EditStyleForm.h"
#include "dialogs/EditStyleListForm.h"
#include "dialogs/FontFormatForm.h"
#include "dialogs/ImportStylesForm.h"
#include "dialogs/PageNumberForms.h"
#include "dialogs/PictureForms.h"
#include "dialogs/PageFormatForm.h"
#include "dialogs/ParFormatForm.h"
#include "dialogs/TabsForms.h"
#include "dialogs/core/FontFormatRules.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "foundation/fonts-styles/Styles.h"

namespace tavelmir {

// Gives an empty string when nothing is selected or the start paragraph does not exist. Only the
// first paragraph is read: a selection from offset 2 to 6 within it yields the characters at 2, 3,
// 4 and 5.
std::string SelectionSample(const TDocument& document) {
  if (!document.HasSelection()) return {};
  const TDocRange& range = document.Selection;
  if (range.Start.Paragraph < 0 || range.Start.Paragraph >= document.ParagraphCount()) return {};
  const TParagraph& paragraph = document.Paragraph(range.Start.Paragraph);
  // If the selection runs on into another paragraph, the sample stops before the last character of
  // this one.
  const int32_t end = range.End.Paragraph == range.Start.Paragraph ? range.End.Offset : paragraph.TextLength() - 1;
  std::string text;
  for (int32_t i = range.Start.Offset; i < end && i < paragraph.TextLength(); ++i) {
    // The unsigned cast keeps characters from 128 up, which could be negative as plain char and
    // fail the test below that drops control characters.
    const auto c = static_cast<unsigned char>(paragraph.TextAt(i));
    if (c >= 32) text += static_cast<char>(c);
  }
  return text;
}

// The caller owns folder and must keep it alive as long as the form, because the returned pointer
// may point into it. Callers therefore declare it before the form, so it is destroyed after it.
TTemplateSources* TProgramFormatDialogs::Sources(std::unique_ptr<TTemplateSources>& folder) {
  if (TemplateSources) return TemplateSources;
  folder = std::make_unique<TFolderTemplateSources>(TemplatesFolder);
  return folder.get();
}

bool TProgramFormatDialogs::ShowFontFormatDialog(TCharFormat& format, uint8_t flags, int32_t helpContext) {
  TDocument* active = ActiveDocument ? ActiveDocument() : nullptr;
  TFontFormatForm form(format, flags, helpContext, active ? SelectionSample(*active) : std::string());
  form.SetDefaultTemplate(DefaultTemplate);
  form.exec();
  if (form.ModalResult() != kModalOK) return false;
  format = form.Format();
  // Applied to the caller's record after the form's result is copied in, and so not reached on
  // Cancel.
  FinishFontRecord(format);
  return true;
}

bool TProgramFormatDialogs::ShowParagraphFormatDialog(TParFormat& format, const TPageParams& page, uint8_t flags,
                                                      int32_t helpContext) {
  TParFormatForm form(format, page, flags, helpContext);
  form.SetDefaultTemplate(DefaultTemplate);
  form.exec();
  if (form.ModalResult() != kModalOK) return false;
  format = form.Format();
  return true;
}

bool TProgramFormatDialogs::ShowPageSettingsDialog(TDocument& document, TPageParams& page, uint8_t& scope) {
  TPageFormatForm form(document, page, scope);
  form.SetDefaultTemplate(DefaultTemplate);
  form.exec();
  if (form.ModalResult() != kModalOK) return false;
  page = form.Page();
  scope = form.Scope();
  return true;
}

bool TProgramFormatDialogs::ShowPageNumbersDialog(TPageNumbersRecord& record) {
  TPageNumForm form(record);
  form.FormatPageNumbers = FormatPageNumbers;
  form.exec();
  if (form.ModalResult() != kModalOK) return false;
  record = form.Record();
  return true;
}

bool TProgramFormatDialogs::ShowPageNumberingFormatDialog(TPageNumbering& record) {
  TPgnFmtForm form(record);
  form.exec();
  if (form.ModalResult() != kModalOK) return false;
  // OK without a change still returns true, but leaves the caller's record untouched.
  if (form.Changed()) record = form.Record();
  return true;
}

bool TProgramFormatDialogs::ShowTabsDialog(TTabRecord& record, TTabManager& tabs, int32_t selectedIndex,
                                           bool hideDefaultInterval) {
  TEditTabsForm form(record, tabs, selectedIndex, hideDefaultInterval);
  form.exec();
  if (form.ModalResult() != kModalOK) return false;
  record = form.Record();
  return true;
}

bool TProgramFormatDialogs::ShowTabStopDialog(int32_t& position) {
  TEditTabStopForm form(position);
  form.exec();
  if (form.ModalResult() != kModalOK) return false;
  position = form.Position();
  return true;
}

bool TProgramFormatDialogs::ShowStyleListDialog(TFormatStyleListInfo& info, const TStyleList& styles) {
  // The form is given info itself, so nothing is copied back here.
  TEditStyleListForm form(info, styles);
  form.exec();
  return form.ModalResult() == kModalOK;
}

bool TProgramFormatDialogs::ShowEditStyleDialog(TStyle& style, int32_t number, uint8_t flags) {
  // On a copy, so that Cancel leaves the style as it was.
  std::unique_ptr<TStyle> copy = TStyle::CreateCopy(style.Owner, style);
  TEditStyleForm form(*copy, number, flags);
  form.CommandHint = CommandHint;
  form.exec();
  if (form.ModalResult() != kModalOK) return false;
  // Until this point the edits exist only in the copy; the caller's style changes in one step.
  style.Assign(*copy);
  return true;
}

bool TProgramFormatDialogs::ShowImportStylesDialog(TStyleList& working, TImportStylesInfo& info, TDocument*& source) {
  std::unique_ptr<TTemplateSources> folder;
  TTemplateSources* sources = Sources(folder);
  TImportStylesForm form(working.Document, *sources);
  form.exec();
  if (form.ModalResult() != kModalOK) return false;
  bool owned = false;
  source = form.TakeSource(owned);
  // OK without a source document counts as Cancel, and info stays as it was.
  if (!source) return false;
  // Points into the source document, so info.Source is usable only while that document exists.
  info.Source = &source->StyleList();
  info.Chosen = form.ChosenStyles();
  return true;
}

bool TProgramFormatDialogs::ShowPictureFormatDialog(TPictureFormatRecord& record) {
  TObjectFormatForm form(record);
  form.exec();
  if (form.ModalResult() != kModalOK) return false;
  record = form.Record();
  return true;
}

// Starts from the remembered factor and not from the incoming percent. An accepted 100 is
// remembered but returns false, as scaling by 100% changes nothing; percent then keeps its old
// value. Entering 150 stores 150, sets percent and returns true.
bool TProgramFormatDialogs::ShowScaleFontDialog(int32_t& percent) {
  TScaleFontForm form(LastFontScaleFactor());
  form.exec();
  if (form.ModalResult() != kModalOK) return false;
  SetLastFontScaleFactor(form.Percent());
  if (form.Percent() == 100) return false;
  percent = form.Percent();
  return true;
}

bool TProgramFormatDialogs::ShowDocumentPropertiesDialog(TDocumentProperties& properties) {
  TDocPropertiesForm form(properties);
  form.exec();
  if (form.ModalResult() != kModalOK) return false;
  properties = form.Properties();
  return true;
}

// Needs an active document and returns false without showing anything if there is none. The form
// gets the document itself, so no result is copied back.
bool TProgramFormatDialogs::ShowApplyTemplateDialog() {
  TDocument* active = ActiveDocument ? ActiveDocument() : nullptr;
  if (!active) return false;
  std::unique_ptr<TTemplateSources> folder;
  TTemplateSources* sources = Sources(folder);
  TApplyTemplateForm form(*active, *sources);
  form.exec();
  return form.ModalResult() == kModalOK;
}

}  // namespace tavelmir
