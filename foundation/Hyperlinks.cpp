/*
 * Opens the target of a link along one of three paths: a web address, a mail address or a local
 * file. A local file is tried as an already open document, then inside the program if the options
 * allow it, and last through the desktop. OpenHyperlink is the boundary where EAbort ends silently
 * and other standard exceptions become an error box.
 */
#include "foundation/Hyperlinks.h"

#include <vector>

#include "foundation/Errors.h"
#include "foundation/FileKinds.h"
#include "foundation/FileRoutines.h"
#include "foundation/MessageBox.h"
#include "foundation/OpenDocuments.h"
#include "foundation/OptionalMessages.h"
#include "foundation/Options.h"
#include "foundation/ProgramOptions.h"
#include "foundation/TextRoutines.h"
#include "platform/ShellOpener.h"

namespace tavelmir {

namespace {

constexpr int kOpenFileWarning = 15;
constexpr const char* kMailPrefix = "MAILTO:";

void ShowUnableToOpen(const std::string& target) {
  ShowError(FormatWithText("Unable to open \"%s\".||Hyperlink might be associated with an obsolete file.", target));
}

std::string AbsolutePathOf(const std::string& target) {
  std::string path = target;
  if (StartsWithNoCase(path, "file://")) path = path.substr(7);
  if (!path.empty() && path[0] == '/') return path;
  return IncludeTrailingSeparator(GetCurrentFolder()) + path;
}

bool OpenLocalTarget(const std::string& target) {
  IOpenDocuments& documents = OpenDocuments();
  const std::string path = AbsolutePathOf(target);
  const std::vector<TOpenDocumentInfo> open = documents.Documents();
  for (size_t i = 0; i < open.size(); ++i) {
    if (!open[i].FileName.empty() && SameFileName(open[i].FileName, path)) {
      // The position in the list just fetched is what Activate receives, so the list must not
      // change in between.
      documents.Activate(static_cast<int32_t>(i));
      return true;
    }
  }
  const bool picture = GetPictureFormatIndex(path) != 255;
  // Without program options nothing is opened in place. When OpenInProgram declines, the target
  // goes on to the checks and the desktop below.
  if (ProgramOptions() && ProgramOptions()->LoadSave.OpenHLinksInPlace && (IsDocumentFileName(path) || picture)) {
    if (documents.OpenInProgram(path)) return true;
  }
  // The desktop would start a program or a desktop entry named by a
  // document's link: never, however the warning below was answered before.
  if (IsRunnableFile(path)) {
    ShowUnableToOpen(target);
    return false;
  }
  if (!picture && !IsWebOrMediaFileName(path)) {
    // The default button must be set before the box is shown. Pictures and web or media files skip
    // this question, and any answer but Yes leaves the target unopened.
    CurrentMessageBoxes().Info.DefaultButton = mbNo;
    if (ShowOptionalMessageBox(FormatWithText(OptionalMessage(kOpenFileWarning).Text, target), mkConfirmation,
                               kOpenFileWarning) != mrYes)
      return false;
  }
  if (!ShellOpener().OpenUrl(FileUrlOf(path))) {
    ShowUnableToOpen(target);
    return false;
  }
  return true;
}

void OpenMailAddress(const std::string& target) {
  const std::string address = StartsWithNoCase(target, kMailPrefix) ? target : kMailPrefix + target;
  if (!ShellOpener().OpenUrl(address)) ShowError("Error launching Mail client.");
}

void OpenWebAddress(const std::string& target) {
  std::string url = target;
  if (StartsWithNoCase(url, "www")) url = "http://" + url;
  // Only web pages go to the browser; other schemes ("ftp", "news") could
  // start any program the desktop has for them.
  const bool web = StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
  if (web && ShellOpener().OpenUrl(url)) return;
  OpenDocuments().CopyTextToClipboard(target);
  ShowError(FormatWithText("Error launching Web browser.||You might wish to visit this URL manually:||||%s||||"
                      "Tavelmir has placed this URL onto the clipboard.",
                      target));
}

}  // namespace

bool HasUrlPrefix(std::string_view s) {
  for (std::string_view prefix : {"http", "ftp", "news", "www"})
    if (StartsWithNoCase(s, prefix)) return true;
  return false;
}

bool IsInternetAddress(std::string_view s) { return s.find('@') != std::string_view::npos || HasUrlPrefix(s); }

void OpenHyperlink(const std::string& target) {
  try {
    if (target.empty()) return;
    // Order matters: a web address may contain "@" too, so the prefix test decides between browser
    // and mail, and mail gets just the targets with "@" and no prefix.
    if (!IsInternetAddress(target))
      OpenLocalTarget(target);
    else if (!HasUrlPrefix(target))
      OpenMailAddress(target);
    else
      OpenWebAddress(target);
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
}

}  // namespace tavelmir
