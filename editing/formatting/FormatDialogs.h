// The dialogs that editing and the commands ask for a record: font,
// paragraph, page settings and numbers, tabs, styles, picture, font scaling,
// properties and templates. Each returns true on OK with the record written
// back. The program installs the real dialogs; until then, and in tests
// that install nothing, the null dialogs answer Cancel and say so.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "document/model/PageFormatScope.h"
#include "foundation/fonts-styles/FormatRecords.h"

namespace tavelmir {

class TDocument;
class TStyle;
class TStyleList;
class TTabManager;
struct TPageParams;
struct TPageNumbering;
struct TTabRecord;
struct TDocumentProperties;
struct TFormatStyleListInfo;
struct TImportStylesInfo;

// Insert Page Numbers: where and how the number stands.
struct TPageNumbersRecord {
  uint8_t Position = 1;   // 0 top of page (header), 1 bottom of page (footer)
  uint8_t Alignment = 2;  // 0 left, 1 center, 2 right, 3 inside, 4 outside
  bool ShowOnFirstPage = true;
};

// A picture's size as the picture dialog edits it.
struct TPictureFormatRecord {
  int32_t Width = 0;   // twips at 100 %
  int32_t Height = 0;  // twips at 100 %
  int32_t ScaleX = 100;
  int32_t ScaleY = 100;
  uint8_t LockAspectRatio = 0;
};

// What a null dialog tells: the dialog of that caption is not built yet.
inline std::string MissingDialogMessage(const std::string& caption) {
  return "The \"" + caption + "\" dialog is not part of this program yet";
}

class TFormatDialogs {
 public:
  virtual ~TFormatDialogs() = default;
  // flags bit 0: undefined values allowed.
  virtual bool ShowFontFormatDialog(TCharFormat& format, uint8_t flags, int32_t helpContext) = 0;
  virtual bool ShowParagraphFormatDialog(TParFormat& format, const TPageParams& page, uint8_t flags,
                                         int32_t helpContext) = 0;
  // scope: a TPageFormatScope (document/model/PageFormatScope.h).
  virtual bool ShowPageSettingsDialog(TDocument& document, TPageParams& page, uint8_t& scope) = 0;
  virtual bool ShowPageNumbersDialog(TPageNumbersRecord& record) = 0;
  virtual bool ShowPageNumberingFormatDialog(TPageNumbering& record) = 0;
  // selectedIndex: the row to select, kNoTabRow for none.
  static constexpr int32_t kNoTabRow = INT32_MIN;
  virtual bool ShowTabsDialog(TTabRecord& record, TTabManager& tabs, int32_t selectedIndex,
                              bool hideDefaultInterval) = 0;
  virtual bool ShowTabStopDialog(int32_t& position) = 0;
  // On OK with changes, info.NewStyleList holds the working copy.
  virtual bool ShowStyleListDialog(TFormatStyleListInfo& info, const TStyleList& styles) = 0;
  // flags bit 0: a built-in style's name may be edited.
  virtual bool ShowEditStyleDialog(TStyle& style, int32_t number, uint8_t flags) = 0;
  // On OK, source holds the chosen document (owned by the caller unless it is open).
  virtual bool ShowImportStylesDialog(TStyleList& working, TImportStylesInfo& info, TDocument*& source) = 0;
  virtual bool ShowPictureFormatDialog(TPictureFormatRecord& record) = 0;
  // True only on OK with a value other than 100.
  virtual bool ShowScaleFontDialog(int32_t& percent) = 0;
  virtual bool ShowDocumentPropertiesDialog(TDocumentProperties& properties) = 0;
  virtual bool ShowApplyTemplateDialog() = 0;
};

// Every dialog answers Cancel; `tell` (when given) says which is not there yet.
class TNullFormatDialogs final : public TFormatDialogs {
 public:
  explicit TNullFormatDialogs(std::function<void(const std::string&)> tell = {}) : tell_(std::move(tell)) {}
  bool ShowFontFormatDialog(TCharFormat&, uint8_t, int32_t) override { return Missing("Font"); }
  bool ShowParagraphFormatDialog(TParFormat&, const TPageParams&, uint8_t, int32_t) override {
    return Missing("Paragraph");
  }
  bool ShowPageSettingsDialog(TDocument&, TPageParams&, uint8_t&) override { return Missing("Page Settings"); }
  bool ShowPageNumbersDialog(TPageNumbersRecord&) override { return Missing("Insert Page Numbers"); }
  bool ShowPageNumberingFormatDialog(TPageNumbering&) override { return Missing("Page Numbering Format"); }
  bool ShowTabsDialog(TTabRecord&, TTabManager&, int32_t, bool) override { return Missing("Tabs"); }
  bool ShowTabStopDialog(int32_t&) override { return Missing("Tab position"); }
  bool ShowStyleListDialog(TFormatStyleListInfo&, const TStyleList&) override { return Missing("Document Style List"); }
  bool ShowEditStyleDialog(TStyle&, int32_t, uint8_t) override { return Missing("Edit Style"); }
  bool ShowImportStylesDialog(TStyleList&, TImportStylesInfo&, TDocument*&) override { return Missing("Import Styles"); }
  bool ShowPictureFormatDialog(TPictureFormatRecord&) override { return Missing("Format Picture"); }
  bool ShowScaleFontDialog(int32_t&) override { return Missing("Proportional Font Scaling"); }
  bool ShowDocumentPropertiesDialog(TDocumentProperties&) override { return Missing("Document Properties"); }
  bool ShowApplyTemplateDialog() override { return Missing("Apply Template"); }

 private:
  bool Missing(const char* caption) {
    if (tell_) tell_(MissingDialogMessage(caption));
    return false;
  }
  std::function<void(const std::string&)> tell_;
};

// The installed dialogs; the null dialogs (silent) when none is installed.
TFormatDialogs& FormatDialogs();
// Installs `dialogs` (not owned); null goes back to the null dialogs.
void InstallFormatDialogs(TFormatDialogs* dialogs);

}  // namespace tavelmir
