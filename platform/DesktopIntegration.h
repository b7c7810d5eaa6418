#pragma once

#include <string>
#include <vector>

namespace tavelmir {

// The desktop's file types (freedesktop shared-mime-info and desktop
// entries): which application opens a MIME type, and the program's own
// desktop entry and MIME package in the user's data folder.
class IDesktopIntegration {
 public:
  virtual ~IDesktopIntegration() = default;
  // The desktop entry id ("x.desktop") that opens the type, "" when none.
  virtual std::string QueryDefault(const std::string& mimeType) = 0;
  // Raises EError when the desktop refuses.
  virtual void SetDefault(const std::string& desktopId, const std::string& mimeType) = 0;
  // Drops the user's own choice of desktopId for the type, so that the
  // desktop's default applies again.
  virtual void ClearDefault(const std::string& desktopId, const std::string& mimeType) = 0;
  // The MIME type the desktop knows for "*.ext" (ext without its dot), "" when none.
  virtual std::string MimeTypeOfExtension(const std::string& extension) = 0;
  // Writes (or, with empty text, removes) the program's desktop entry and
  // MIME package, then refreshes the desktop's caches.
  virtual void WriteDesktopEntry(const std::string& desktopId, const std::string& text) = 0;
  virtual void WriteMimePackage(const std::string& packageName, const std::string& xml) = 0;
  // Where the user's desktop entries live ($XDG_DATA_HOME/applications/).
  virtual std::string ApplicationsFolder() = 0;
};

// The user's desktop through xdg-mime, update-mime-database and
// update-desktop-database (each run with an argument vector, never a shell),
// with files under $XDG_DATA_HOME.
IDesktopIntegration& UserDesktopIntegration();

// Runs a program found on PATH with its arguments, no shell; its standard
// output is returned in `output` (at most 64 KB). -1 when it cannot start.
int RunProgram(const std::vector<std::string>& argv, std::string* output);

}  // namespace tavelmir
