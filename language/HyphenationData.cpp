/*
 * Finds the places where a word may be broken, from the user's own words, a word list and
 * patterns, and keeps one data set per primary language. The manager reads the module file's index
 * when it is made; a language's block is unpacked and its user words are read when that language
 * is first requested. Failures become messages, and a language without data still gets a set, so
 * that it is not looked up and reported again. The manager is made on first use and dropped when
 * its sources change.
 */
#include "language/HyphenationData.h"

#include <algorithm>
#include <optional>

#include "foundation/services/MessageBox.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/settings/SettingsStorage.h"
#include "language/HyphenationRules.h"
#include "platform/Files.h"

namespace tavelmir {

namespace {

constexpr uint8_t kNotInstalledMessage = 26;
constexpr uint8_t kUnsupportedMessage = 27;

// Every '-' goes, so "co-op" is looked up as "coop".
std::string WithoutHyphens(std::string_view hyphenated) {
  std::string plain;
  for (char ch : hyphenated)
    if (ch != '-') plain += ch;
  return plain;
}

// Lines of the settings' text, where "||" stands for a line break.
std::vector<std::string> SettingsLines(const std::string& text) {
  // Empty lines are skipped: "a-b||||c-d" gives "a-b" and "c-d", and a closing "||" adds nothing.
  // The last line may lack its "||".
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("||", start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace

// The lookup is a binary search with a lower-case key, so the words are lowered first and sorted
// afterwards.
TLanguageHyphData::TLanguageHyphData(int32_t language, THyphenationBlock block, bool hasData)
    : Language(language), HasData(hasData), Patterns(std::move(block.Patterns)), Words(std::move(block.Words)) {
  for (THyphenationWord& w : Words) w.Word = HyphenationLowerCase(w.Word, language);
  std::stable_sort(Words.begin(), Words.end(), [](const auto& a, const auto& b) { return a.Word < b.Word; });
}

// The user's form of a word wins over the word list, and the list over the patterns. User words
// work even for a language without data; any other word then gets no points.
void TLanguageHyphData::GetHyphenPoints(std::string_view word, std::vector<int32_t>& points) const {
  points.clear();
  const std::string w = HyphenationLowerCase(word, Language);
  const auto user = std::lower_bound(UserWords.begin(), UserWords.end(), w);
  if (user != UserWords.end() && *user == w) {
    // UserWords and UserHyphenated run in parallel, so a position in the first is valid in the
    // second.
    HyphensToPoints(UserHyphenated[static_cast<size_t>(user - UserWords.begin())], points);
  } else if (HasData) {
    const auto found = std::lower_bound(Words.begin(), Words.end(), w,
                                        [](const THyphenationWord& entry, const std::string& key) { return entry.Word < key; });
    if (found != Words.end() && found->Word == w)
      MaskToPoints(found->Mask, points);
    else
      HyphensToPoints(HyphenateByRules(w, Language, Patterns), points);
  }
  // Patterns loaded from elsewhere may give the word's ends: never a break there.
  NormalizeHyphenPoints(points, static_cast<int32_t>(w.size()));
}

// Sorts the bare words together with their line numbers, so that both lists end up in the same
// order. The stable sort keeps equal words in the order given: of "ta-ble" and "tab-le" the first
// stays. The argument must not be UserHyphenated itself, which is cleared before the lines are
// copied. Changed is not touched here, although SaveSettings goes by it.
void TLanguageHyphData::SetUserWords(const std::vector<std::string>& hyphenated) {
  std::vector<std::pair<std::string, size_t>> order;
  for (size_t i = 0; i < hyphenated.size(); ++i)
    order.emplace_back(HyphenationLowerCase(WithoutHyphens(hyphenated[i]), Language), i);
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  UserWords.clear();
  UserHyphenated.clear();
  for (const auto& [plain, line] : order) {
    // A word given twice keeps its first form.
    if (!UserWords.empty() && UserWords.back() == plain) continue;
    UserWords.push_back(plain);
    UserHyphenated.push_back(hyphenated[line]);
  }
}

// Adds to the prefix the storage came with, whereas WriteUserWords sets the whole prefix; both put
// the old one back. A missing entry reads as empty text and leaves the language without user
// words.
void TLanguageHyphData::ReadUserWords(TSettingsStorage& storage) {
  const std::string prefix = storage.KeyPrefix;
  storage.KeyPrefix += "Hyphenation\\";
  const std::string text = storage.ReadLongString(std::to_string(Language), "");
  storage.KeyPrefix = prefix;
  SetUserWords(SettingsLines(text));
}

// An empty list is written as empty text, which replaces words saved earlier.
void TLanguageHyphData::WriteUserWords(TSettingsStorage& storage) const {
  const std::string prefix = storage.KeyPrefix;
  storage.KeyPrefix = std::string(kOptionsKeyPrefix) + "Hyphenation\\";
  std::string text;
  for (const std::string& line : UserHyphenated) text += line + "||";
  storage.WriteLongString(std::to_string(Language), text);
  storage.KeyPrefix = prefix;
}

THyphManager::THyphManager(THyphenationSources sources) : sources_(std::move(sources)) { Open(); }

THyphManager::~THyphManager() = default;

namespace {

// count bytes at offset, all of them or an error of the data.
std::string ReadExactly(TFile& file, int64_t offset, int64_t count) {
  // The count must not be negative and must fit in 32 bits, as it is cast both ways below.
  std::string bytes(static_cast<size_t>(count), '\0');
  if (count > 0 && file.ReadAt(offset, bytes.data(), static_cast<int32_t>(count)) != count)
    throw EHyphenationData("the file is cut short");
  return bytes;
}

}  // namespace

// fileOpen_ is set last, once the index has been parsed. After any failure it stays false, and the
// manager goes on with user words alone.
void THyphManager::Open() {
  const std::string& path = sources_.FileName;
  const std::optional<TFileInfo> info = path.empty() ? std::nullopt : FileSystem().Stat(path);
  if (!info || !info->IsRegular) {
    QueueMessageBox("The Tavelmir hyphenation module is not installed. Please use the setup of Tavelmir to install the "
                    "hyphenation module.",
                    mkInformation, kMsgOK, kNotInstalledMessage);
    return;
  }
  std::string magic;
  try {
    file_ = FileSystem().OpenExisting(path, TFileAccess::Read, TFileShare::ShareRead);
    magic = ReadExactly(*file_, 0, 4);
  } catch (const std::exception&) {
    file_.reset();
    ShowError("Cannot open file \"" + path + "\"");
    return;
  }
  try {
    if (!std::equal(magic.begin(), magic.end(), reinterpret_cast<const char*>(kHyphenationMagic)))
      throw EHyphenationData("wrong magic number");
    // The index lies at the end of the file and its size is derived from the last four bytes: in a
    // file of 1000 bytes with an index of 100, reading starts at 900. The magic number was read
    // before, so size - 4 cannot be negative.
    const int64_t size = file_->Size();
    const int64_t tailSize = HyphenationIndexBytes(ReadExactly(*file_, size - 4, 4), size);
    index_ = ParseHyphenationIndex(ReadExactly(*file_, size - tailSize, tailSize), size);
    fileOpen_ = true;
  } catch (const EHyphenationData&) {
    ReportCorrupt();
  } catch (const EFileError&) {
    ShowError("Cannot open file \"" + path + "\"");
  }
}

void THyphManager::ReportCorrupt() {
  ShowInformation("The current Tavelmir hyphenation module (\"" + sources_.FileName +
                  "\") is of a wrong version, or is corrupted. Please use the setup of Tavelmir to re-install the "
                  "hyphenation module.");
}

void THyphManager::ReportUnsupported(int32_t language) {
  // When the file did not open, Open has already shown a message.
  if (!fileOpen_) return;
  const std::string name = sources_.LanguageName ? sources_.LanguageName(language) : std::to_string(language);
  QueueMessageBox("Sorry but the Tavelmir hyphenation module currently does not support the \"" + name + "\" language.",
                  mkInformation, kMsgOK, kUnsupportedMessage);
}

THyphenationBlock THyphManager::LoadBlock(const THyphenationIndexEntry& entry) {
  // The size is checked before ReadExactly allocates a buffer of that length.
  if (entry.Size > kMaxHyphenationStream) throw EHyphenationData("the language block is too large");
  std::string packed;
  try {
    packed = ReadExactly(*file_, entry.Offset, entry.Size);
  } catch (const EFileError&) {
    // GetLanguageData catches just the data error, so a failed read is turned into one.
    throw EHyphenationData("the language block cannot be read");
  }
  return DecodeHyphenationBlock(InflateHyphenationStream(packed));
}

// The low ten bits are the primary language, so 0x0409 and 0x0809 both use set 9. The reference
// stays valid while other sets are added, because each set is held by its own pointer, but not
// beyond the manager's life.
TLanguageHyphData& THyphManager::GetLanguageData(int32_t languageId) {
  const int32_t key = languageId & 0x3FF;
  for (auto it = languages_.rbegin(); it != languages_.rend(); ++it)
    if ((*it)->Language == key) return **it;
  THyphenationBlock block;
  bool hasData = false;
  bool supported = false;
  if (fileOpen_) {
    const auto record = std::find_if(index_.begin(), index_.end(), [&](const auto& e) { return e.Language == key; });
    if (record != index_.end() && record->Size > 0) {
      // Set before loading, so that a damaged block is reported as damaged and not also as an
      // unsupported language.
      supported = true;
      // A block that does not read is reported once; the language then stays
      // without data for the run instead of failing every line again.
      try {
        block = LoadBlock(*record);
        hasData = true;
      } catch (const EHyphenationData&) {
        block = {};
        ReportCorrupt();
      }
    }
  }
  // The set is stored even when it is empty; later requests find it above, without another
  // message.
  auto& data = *languages_.emplace_back(std::make_unique<TLanguageHyphData>(key, std::move(block), hasData));
  if (!supported) ReportUnsupported(key);
  if (sources_.ReadSettings)
    if (std::unique_ptr<TSettingsStorage> storage = sources_.ReadSettings()) data.ReadUserWords(*storage);
  return data;
}

// Normally just the changed sets are written. An export first loads the languages that have a
// section in the settings, with message boxes suppressed because some may lack hyphenation data,
// and then writes every set.
void THyphManager::SaveSettings(TSettingsStorage& storage, bool exporting) {
  if (exporting && sources_.ReadSettings) {
    // Every language with words of its own is written, used in this run or not.
    if (std::unique_ptr<TSettingsStorage> reading = sources_.ReadSettings()) {
      TSuppressMessageBoxes quiet;
      reading->KeyPrefix = std::string(kOptionsKeyPrefix) + "Hyphenation\\";
      for (int32_t n = 0; n <= 54; ++n)
        if (reading->SectionExists(std::to_string(n))) GetLanguageData(n);
    }
  }
  for (auto it = languages_.rbegin(); it != languages_.rend(); ++it)
    if ((*it)->Changed || exporting) (*it)->WriteUserWords(storage);
}

namespace {

// A static inside the function exists as soon as it is first needed, even if that happens while
// other statics are still being set up.
std::unique_ptr<THyphManager>& Manager() {
  static std::unique_ptr<THyphManager> manager;
  return manager;
}

// Where the data and the user's words come from; a change (a test's reset
// too) drops the manager made over the old sources.
TServiceValue<THyphenationSources>& SourcesSlot() {
  static TServiceValue<THyphenationSources> slot(
      "hyphenation-sources", TServiceDefault::StandIn, [](const THyphenationSources&) { Manager().reset(); },
      [](const THyphenationSources& sources) { return sources.FileName.empty(); });
  return slot;
}
// Creates the slot at program start instead of on its first use.
[[maybe_unused]] const bool registered = (SourcesSlot(), true);

}  // namespace

// Making the manager opens the module file and may show a message.
THyphManager& GetHyphManager() {
  if (!Manager()) Manager() = std::make_unique<THyphManager>(SourcesSlot().Get());
  return *Manager();
}

void ConfigureHyphenation(THyphenationSources sources) { SourcesSlot().Install(std::move(sources)); }

// User words not saved by then are lost; the next GetHyphManager reads everything anew.
void FreeHyphManager() { Manager().reset(); }

// Asks without creating the manager, which GetHyphManager would do.
bool HyphManagerCreated() { return Manager() != nullptr; }

void TDataHyphenator::GetHyphenPoints(int32_t language, std::string_view word, std::vector<int32_t>& points) {
  GetHyphManager().GetLanguageData(language).GetHyphenPoints(word, points);
}

}  // namespace tavelmir
