#include "foundation/text/Hyperlinks.h"

#include <cctype>
#include <vector>

#include "foundation/Errors.h"
#include "foundation/FileKinds.h"
#include "foundation/FileRoutines.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/OpenDocuments.h"
#include "foundation/settings/OptionalMessages.h"
#include "foundation/settings/Options.h"
#include "foundation/text/TextRoutines.h"
#include "platform/ShellOpener.h"

namespace tavelmir {

namespace {

constexpr int kOpenFileWarning = 15;
constexpr const char* kMailPrefix = "MAILTO:";

void ShowUnableToOpen(const std::string& target) {
  ShowError(FormatWithText("Unable to open \"%s\".||Hyperlink might be associated with an obsolete file.", target));
}

// The scheme of "scheme:rest" (letters, digits, "+", "-", "." after a
// letter, at least two characters), "" when the target has none.
std::string SchemeOf(const std::string& target) {
  const size_t colon = target.find(':');
  if (colon == std::string::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(target[0]))) return {};
  for (size_t i = 1; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(target[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
  }
  std::string scheme = target.substr(0, colon);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}

// The local path of a "file:" address: "file:/p", "file:///p" or
// "file://localhost/p", percent-decoded; "" for another host.
std::string FileUrlPath(const std::string& target) {
  std::string rest = target.substr(5);
  if (rest.rfind("//", 0) == 0) {
    rest = rest.substr(2);
    const size_t slash = rest.find('/');
    const std::string host = rest.substr(0, slash);
    if (!host.empty() && !SameTextAscii(host, "localhost")) return {};
    rest = slash == std::string::npos ? std::string() : rest.substr(slash);
  }
  return PercentDecoded(rest);
}

std::string AbsolutePathOf(const std::string& target) {
  std::string path = target;
  if (!path.empty() && path[0] == '/') return path;
  return IncludeTrailingSeparator(GetCurrentFolder()) + path;
}

bool OpenLocalTarget(const std::string& target) {
  IOpenDocuments& documents = OpenDocuments();
  const std::string path = AbsolutePathOf(target);
  const std::vector<TOpenDocumentInfo> open = documents.Documents();
  for (size_t i = 0; i < open.size(); ++i) {
    if (!open[i].FileName.empty() && SameFileName(open[i].FileName, path)) {
      documents.Activate(static_cast<int32_t>(i));
      return true;
    }
  }
  // A program or a desktop entry named by a document's link is never
  // started, however the warning below was answered before.
  if (IsRunnableFile(path)) {
    ShowUnableToOpen(target);
    return false;
  }
  // Documents and pictures are the program's own: it opens them itself,
  // never handing a document's link to another program.
  const bool picture = GetPictureFormatIndex(path) != 255;
  if (IsDocumentFileName(path) || picture) {
    return documents.OpenInProgram(path);  // the loader tells why it did not open
  }
  // Every other file goes to the desktop only after the question: a web
  // page or a media file may run scripts or exploit its player as well.
  CurrentMessageBoxes().Info.DefaultButton = mbNo;
  if (ShowOptionalMessageBox(FormatWithText(OptionalMessage(kOpenFileWarning).Text, target), mkConfirmation,
                             kOpenFileWarning) != mrYes)
    return false;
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
    // Only web pages and mail go to the desktop; local files follow the
    // rules of OpenLocalTarget; any other scheme could start a program.
    const std::string scheme = SchemeOf(target);
    if (scheme == "file") {
      const std::string path = FileUrlPath(target);
      if (path.empty())
        ShowUnableToOpen(target);
      else
        OpenLocalTarget(path);
    } else if (scheme == "mailto") {
      OpenMailAddress(target);
    } else if (!scheme.empty() && !HasUrlPrefix(target)) {
      ShowUnableToOpen(target);
    } else if (!IsInternetAddress(target)) {
      OpenLocalTarget(target);
    } else if (!HasUrlPrefix(target)) {
      OpenMailAddress(target);
    } else {
      OpenWebAddress(target);
    }
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
}

}  // namespace tavelmir
