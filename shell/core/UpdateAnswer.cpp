#include "shell/core/UpdateAnswer.h"

#include <algorithm>
#include <cctype>

namespace tavelmir {

namespace {

bool HasControlCharacter(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  for (size_t i = 0; prefix[i] != '\0'; ++i)
    if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

int32_t UpdateDayNumber(int32_t year, int32_t month, int32_t day) { return year * 365 + month * 31 + day; }

bool IsUpdateCheckDue(bool remindMonthly, int32_t lastCheck, int32_t today) {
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
  while (start <= segments.size()) {
    const size_t end = std::min(segments.find('/', start), segments.size());
    const std::string segment = segments.substr(start, end - start);
    if (segment == ".." || segment == "%2e%2e" || segment == "%2E%2E" || segment == ".%2e" || segment == "%2e.")
      return false;
    start = end + 1;
  }
  return path.find("%2f") == std::string::npos && path.find("%2F") == std::string::npos;
}

bool IsSafeDetailsAddress(const std::string& address) {
  if (HasControlCharacter(address) || address.find(' ') != std::string::npos) return false;
  const size_t rest = StartsWithNoCase(address, "https://") ? 8 : StartsWithNoCase(address, "http://") ? 7 : 0;
  return rest > 0 && address.size() > rest && address[rest] != '/';
}

}  // namespace tavelmir
