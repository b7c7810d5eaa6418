#pragma once

#include <functional>
#include <memory>
#include <string>

#include "dialogs/insert/InsertSymbolForm.h"
#include "dialogs/insert/TocForm.h"
#include "foundation/text/DateTime.h"
#include "shell/core/InsertDialogs.h"

namespace tavelmir {

class TDocument;
struct TInsertSymbolFormState;

// The insert dialogs of the program, installed at start-up: date and time,
// the Symbols window, fields, hyperlinks and the table of contents.
class TProgramInsertDialogs final : public TInsertDialogs {
 public:
  explicit TProgramInsertDialogs(std::function<void(const std::string&)> tell = {});
  ~TProgramInsertDialogs() override;

  std::function<TDocument*()> ActiveDocument;
  // The moment the date and time samples show; none: now.
  std::function<TDateTimeValue()> Clock;
  // What the Symbols window asks of the program (its ActiveDocument defaults to the one above).
  TSymbolWindowHost SymbolHost;
  // The templates the table of contents may take its styles from.
  TTocTemplates Templates;

  bool ShowDateTimeDialog(int32_t& language) override;
  bool ShowFieldDialog(uint8_t& type, std::string& code) override;
  bool ShowHyperlinkDialog(THyperlinkRecord& link) override;
  bool ShowTableOfContentsDialog(TGenerateTOC_Options& options) override;
  void ShowSymbolsWindow() override;
  void ShowSymbol(const std::string& fontName, int32_t language, int32_t code) override;
  int32_t PickSymbol(const std::string& fontName, int32_t language, const uint8_t* mask) override;

  // The Symbols window once it exists; null before.
  TInsertSymbolForm* SymbolsWindow() const { return symbols_.get(); }
  // Its state for the options save; false while it does not exist.
  bool GetSymbolState(TInsertSymbolFormState& state) const;

 private:
  TInsertSymbolForm& Symbols();
  TDateTimeValue Now() const { return Clock ? Clock() : TDateTimeValue::Now(); }

  TNullInsertDialogs null_;
  std::unique_ptr<TInsertSymbolForm> symbols_;
};

}  // namespace tavelmir
