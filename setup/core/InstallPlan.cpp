/*
 * Decides which payload entries go onto the disk, and supplies the sizes, log and start arguments
 * around that. PlanInstall runs the entries through a fixed rule table, drops those whose install
 * mode refuses the file already in place, and returns one list per component. The component number
 * ties this together: it is the bit in the choice mask, the row in SetupComponents and the index
 * in the plan. PlannedSpellCheckSystems picks spelling files out of a finished plan, and
 * HandOverArguments turns such paths into program arguments.
 */
#include "setup/core/InstallPlan.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "foundation/text/DateTime.h"
#include "foundation/text/TextRoutines.h"
#include "platform/Files.h"

namespace tavelmir {

namespace {

// The size test must come first, or the unsigned subtraction would wrap for a text shorter than
// the ending.
bool EndsWithNoCase(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && SameTextAscii(std::string_view(text).substr(text.size() - end.size()), end);
}

// One row of the plan: payload names (a "/" ending selects the folder),
// the install mode, and whether the files go into the log.
struct TPlanRule {
  int Component;
  std::function<bool(const std::string&)> Selects;
  TInstallMode Mode;
  bool Logged;
};

// The user's own dictionary is made empty once and is then the user's.
bool IsUserDictionary(const std::string& name) {
  const size_t slash = name.rfind('/');
  return EndsWithNoCase(name, ".tlx") || StartsWithNoCase(name.substr(slash == std::string::npos ? 0 : slash + 1), "userdic");
}

const std::vector<TPlanRule>& PlanRules() {
  static const std::vector<TPlanRule> rules = [] {
    const std::string folder = kInstallFolder;
    auto under = [folder](const std::string& sub) {
      // Captured by value, because the rules live on after folder and sub are gone.
      return [p = folder + sub](const std::string& name) { return StartsWithNoCase(name, p); };
    };
    auto named = [folder](std::vector<std::string> names) {
      return [folder, names](const std::string& name) {
        for (const std::string& n : names)
          if (SameTextAscii(name, folder + n)) return true;
        return false;
      };
    };
    const std::string spell = folder + "SpellCheck/";
    return std::vector<TPlanRule>{
        {0, named({"Tavelmir", "License.txt", "tavelmir.xpm"}), TInstallMode::IfDifferent, true},
        {1, under("help/"), TInstallMode::IfDifferent, true},
        {2, [spell](const std::string& n) { return StartsWithNoCase(n, spell) && EndsWithNoCase(n, ".qsc"); },
         TInstallMode::IfMissing, true},
        {2, [spell](const std::string& n) { return StartsWithNoCase(n, spell) && IsUserDictionary(n); },
         TInstallMode::IfMissing, false},
        {2,
         [spell](const std::string& n) {
           // Leaves out what the two rules above take; PlanInstall tries each rule separately, so
           // an overlap would plan a file twice.
           return StartsWithNoCase(n, spell) && !EndsWithNoCase(n, ".qsc") && !IsUserDictionary(n);
         },
         TInstallMode::IfDifferent, true},
        {3, named({"Hyphenation.dat", "Hyphenation.txt"}), TInstallMode::IfDifferent, true},
        {4, under("Templates/"), TInstallMode::IfMissing, false},
        {5, under("Samples/"), TInstallMode::IfDifferent, true},
        {6, under("Clip Library/"), TInstallMode::IfMissing, false},
        {7, named({"Standard.qsn"}), TInstallMode::IfDifferent, true},
        {7, named({"Tavelmir.qsd"}), TInstallMode::IfMissing, false},
    };
  }();
  return rules;
}

}  // namespace

const std::vector<TSetupComponent>& SetupComponents() {
  static const std::vector<TSetupComponent> components{
      {'A', "Tavelmir Word Processor", {"lib/tavelmir/Tavelmir", "lib/tavelmir/License.txt", "lib/tavelmir/tavelmir.xpm"}},
      {'B', "Tavelmir Help", {"lib/tavelmir/help/"}},
      {'C', "English Spellcheckers", {"lib/tavelmir/SpellCheck/"}},
      {'D', "Hyphenation Module", {"lib/tavelmir/Hyphenation.dat", "lib/tavelmir/Hyphenation.txt"}},
      {'E', "Document Templates", {"lib/tavelmir/Templates/"}},
      {'F', "Sample Letters & Documents", {"lib/tavelmir/Samples/"}},
      {'G', "Clip Library", {"lib/tavelmir/Clip Library/"}},
      {'H', "Standard Sound Scheme", {"lib/tavelmir/Standard.qsn", "lib/tavelmir/Tavelmir.qsd"}},
  };
  return components;
}

// IfDifferent also replaces a newer file, while IfOlder leaves it. targetDos counts only when the
// file exists.
bool ModeAccepts(TInstallMode mode, bool targetExists, uint32_t targetDos, uint32_t payloadDos) {
  switch (mode) {
    case TInstallMode::IfMissing: return !targetExists;
    case TInstallMode::IfOlder: return !targetExists || targetDos < payloadDos;
    case TInstallMode::IfDifferent: return !targetExists || targetDos != payloadDos;
    case TInstallMode::IfPresent: return targetExists;
    case TInstallMode::Always: return true;
  }
  return false;
}

// Rounds up to whole clusters: 4097 bytes with a cluster of 4096 give (4097 + 4095) / 4096 = 2
// clusters, so 8192 bytes. A cluster of zero or less leaves the size as it is, which also avoids
// dividing by zero.
int64_t RoundToClusters(int64_t size, int64_t cluster) {
  if (cluster <= 0) return size;
  return (size + cluster - 1) / cluster * cluster;
}

std::string FormatDiskSize(int64_t bytes, char decimalSeparator) {
  auto grouped = [](int64_t whole) {
    std::string digits = std::to_string(whole);
    // Works from the right, so the remaining positions do not shift: 1234567 gets a space at 4,
    // then at 1, giving 1 234 567.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), " ");
    return digits;
  };
  constexpr int64_t kMB = 1048576;
  // One byte short of 16 MB already counts here and rounds to 16.00 MB.
  if (bytes >= 16777215) {
    // Hundredths of a megabyte, rounded half up.
    if (bytes >= 100 * kMB) return grouped((bytes + kMB / 2) / kMB) + " MB";
    const int64_t hundredths = (bytes * 100 + kMB / 2) / kMB;
    std::string fraction = std::to_string(hundredths % 100);
    if (fraction.size() < 2) fraction.insert(0, "0");
    return grouped(hundredths / 100) + decimalSeparator + fraction + " MB";
  }
  // Smaller sizes stay in MB only when exact, zero included; the rest round to KB, so 1500000
  // bytes show as 1 465 KB.
  if (bytes % kMB == 0) return grouped(bytes / kMB) + " MB";
  return grouped((bytes + 512) / 1024) + " KB";
}

int64_t ComponentSize(const std::vector<TPayloadEntry>& entries, const TSetupComponent& component, int64_t cluster) {
  int64_t total = 0;
  for (const std::string file : component.Files) {
    if (!file.empty() && file.back() == '/') {
      for (const TPayloadEntry& entry : entries)
        if (StartsWithNoCase(entry.Name, file)) total += RoundToClusters(entry.Size, cluster);
      continue;
    }
    // Searched from the back, so among entries of the same name only the last is counted.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
      if (SameTextAscii(it->Name, file)) {
        total += RoundToClusters(it->Size, cluster);
        break;
      }
  }
  return total;
}

// Appends to the lines already held, even while recording is suspended. Empty lines and the CR
// that Save writes are dropped, and a file that cannot be opened adds nothing.
void TInstallLog::Load(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines_.push_back(line);
  }
}

void TInstallLog::Add(const std::string& line) {
  if (Recording()) lines_.push_back(line);
}

// Writes a side file first and then renames it, so a failed write leaves the old log untouched.
bool TInstallLog::Save(const std::string& fileName) const {
  const std::string temporary = fileName + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines_) out << line << "\r\n";
    out.flush();
    if (!out) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  return std::rename(temporary.c_str(), fileName.c_str()) == 0;
}

// The plan points into entries, so that vector must outlive it unchanged. A mask of 4 selects
// components 0 and 2, because the program's bit is always added; components not chosen keep an
// empty list, so an index is still a component number.
std::vector<std::vector<TFileToInstall>> PlanInstall(const std::vector<TPayloadEntry>& entries, uint8_t components,
                                                      const TTargetDate& targetDos) {
  std::vector<std::vector<TFileToInstall>> plan(kComponentCount);
  components |= 1;  // the program itself
  for (const TPlanRule& rule : PlanRules()) {
    if (!(components & (1u << rule.Component))) continue;
    for (const TPayloadEntry& entry : entries) {
      if (!rule.Selects(entry.Name)) continue;
      uint32_t dos = 0;
      const bool exists = targetDos && targetDos(entry.Name, dos);
      if (!ModeAccepts(rule.Mode, exists, dos, DosDateTimeOf(entry.Date))) continue;
      plan[static_cast<size_t>(rule.Component)].push_back({&entry, entry.Name, rule.Logged});
    }
  }
  return plan;
}

// The file time goes through the same DOS packing as the payload date, so the two-second steps of
// that format do not make equal dates differ.
TTargetDate TargetDatesIn(const std::string& prefix) {
  return [prefix](const std::string& target, uint32_t& dos) {
    const std::optional<TFileInfo> info = FileSystem().Stat(prefix + "/" + target);
    if (!info) return false;
    dos = DosDateTimeOf(LocalDateTimeOf(info->Modified));
    return true;
  };
}

std::vector<std::string> HandOverArguments(uint8_t associations, const std::vector<std::string>& systemFiles,
                                           uint32_t userLanguage) {
  std::vector<std::string> args;
  std::string types;
  if (associations & 1) types += "rtf";
  if (associations & 2) types += "_cod";
  if (associations & 4) types += "_doc";
  // Associations 5 sets the first and third bits and gives "-assoc" with "rtf_doc"; with 0 the
  // switch is left out.
  if (!types.empty()) args = {"-assoc", types};
  std::string systems;
  for (const std::string& file : systemFiles) {
    const size_t slash = file.rfind('/');
    const std::string name = file.substr(slash == std::string::npos ? 0 : slash + 1);
    bool australian = false;
    // Slides a window of 10 letters, the length of the word, over the file name; a shorter name
    // never enters the loop.
    for (size_t i = 0; i + 10 <= name.size() && !australian; ++i)
      australian = SameTextAscii(std::string_view(name).substr(i, 10), "Australian");
    // The whole identifier: Canadian French shares Australian English's sub-language.
    if (australian && userLanguage != 0x0C09) continue;
    systems += (systems.empty() ? "" : ";") + file;
  }
  if (!systems.empty()) {
    args.push_back("-iscs");
    args.push_back(systems);
  }
  return args;
}

// prefix must end in a slash. A plan from PlanInstall lacks the .qsc files already on disk, as
// their mode is IfMissing, so those are not returned.
std::vector<std::string> PlannedSpellCheckSystems(const std::vector<std::vector<TFileToInstall>>& plan,
                                                  const std::string& prefix) {
  std::vector<std::string> files;
  for (const auto& list : plan)
    for (const TFileToInstall& file : list)
      if (EndsWithNoCase(file.Target, ".qsc")) files.push_back(prefix + file.Target);
  return files;
}

uint32_t UserLanguageFromLocale() {
  static const struct {
    const char* Locale;
    uint32_t Language;
  } kLocales[] = {
      {"en_US", 0x0409}, {"en_GB", 0x0809}, {"en_AU", 0x0C09}, {"en_CA", 0x1009}, {"en_NZ", 0x1409},
      {"en_IE", 0x1809}, {"fr_FR", 0x040C}, {"fr_BE", 0x080C}, {"fr_CA", 0x0C0C}, {"fr_CH", 0x100C},
      {"de_DE", 0x0407}, {"de_AT", 0x0C07}, {"de_CH", 0x0807}, {"es_ES", 0x0C0A}, {"it_IT", 0x0410},
      {"nl_NL", 0x0413}, {"pt_BR", 0x0416}, {"pt_PT", 0x0816},
  };
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    const std::string locale(value);
    // Only the first five characters count, so de_DE.UTF-8 matches de_DE.
    for (const auto& row : kLocales)
      if (locale.compare(0, 5, row.Locale) == 0) return row.Language;
    // The first non-empty variable decides even when its locale is not in the table: LC_ALL=C with
    // LANG=de_DE gives 0x0409.
    break;
  }
  return 0x0409;
}

}  // namespace tavelmir
