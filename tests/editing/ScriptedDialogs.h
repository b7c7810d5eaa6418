#pragma once

#include <deque>
#include <string>

#include "editing/FormatDialogs.h"

namespace tavelmir::test {

// Format dialogs that answer from a script: Insert Page Numbers returns the
// next queued record (Cancel when none is queued); the rest answer Cancel.
// Installed for its lifetime.
class TScriptedFormatDialogs final : public TFormatDialogs {
 public:
  TScriptedFormatDialogs() { InstallFormatDialogs(this); }
  ~TScriptedFormatDialogs() override { InstallFormatDialogs(nullptr); }
  TScriptedFormatDialogs(const TScriptedFormatDialogs&) = delete;
  TScriptedFormatDialogs& operator=(const TScriptedFormatDialogs&) = delete;

  std::deque<TPageNumbersRecord> PageNumbers;
  int PageNumbersShown = 0;

  bool ShowPageNumbersDialog(TPageNumbersRecord& record) override {
    ++PageNumbersShown;
    if (PageNumbers.empty()) return false;
    record = PageNumbers.front();
    PageNumbers.pop_front();
    return true;
  }
  bool ShowFontFormatDialog(TCharFormat&, uint8_t, int32_t) override { return false; }
  bool ShowParagraphFormatDialog(TParFormat&, const TPageParams&, uint8_t, int32_t) override { return false; }
  bool ShowPageSettingsDialog(TDocument&, TPageParams&, uint8_t&) override { return false; }
  bool ShowPageNumberingFormatDialog(TPageNumbering&) override { return false; }
  bool ShowTabsDialog(TTabRecord&, TTabManager&, int32_t, bool) override { return false; }
  bool ShowTabStopDialog(int32_t&) override { return false; }
  bool ShowStyleListDialog(TFormatStyleListInfo&, const TStyleList&) override { return false; }
  bool ShowEditStyleDialog(TStyle&, int32_t, uint8_t) override { return false; }
  bool ShowImportStylesDialog(TStyleList&, TImportStylesInfo&, TDocument*&) override { return false; }
  bool ShowPictureFormatDialog(TPictureFormatRecord&) override { return false; }
  bool ShowScaleFontDialog(int32_t&) override { return false; }
  bool ShowDocumentPropertiesDialog(TDocumentProperties&) override { return false; }
  bool ShowApplyTemplateDialog() override { return false; }
};

}  // namespace tavelmir::test
