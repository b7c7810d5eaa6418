#pragma once

#include <functional>
#include <memory>
#include <string>

#include "editing/formatting/FormatDialogs.h"

namespace tavelmir {

class TDefaultTemplate;
class TTemplateSources;

// The record dialogs of the program, installed at start-up. A dialog not
// built yet answers Cancel through the null dialogs.
class TProgramFormatDialogs final : public TFormatDialogs {
 public:
  // The document whose selection the font preview shows; none: the font name.
  std::function<TDocument*()> ActiveDocument;
  // The page numbering format command (the page numbers dialog's "Format...");
  // true when it changed the document. None: the button does nothing.
  std::function<bool()> FormatPageNumbers;
  // The template dialog's sources; none: the files of TemplatesFolder.
  TTemplateSources* TemplateSources = nullptr;
  std::string TemplatesFolder;
  // The template of new documents that "&Default..." changes; none disables the buttons.
  TDefaultTemplate* DefaultTemplate = nullptr;
  // A command's hint text, for the Edit Style dialog's hot key question.
  std::function<std::string(int32_t command)> CommandHint;

  bool ShowFontFormatDialog(TCharFormat& format, uint8_t flags, int32_t helpContext) override;
  bool ShowParagraphFormatDialog(TParFormat& format, const TPageParams& page, uint8_t flags,
                                 int32_t helpContext) override;
  bool ShowPageSettingsDialog(TDocument& document, TPageParams& page, uint8_t& scope) override;
  bool ShowPageNumbersDialog(TPageNumbersRecord& record) override;
  bool ShowPageNumberingFormatDialog(TPageNumbering& record) override;
  bool ShowTabsDialog(TTabRecord& record, TTabManager& tabs, int32_t selectedIndex, bool hideDefaultInterval) override;
  bool ShowTabStopDialog(int32_t& position) override;
  bool ShowStyleListDialog(TFormatStyleListInfo& info, const TStyleList& styles) override;
  bool ShowEditStyleDialog(TStyle& style, int32_t number, uint8_t flags) override;
  bool ShowImportStylesDialog(TStyleList& working, TImportStylesInfo& info, TDocument*& source) override;
  bool ShowPictureFormatDialog(TPictureFormatRecord& record) override;
  bool ShowScaleFontDialog(int32_t& percent) override;
  bool ShowDocumentPropertiesDialog(TDocumentProperties& properties) override;
  bool ShowApplyTemplateDialog() override;

 private:
  // TemplateSources, or the templates folder's files kept in `folder`.
  TTemplateSources* Sources(std::unique_ptr<TTemplateSources>& folder);

  TNullFormatDialogs null_;
};

// The selected text within the selection's first paragraph, for the font preview.
std::string SelectionSample(const TDocument& document);

}  // namespace tavelmir
