// What the setup installs where: the components, the install modes, the
// plan of queued files, the sizes shown, the install log and the hand-over
// to the installed program. Paths below the prefix use "/".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "setup/core/SetupPayload.h"

namespace tavelmir {

// The folder below the prefix that holds the program and its data.
inline constexpr const char* kInstallFolder = "lib/tavelmir/";
inline constexpr const char* kInstallLogName = "Install.log";
inline constexpr const char* kLicenseName = "lib/tavelmir/License.txt";
inline constexpr const char* kProgramName = "lib/tavelmir/Tavelmir";
inline constexpr const char* kSetupTitle = "Tavelmir Marivane 1.5 - Setup";
inline constexpr int kComponentCount = 8;

// A, the program, is always installed.
struct TSetupComponent {
  char Code;
  const char* Name;
  // Payload names; one ending in "/" stands for every file below it.
  std::vector<const char*> Files;
};
const std::vector<TSetupComponent>& SetupComponents();

// Whether a payload file dated `payloadDos` goes to a target (DOS date-times).
enum class TInstallMode : uint8_t { IfMissing = 0, IfOlder = 1, IfDifferent = 2, IfPresent = 3, Always = 4 };
bool ModeAccepts(TInstallMode mode, bool targetExists, uint32_t targetDos, uint32_t payloadDos);

// Rounded up to whole clusters.
int64_t RoundToClusters(int64_t size, int64_t cluster);
// Size text of the wizard: MB from 16,777,215 bytes (no decimals from 100 MB),
// whole MB below when exact, else KB; blanks between thousands.
std::string FormatDiskSize(int64_t bytes, char decimalSeparator = '.');
// Bytes a component takes on a drive of that cluster size.
int64_t ComponentSize(const std::vector<TPayloadEntry>& entries, const TSetupComponent& component, int64_t cluster);

// The log the uninstaller works through backwards: "Made Dir: " and
// "File Copy: " lines, recorded only while not suspended.
class TInstallLog {
 public:
  // Appends to what the file holds (a reinstall), errors ignored.
  void Load(const std::string& fileName);
  void Add(const std::string& line);
  void Suspend() { ++suspended_; }
  void Resume() { --suspended_; }
  bool Recording() const { return suspended_ == 0; }
  // Replaces the file; false when it cannot be written.
  bool Save(const std::string& fileName) const;
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  int suspended_ = 0;
};

struct TFileToInstall {
  const TPayloadEntry* Entry = nullptr;
  std::string Target;  // below the prefix
  bool Logged = true;
};

// The queued files of each chosen component (A always), the modes deciding
// against what the prefix holds; `targetDos` gives an existing target's
// DOS date-time, false when it does not exist.
using TTargetDate = std::function<bool(const std::string& target, uint32_t& dos)>;
std::vector<std::vector<TFileToInstall>> PlanInstall(const std::vector<TPayloadEntry>& entries, uint8_t components,
                                                      const TTargetDate& targetDos);
// The same from the files of the prefix.
TTargetDate TargetDatesIn(const std::string& prefix);

// The arguments the installed program is started with once after the
// install (associations, spell-check systems); empty: not started.
// associations: bit 0 RTF, bit 1 encrypted documents, bit 2 Word;
// systemFiles: the spell-check systems installed in this run, of which an
// Australian one goes only to users of Australian English.
std::vector<std::string> HandOverArguments(uint8_t associations, const std::vector<std::string>& systemFiles,
                                           uint32_t userLanguage);
// The spell-check system files of a plan, as paths below `prefix`.
std::vector<std::string> PlannedSpellCheckSystems(const std::vector<std::vector<TFileToInstall>>& plan,
                                                  const std::string& prefix);
// The user's language identifier from the locale variables (LC_ALL,
// LC_MESSAGES, LANG): "fr_CA.UTF-8" is 0x0C0C; 0x0409 when none fits.
uint32_t UserLanguageFromLocale();

}  // namespace tavelmir
