// The rules the update check applies to what the update server says: the
// answer is data, and its addresses are checked before anything is fetched
// or opened.
#pragma once

#include <cstdint>
#include <string>

namespace tavelmir {

// The day numbers the monthly reminder compares: year × 365 + month × 31 + day.
int32_t UpdateDayNumber(int32_t year, int32_t month, int32_t day);
// The reminder is on and 30 day numbers or more have passed since the last check.
bool IsUpdateCheckDue(bool remindMonthly, int32_t lastCheck, int32_t today);

// The installer's path on the update server: a path below the server's root
// only. A scheme, a host, a ".." step, a backslash, a control character or
// an empty path mean no update.
bool IsSafeUpdatePath(const std::string& path);
// The page of details opens only as an http or https address without
// control characters or blanks.
bool IsSafeDetailsAddress(const std::string& address);

}  // namespace tavelmir
