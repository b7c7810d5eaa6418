#pragma once

// The spell-check manager: the installed systems, the word of a document as
// spelling sees it, the checking passes (interactive, background, a range)
// and the marks painting asks for. Runs on the user-interface thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/model/SpellMarks.h"
#include "foundation/fonts-styles/FormatRecords.h"

namespace tavelmir {

class TDocument;
class TSettingsStorage;
class TSpellCheckSystem;

enum TSpellCheckMode : uint8_t {
  scmInteractive = 0,  // the spelling dialog for each problem
  scmBackground = 1,   // steps from the resume position for about 10 ms
  scmRange = 2,        // a range, marks only
  scmNextMisspelt = 3, // caret to the next misspelt word
  scmNextUnchecked = 4,// caret to the next word without a system
};

// What the spelling dialog shows for one problem and answers.
struct TSpellProblem {
  TDocument* Document = nullptr;
  TSpellCheckSystem* System = nullptr;
  bool Doubled = false;
  bool SingleWordCheck = false;
  std::string Text;  // the word, or the doubled pair
  std::string Replacement;
  std::vector<std::string> Suggestions;
};
enum TSpellAnswer : int { saIgnore = 0, saChange = 1, saCancel = 3 };

class TSpellCheckDialog {
 public:
  virtual ~TSpellCheckDialog() = default;
  virtual TSpellAnswer Show(TSpellProblem& problem) = 0;
};

struct TWordAtCaret {
  TTextSpan Span;
  bool Skipped = false;
  int32_t Language = 0;
  std::string Word;
  TDocRange Range;
  bool HasNoSystem = true;
  TSpellCheckSystem* System = nullptr;
  bool Misspelled = false;
  bool Doubled = false;
  std::vector<std::string> Suggestions;
};

class TSpellCheckManager {
 public:
  TSpellCheckManager();
  ~TSpellCheckManager();
  TSpellCheckManager(const TSpellCheckManager&) = delete;
  TSpellCheckManager& operator=(const TSpellCheckManager&) = delete;

  // The installed system files, in order; they become unloaded systems.
  void SetSystemFiles(const std::vector<std::string>& files);
  std::vector<std::string> SystemFiles() const;
  void AddSystem(const std::string& fileName);
  void RemoveSystem(size_t index);
  const std::vector<std::unique_ptr<TSpellCheckSystem>>& Systems() const { return systems_; }

  bool HasSystemForLanguage(int32_t language);
  TSpellCheckSystem* GetSystemForLanguage(int32_t language, bool interactive);

  // The word at a position (the character before it counts, as the caret sees it).
  bool GetWordAt(TDocument& document, const TCaretPos& position, TTextSpan& span, bool& skip, int32_t& language);
  // Mode 2's range or nothing; the replacement text of mode 5 is not used.
  void RunCheck(TDocument& document, TSpellCheckMode mode, const TDocRange* range = nullptr);
  bool Running() const { return nesting_ > 0; }
  void CheckWordAtCaret(TDocument& document);
  // A suggestion taken from the context menu: one undo step.
  void ReplaceWord(TDocument& document, const TDocRange& word, const std::string& replacement);
  const TWordAtCaret& WordAtCaret() const { return wordAtCaret_; }

  void RecheckAllDocuments();
  void ResetSystems();
  // Into the open "SpellCheck" section: the systems' language flags, and the
  // installed systems once they were added to or removed from.
  void SaveSettings(TSettingsStorage& storage);

  // Background checking of one document.
  void RestartBackgroundSpellCheck(TDocument& document);
  void NoteWordAtCaret(TDocument& document);
  void RecheckNotedWord(TDocument& document);
  // The caret moved: the noted word is rechecked once the caret left it.
  void CaretMoved(TDocument& document);
  // One timer tick for the active document.
  void BackgroundStep(TDocument& document);
  // After a typed character: the area around the caret when it ends a word.
  void CheckAfterTyping(TDocument& document, bool endsWord);

  bool AutoCorrectAll = false;
  // Set by the spelling dialog when a single-word check is to go on over the
  // whole document; the command that started it reads and clears it.
  bool FullCheckRequested = false;
  int32_t UserDefaultLanguage = 1033;
  // Milliseconds of a monotonic clock; tests set their own.
  std::function<int64_t()> Clock;
  // Every open document, for rechecking them all.
  std::function<std::vector<TDocument*>()> OpenDocuments;
  TSpellCheckDialog* Dialog = nullptr;
  // The spelling settings' flags (the options' Flags).
  std::function<uint16_t()> Flags;
  // What the interactive check asks of the program around it; unset: nothing.
  // The check of the word at the caret alone runs (the command manager's flag).
  std::function<bool()> SingleWordCheck;
  // A frame command: header and footer editing (7200), the next header or footer (7401).
  std::function<void(int32_t)> ExecuteCommand;
  // The language for text without coding, asked of the user; false: cancelled.
  std::function<bool(int32_t&)> ChooseLanguage;

  // Painting and background passes ask no question while they run: a
  // system that fails meanwhile stays for a later attempt, and its question
  // waits in the message queue until the outermost quiet scope ends.
  class TQuietLookups {
   public:
    explicit TQuietLookups(TSpellCheckManager& manager);
    ~TQuietLookups();
    TQuietLookups(const TQuietLookups&) = delete;
    TQuietLookups& operator=(const TQuietLookups&) = delete;

   private:
    TSpellCheckManager& manager_;
    bool previous_;
  };

 private:
  struct TRun;
  // The languages of one paragraph's stretches between run records, looked
  // up once each while a pass runs: no format changes inside a stretch.
  struct TLanguageStretches {
    const TDocument* Document = nullptr;
    int32_t Paragraph = -1;
    bool Usable = false;             // no field marks, which move formats about
    std::vector<int32_t> Starts;     // the character each stretch begins with
    std::vector<int32_t> Languages;  // 0: not looked up yet
  };
  int32_t LanguageAt(TDocument& document, int32_t paragraph, int32_t offset);
  TLanguageStretches stretches_;
  // Per document (never dereferenced): the paragraphs that had marks when its pass began again.
  std::vector<std::pair<const TDocument*, std::vector<bool>>> markedAtRestart_;
  int quiet_ = 0;
  std::vector<std::string> queued_;
  std::vector<std::string> reported_;  // each failing system is told of once
  bool FindSpellWord(TDocument& document, const TCaretPos& position, int32_t language, TTextSpan& span);
  bool IsKnownCompound(TSpellCheckSystem& system, int32_t language, const std::string& text);
  void CheckRange(TRun& run, TDocRange range);
  TDocRange ExtendToWords(TDocument& document, TDocRange range);
  void RunInteractive(TRun& run, const TDocRange& text);
  void CheckHeadersAndFooters(TRun& run, bool startedInOne);
  void WordStep(TRun& run, TCaretPos& position, const TDocRange& range);
  int CheckWordInteractive(TRun& run, const std::string& text, int32_t language, const TDocRange& wordRange,
                           std::string& replacement, bool doubled, TSpellCheckSystem& system);
  void Replace(TRun& run, const TDocRange& wordRange, const std::string& replacement, TDocRange& range);

  std::vector<std::unique_ptr<TSpellCheckSystem>> systems_;
  bool systemsChanged_ = false;
  TWordAtCaret wordAtCaret_;
  int nesting_ = 0;
};

TSpellCheckManager& GetSpellCheckManager();
// The program's manager (not owned); null: one made on first use.
void InstallSpellCheckManager(TSpellCheckManager* manager);

// The marks' word services over the manager.
class TManagerSpellMarkServices final : public TSpellMarkServices {
 public:
  explicit TManagerSpellMarkServices(TSpellCheckManager& manager) : manager_(manager) {}
  TSpellWord GetWordAt(const TParagraph& paragraph, int32_t position) override;
  bool HasSystemForLanguage(int32_t language) override;
  bool GetSystemForLanguage(int32_t language) override;
  bool IsCachedMisspelling(int32_t language, std::string_view word) override;
  bool IsDoubledWord(std::string_view previous, std::string_view word) override;
  int32_t EngineCheckWord(int32_t language, std::string_view text) override;
  bool IsNumberingLabel(const TParagraph& paragraph, int32_t start, int32_t length) override;

 private:
  TSpellCheckManager& manager_;
};

}  // namespace tavelmir
