/*
 * Serves documents that run without a frame window: time and folder come from the system, the
 * extension from a fixed mapping.
 */
#include "document/model/DocumentHost.h"

#include <ctime>
#include <filesystem>

#include "document/model/Document.h"
#include "foundation/text/DateTime.h"

namespace tavelmir {

double TNullDocumentHost::Now() const {
  return UniversalDateTimeOf(std::time(nullptr));
}

std::string TNullDocumentHost::CurrentFolder() const {
  std::error_code ec;
  std::string folder = std::filesystem::current_path(ec).string();
  // A failed lookup sets ec instead of throwing, and the caller gets "".
  if (ec) return {};
  // "/work" becomes "/work/", while the root "/" stays as it is.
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
  // Built on the first call; users of this instance share one new-document counter.
  static TNullDocumentHost host;
  return host;
}

void TDocumentHost::NotedWordLeft(TDocument& document) { document.WordNoted = false; }

}  // namespace tavelmir
