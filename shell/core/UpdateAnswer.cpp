/*
 * Turns the ini text of an update server into a TUpdateAnswer and judges the addresses in it,
 * working only on the strings it is given. ParseUpdateAnswer walks the numbered sections in rising
 * order, collects those newer than the running version, and looks at the installer path last. A
 * refusal is reported in Error, with whatever was gathered before it left in place, so a caller
 * must read Error before the other fields.
 */
#include "shell/core/UpdateAnswer.h"

#include <algorithm>
#include <cctype>

#include "foundation/services/MessageBox.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/OptionsEnvironment.h"
#include "foundation/text/DateTime.h"

namespace tavelmir {

namespace {

bool HasControlCharacter(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

// `prefix` must be lower case: only the characters of `text` are lowered before the comparison.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  for (size_t i = 0; prefix[i] != '\0'; ++i)
    if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// Digits and dots, as the server writes versions.
bool IsVersionText(const std::string& text) {
  if (text.empty() || text.size() > 32) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

// "||" breaks the line; other control characters are dropped.
std::string DetailsText(const std::string& text) {
  std::string out = ExpandLineBreaks(text);
  std::erase_if(out, [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t'; });
  return out;
}

// Cut at `length` bytes without splitting a UTF-8 sequence.
void CutDetails(std::string& text, size_t length) {
  // text[length] is the first byte dropped; while it is a continuation byte the cut moves back to
  // the start of its character. With length 5 and "abcd€" (7 bytes), byte 5 is a continuation and
  // byte 4 the lead, so "abcd" remains. The " ..." comes on top of `length`.
  if (text.size() <= length) return;
  while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  text.resize(length);
  text += " ...";
}

}  // namespace

const char* UpdateKindName(int32_t kind) {
  static const char* const kNames[] = {"major version", "minor version", "minor release", "build"};
  return kNames[std::clamp(kind, 0, 3)];
}

TUpdateAnswer ParseUpdateAnswer(const std::string& text, const std::string& runningVersion,
                                const std::function<std::string(int32_t, int32_t, int32_t)>& formatDate) {
  TUpdateAnswer answer;
  TIniFile ini("", false);
  ini.LoadFromText(text);
  ini.OpenSection("General");
  const int32_t count = ini.ReadInteger("Update_Count", 0, INT32_MAX, 0);
  const std::string installer = ini.ReadString("Update_URL", std::string());
  const std::string details = ini.ReadString("Details_URL", std::string());
  const int32_t running = VersionToNumber(runningVersion);
  bool newer = false;
  for (int32_t n = 1; n <= count; ++n) {
    const std::string section = "Update_" + std::to_string(n);
    // The count is the server's word; the sections there are the answer.
    if (!ini.SectionExists(section)) break;
    ini.OpenSection(section);
    // A section without a version counts as the running one, so it cannot start the newer part by
    // itself.
    const std::string version = ini.ReadString("Version", runningVersion);
    if (!IsVersionText(version)) {
      answer.Error = "The update server's answer names an invalid version.";
      return answer;
    }
    // Once one section is newer, every later one is too.
    newer = newer || VersionToNumber(version) > running;
    if (!newer) continue;
    // Kind starts at 4, so the first newer section always replaces it; types 3, 1, 2 end as 1.
    answer.Kind = std::min(answer.Kind, ini.ReadInteger("Type", 0, 3, 3));
    const int32_t date = ini.ReadInteger("Release_Date", 0, 99991231, 0);
    // The date is one decimal number, yyyymmdd: 20240315 gives 2024, then 202403 % 100 = 3, then
    // 15.
    const int32_t year = date / 10000, month = date / 100 % 100, day = date % 100;
    if (!IsValidCivilDate(year, month, day)) {
      answer.Error = "The update server's answer has an invalid release date.";
      return answer;
    }
    // Each entry goes in front of the earlier ones, so the last section read comes first and the
    // cut below drops the oldest text.
    answer.Details = "Version " + version + " (released on " + formatDate(year, month, day) + ")\n-------\n" +
                     DetailsText(ini.ReadString("Details", std::string())) + "\n\n" + answer.Details;
    answer.NewestVersion = version;
  }
  CutDetails(answer.Details, kLongestUpdateDetails);
  // With nothing newer the answer is good without an installer path.
  if (answer.Kind == 4) return answer;
  if (!IsSafeUpdatePath(installer)) {
    answer.Error = "The update server's answer names no installer that can be fetched from it.";
    return answer;
  }
  answer.InstallerPath = installer;
  // An unusable details address does not spoil the answer; the field just stays empty.
  if (IsSafeDetailsAddress(details)) answer.DetailsAddress = details;
  return answer;
}

bool IsUpdateCheckDue(bool remindMonthly, int32_t lastCheck, int32_t today) {
  // Widened to 64 bits so that no pair of day numbers overflows. Last check 100: day 129 is not
  // due, day 130 is.
  return remindMonthly && static_cast<int64_t>(today) - lastCheck >= 30;
}

bool IsSafeUpdatePath(const std::string& path) {
  if (path.empty() || path.size() > 2048 || HasControlCharacter(path)) return false;
  if (path[0] == '/' || path.find('\\') != std::string::npos) return false;  // a host ("//x") or the root
  // A scheme: letters, digits, "+", "-" or "." before the first ":".
  const size_t colon = path.find(':');
  if (colon != std::string::npos && path.find_first_of("/?#") > colon) return false;
  // No step out of the folder, however it is written.
  size_t start = 0;
  const std::string segments = path.substr(0, path.find_first_of("?#"));
  // `<=` lets the piece after a final "/" be looked at too; the last piece sets start to size + 1,
  // which ends the loop.
  while (start <= segments.size()) {
    const size_t end = std::min(segments.find('/', start), segments.size());
    const std::string segment = segments.substr(start, end - start);
    if (segment == ".." || segment == "%2e%2e" || segment == "%2E%2E" || segment == ".%2e" || segment == "%2e.")
      return false;
    start = end + 1;
  }
  // An encoded slash would hide a step from the split above, as in "..%2fx".
  return path.find("%2f") == std::string::npos && path.find("%2F") == std::string::npos;
}

bool IsSafeDetailsAddress(const std::string& address) {
  if (HasControlCharacter(address) || address.find(' ') != std::string::npos) return false;
  const size_t rest = StartsWithNoCase(address, "https://") ? 8 : StartsWithNoCase(address, "http://") ? 7 : 0;
  return rest > 0 && address.size() > rest && address[rest] != '/';
}

}  // namespace tavelmir
