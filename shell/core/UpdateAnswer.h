// The rules the update check applies to what the update server says: the
// answer is data, and its addresses are checked before anything is fetched
// or opened.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/text/DateTime.h"  // UpdateDayNumber

namespace tavelmir {

// The reminder is on and 30 day numbers or more have passed since the last check.
bool IsUpdateCheckDue(bool remindMonthly, int32_t lastCheck, int32_t today);

// The installer's path on the update server: a path below the server's root
// only. A scheme, a host, a ".." step, a backslash, a control character or
// an empty path mean no update.
bool IsSafeUpdatePath(const std::string& path);
// The page of details opens only as an http or https address without
// control characters or blanks.
bool IsSafeDetailsAddress(const std::string& address);

// The largest answer the update server may send.
inline constexpr int64_t kLargestUpdateAnswer = int64_t{1} << 20;
// The longest list of changes the dialog shows (then " ...").
inline constexpr size_t kLongestUpdateDetails = 20000;

// What the update server's answer (ini text) says against the running version.
struct TUpdateAnswer {
  // The lowest kind of the newer versions (0 major version .. 3 build); 4: none newer.
  int32_t Kind = 4;
  std::string InstallerPath;  // Update_URL, checked by IsSafeUpdatePath
  std::string DetailsAddress;  // Details_URL; empty unless IsSafeDetailsAddress
  std::string Details;         // the newer versions' entries, newest first
  std::string NewestVersion;
  // Why the answer cannot be used ("" when it can): a bad date, version or path.
  std::string Error;
};

// "major version", "minor version", "minor release", "build".
const char* UpdateKindName(int32_t kind);
// Reads the answer; every value is checked, and a newer version without a
// safe installer path is an answer that cannot be used. `formatDate` shows
// a release date (year, month, day).
TUpdateAnswer ParseUpdateAnswer(const std::string& text, const std::string& runningVersion,
                                const std::function<std::string(int32_t, int32_t, int32_t)>& formatDate);

}  // namespace tavelmir
