// The insert, field, hyperlink and table-of-contents commands of the edit
// group: dates and times, page numbers, symbols, pictures, files, fields,
// addresses, and the commands of the field, hyperlink and table-of-contents
// context menus.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/model/fields/TocOptions.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "shell/core/commands/CommandManager.h"

namespace tavelmir {

class TDocument;
struct TGenerateTOC_Options;

// AutoCorrect over a range as an undo step of its own, captioned "text
// input" (the language tools); true when it changed something. The null one
// changes nothing.
class TRangeAutoCorrector {
 public:
  virtual ~TRangeAutoCorrector() = default;
  virtual bool AutocorrectRange(TDocument& document, const TDocRange& range, int32_t ruleSet) = 0;
};
class TNullRangeAutoCorrector final : public TRangeAutoCorrector {
 public:
  bool AutocorrectRange(TDocument&, const TDocRange&, int32_t) override { return false; }
};

// What these commands need of the frame besides their dialogs (those are
// InsertDialogs(), shell/core/InsertDialogs.h). The null host cancels every
// question; the frame overrides what it has.
class TInsertCommandHost {
 public:
  virtual ~TInsertCommandHost() = default;
  // The open-document dialog for Insert File: files in order and the filter index (1-based).
  virtual bool ShowInsertFileDialog(std::vector<std::string>& files, int& filterIndex) = 0;
  virtual void InsertDocumentFile(TDocument& document, const std::string& file, int format) = 0;
  virtual void AfterOpenDialog() = 0;
  // Offers to create an address book when there is none.
  virtual bool CheckAddressBooksAvailable() = 0;
  virtual bool ChooseAddresses(std::vector<std::string>& addresses) = 0;
  virtual void ShowAddressBooksDialog() = 0;
  // The clip library's base folder.
  virtual std::string ClipLibraryFolder() = 0;
};

class TNullInsertCommandHost : public TInsertCommandHost {
 public:
  bool ShowInsertFileDialog(std::vector<std::string>&, int&) override { return false; }
  void InsertDocumentFile(TDocument&, const std::string&, int) override {}
  void AfterOpenDialog() override {}
  bool CheckAddressBooksAvailable() override { return false; }
  bool ChooseAddresses(std::vector<std::string>&) override { return false; }
  void ShowAddressBooksDialog() override {}
  std::string ClipLibraryFolder() override { return {}; }
};

// The code of a date or time field after its keyword: the picture switch
// with the picture's named parts spelt out ("tt" as "am/pm"), then the
// case switch of case option 1-4 ("Upper", "Lower", "FirstCap", "Caps").
std::string DateTimeFieldCode(const std::string& picture, int32_t language, int caseOption);
// A date or time as typed: spaces become non-breaking, then the case
// option; words for "Caps" are split by the word separators only. Bytes of
// code page 1252.
std::string DateTimeTypedText(std::string text, int caseOption, int32_t language);
// Case option 1-4 of a date or time (upper, lower, first capital, every
// word capitalised, words split by the word separators); bytes of the
// language's code page.
std::string ApplyDateTimeCase(std::string text, int caseOption, int32_t language);
struct THyperlinkRecord;
// The hyperlink dialog's opening: a link at the caret is selected whole;
// else an address at the caret (or where the selection starts) becomes the
// target, selected when nothing was; the selection's text fills the record
// unless it cannot be shown. True when it selected what the document had not.
bool PrepareHyperlinkRecord(TDocument& document, THyperlinkRecord& record);
// The table-of-contents build of the stored settings.
TTocOptions TocOptionsFromSettings(const TGenerateTOC_Options& settings, bool update);
// The language typing at the caret would use: the typing format's, else the text's.
int32_t DocumentCaretLanguage(TDocument& document);

class TInsertCommands final : public TCommandGroupHandler {
 public:
  // The host and corrector are kept by the caller; null for the null ones.
  TInsertCommands(TCommandManager& manager, TInsertCommandHost* host = nullptr,
                  TRangeAutoCorrector* corrector = nullptr);
  static bool Handles(int32_t command);
  void Execute(int32_t command) override;
  void ExecuteWithArgument(int32_t command, const TCommandArgument&) override { Execute(command); }

 private:
  void InsertDateTime(TDocument& document, int32_t command);
  void InsertFile(TDocument& document);
  void InsertField(TDocument& document);
  void SelectField(TDocument& document, uint8_t type);
  void CopyField(TDocument& document, uint8_t type);
  void DeleteField(TDocument& document, uint8_t type);
  void UpdateField(TDocument& document);
  void InsertAddresses(TDocument& document);
  void EditHyperlink(TDocument& document);
  void InsertTableOfContents(TDocument& document, bool update);

  TCommandManager& manager_;
  TNullInsertCommandHost nullHost_;
  TNullRangeAutoCorrector nullCorrector_;
  TInsertCommandHost& host_;
  TRangeAutoCorrector& corrector_;
};

}  // namespace tavelmir
