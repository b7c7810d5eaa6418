#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "language/HyphenationFile.h"
#include "language/HyphenationPoints.h"

// Where a word may be hyphenated: the user's own hyphenated words first, then
// the dictionary of the data file, then the rules with the file's patterns.

namespace tavelmir {

class TFile;
class TSettingsStorage;

// One language's data, loaded on its first request and kept for the run.
class TLanguageHyphData {
 public:
  TLanguageHyphData(int32_t language, THyphenationBlock block, bool hasData);

  // Points of the word (any case), ascending, each in 1 .. length - 1. A
  // language without data gives only what the user's words say.
  void GetHyphenPoints(std::string_view word, std::vector<int32_t>& points) const;

  // Replaces the user's words with hyphenated forms (one each); the plain
  // words are sorted, the forms follow their order.
  void SetUserWords(const std::vector<std::string>& hyphenated);
  // The user's words from the settings' long string ("||" between lines).
  void ReadUserWords(TSettingsStorage& storage);
  void WriteUserWords(TSettingsStorage& storage) const;

  const int32_t Language;
  const bool HasData;
  std::vector<std::string> Patterns;
  std::vector<THyphenationWord> Words;        // sorted
  std::vector<std::string> UserWords;         // sorted, lower case, without hyphens
  std::vector<std::string> UserHyphenated;    // in the order of UserWords
  bool Changed = false;
};

// What the manager needs from the program: the data file, the settings the
// user's words are read from (null: none) and the name of a language.
struct THyphenationSources {
  std::string FileName;
  std::function<std::unique_ptr<TSettingsStorage>()> ReadSettings;
  std::function<std::string(int32_t language)> LanguageName;
};

// Opens the data file once, keeps its index and each language asked for.
class THyphManager {
 public:
  explicit THyphManager(THyphenationSources sources);
  ~THyphManager();
  THyphManager(const THyphManager&) = delete;
  THyphManager& operator=(const THyphManager&) = delete;

  // Never fails: a language the file lacks, or whose block is corrupt, gets
  // an entry without data (reported once).
  TLanguageHyphData& GetLanguageData(int32_t languageId);
  // Writes the user's words of every changed language, or of every loaded one when exporting.
  void SaveSettings(TSettingsStorage& storage, bool exporting = false);
  bool FileOpen() const { return fileOpen_; }

 private:
  void Open();
  void ReportCorrupt();
  void ReportUnsupported(int32_t language);
  THyphenationBlock LoadBlock(const THyphenationIndexEntry& entry);

  THyphenationSources sources_;
  // Open for the run: others may read the file meanwhile but not change it.
  std::unique_ptr<TFile> file_;
  std::vector<THyphenationIndexEntry> index_;
  std::vector<std::unique_ptr<TLanguageHyphData>> languages_;
  bool fileOpen_ = false;
};

// The process-wide manager over the configured sources, made on first use.
THyphManager& GetHyphManager();
// Sets the sources and frees the manager, so the next request reopens.
void ConfigureHyphenation(THyphenationSources sources);
void FreeHyphManager();
// The manager was made (a word or a dialog asked for it) and not freed since.
bool HyphManagerCreated();

// The hyphenator the line builder and manual hyphenation ask.
class TDataHyphenator final : public THyphenator {
 public:
  void GetHyphenPoints(int32_t language, std::string_view word, std::vector<int32_t>& points) override;
};

}  // namespace tavelmir
