#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tavelmir {

class TBitmap;
class TCanvas;
struct TRect;

// Language ids: primary language in the low 10 bits, sublanguage above.
inline constexpr int32_t kNeutralLanguage = 1024;

// The character set of a language's code page, without the system's fallback
// (ANSI for one the locale data does not know).
int32_t LanguageCharsetOf(int32_t language);

// Where the language history is kept: one settings section's integers.
class TLanguageHistoryStore {
 public:
  virtual ~TLanguageHistoryStore() = default;
  virtual int32_t ReadInteger(const std::string& key, int32_t min, int32_t max, int32_t defaultValue) = 0;
  virtual void WriteInteger(const std::string& key, int32_t value) = 0;
};

// Every language the locale data names, by name, and the recently used ones.
class TLanguageManager {
 public:
  static constexpr int32_t kHistoryLimit = 8;
  static constexpr const char* kHistorySection = "LangHistory";

  explicit TLanguageManager(int32_t defaultLanguage = 1033);

  std::string GetLanguageName(int32_t id) const;
  int32_t LanguageForCharset(int32_t charset, int32_t preferred) const;
  void AddToHistory(int32_t id);
  // `spellLanguages`: the languages of the loaded spell-check systems, in the
  // manager's order; they seed a history that was never stored.
  void LoadHistory(TLanguageHistoryStore& section, const std::vector<int32_t>& spellLanguages);
  void SaveHistory(TLanguageHistoryStore& section) const;
  // Over (language id, count) pairs 0..lastIndex: the first with the id and a
  // positive count; -1 when none.
  static int32_t FindInLanguageTable(const std::pair<int32_t, int32_t>* table, int32_t lastIndex, int32_t id);

  // Owner-draws a language list item: fills rect with the canvas's back
  // colour; `spellMark` (the spell-check button's image, given when a
  // spell-check system exists for the language) at left + 3, centred, its
  // bottom-left pixel transparent, moving the name right by its width + 3;
  // the name centred vertically; with `separator` two lines in the text
  // colour at rows bottom - 3 and bottom - 1, under the recently used languages.
  void DrawLanguageItem(int32_t id, TCanvas& canvas, bool separator, const TRect& rect,
                        const TBitmap* spellMark = nullptr) const;

  int32_t DefaultLanguage() const { return defaultLanguage_; }

  std::vector<std::pair<std::string, int32_t>> Languages;  // sorted by name
  std::vector<int32_t> History;                            // most recent first

 private:
  int32_t defaultLanguage_;
};

// The instance, made on first use.
TLanguageManager& GetLanguageManager();

}  // namespace tavelmir
