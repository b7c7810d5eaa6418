/*
 * Lets a test answer format dialogs from code instead of a window. While the object lives it is
 * the installed TFormatDialogs, so a command that opens a dialog lands in one of the overrides
 * here; true stands for an accepted dialog with its arguments filled in, false for Cancel. A test
 * queues records or sets hooks before it runs the command.
 */
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "editing/formatting/FormatDialogs.h"

namespace tavelmir::test {

// Format dialogs that answer from a script: Insert Page Numbers returns the
// next queued record (Cancel when none is queued); font, font scaling and
// page settings and document properties ask their hook when a test gives one; the rest answer
// Cancel. Installed for its lifetime.
class TScriptedFormatDialogs final : public TFormatDialogs {
 public:
  // The destructor installs null rather than whatever was there before, so the lifetimes of two
  // instances must not overlap.
  TScriptedFormatDialogs() { InstallFormatDialogs(this); }
  ~TScriptedFormatDialogs() override { InstallFormatDialogs(nullptr); }
  // A copy's destructor would uninstall the dialogs while the first object is still in use.
  TScriptedFormatDialogs(const TScriptedFormatDialogs&) = delete;
  TScriptedFormatDialogs& operator=(const TScriptedFormatDialogs&) = delete;

  std::deque<TPageNumbersRecord> PageNumbers;
  int PageNumbersShown = 0;
  std::function<bool(TCharFormat&)> FontFormat;
  std::function<bool(int32_t&)> ScaleFont;
  std::function<bool(TPageParams&, uint8_t& scope)> PageSettings;
  std::function<bool(TDocumentProperties&)> DocumentProperties;
  std::function<bool(TPageNumbering&)> PageNumbering;

  // Counts the call before looking at the queue, so a cancelled showing counts too; record keeps
  // its value when nothing is queued.
  bool ShowPageNumbersDialog(TPageNumbersRecord& record) override {
    ++PageNumbersShown;
    if (PageNumbers.empty()) return false;
    record = PageNumbers.front();
    PageNumbers.pop_front();
    return true;
  }
  // The hook is tested first because calling an empty std::function throws.
  bool ShowFontFormatDialog(TCharFormat& f, uint8_t, int32_t) override { return FontFormat && FontFormat(f); }
  bool ShowParagraphFormatDialog(TParFormat&, const TPageParams&, uint8_t, int32_t) override { return false; }
  bool ShowPageSettingsDialog(TDocument&, TPageParams& page, uint8_t& scope) override {
    return PageSettings && PageSettings(page, scope);
  }
  bool ShowPageNumberingFormatDialog(TPageNumbering& numbering) override {
    return PageNumbering && PageNumbering(numbering);
  }
  bool ShowTabsDialog(TTabRecord&, TTabManager&, int32_t, bool) override { return false; }
  bool ShowTabStopDialog(int32_t&) override { return false; }
  bool ShowStyleListDialog(TFormatStyleListInfo&, const TStyleList&) override { return false; }
  bool ShowEditStyleDialog(TStyle&, int32_t, uint8_t) override { return false; }
  bool ShowImportStylesDialog(TStyleList&, TImportStylesInfo&, TDocument*&) override { return false; }
  bool ShowPictureFormatDialog(TPictureFormatRecord&) override { return false; }
  bool ShowScaleFontDialog(int32_t& percent) override { return ScaleFont && ScaleFont(percent); }
  bool ShowDocumentPropertiesDialog(TDocumentProperties& properties) override {
    return DocumentProperties && DocumentProperties(properties);
  }
  bool ShowApplyTemplateDialog() override { return false; }
};

}  // namespace tavelmir::test
