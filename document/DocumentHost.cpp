/*
 * Answers a document's questions about its surroundings with plain defaults, namely the clock, the
 * process's working folder and a file extension per format number, through one shared instance.
 */
#include "document/DocumentHost.h"

#include <chrono>
#include <filesystem>

namespace tavelmir {

double TNullDocumentHost::Now() const {
  // Days since 1899-12-30; the Unix epoch is day 25,569.
  using namespace std::chrono;
  const double seconds = duration<double>(system_clock::now().time_since_epoch()).count();
  // A day has 86,400 seconds, so 43,200 seconds after the epoch give 25569.5.
  return 25569.0 + seconds / 86400.0;
}

std::string TNullDocumentHost::CurrentFolder() const {
  std::error_code ec;
  std::string folder = std::filesystem::current_path(ec).string();
  if (ec) return {};
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string TNullDocumentHost::DefaultExtension(int32_t format) const {
  switch (format) {
    case 4: return "cod";
    case 5:
    case 6: return "txt";
    default: return "rtf";
  }
}

TNullDocumentHost& TNullDocumentHost::Instance() {
  static TNullDocumentHost host;
  return host;
}

}  // namespace tavelmir
