/*
 * Handle either shows one error box and returns, or takes the sensitive document through a fixed
 * sequence: free its layout, report, offer a save, close, reset the frame. The layout, save and
 * close steps each swallow their own exceptions, so a failed one does not stop those after it.
 */
#include "shell/core/startup/FrameExceptions.h"

#include <filesystem>

namespace tavelmir {

// The extension is cut off by length, so the folder stays in the name; "a.tar.gz" gives
// "a.tar_Emergency saving.gz".
std::string EmergencySaveName(const std::string& fileName) {
  const std::filesystem::path path(fileName);
  const std::string extension = path.extension().string();
  const std::string stem = fileName.substr(0, fileName.size() - extension.size());
  return stem + "_Emergency saving" + extension;
}

void TFrameExceptionHandler::Handle(const std::string& message) {
  if (Emergency) return;  // a second exception while handling the first
  TEmergencyDocument* document = Frame.SensitiveDocument();
  if (document == nullptr) {
    Frame.ShowError("Exception:||" + message);
    return;
  }
  Emergency = true;
  // Clears the flag on every way out, even when ShowError throws; left set, it would silence all
  // later exceptions.
  struct TClear {
    bool& Flag;
    ~TClear() { Flag = false; }
  } clear{Emergency};
  try {
    document->FreeLayout();
  } catch (...) {
  }
  const int state = Frame.WindowState();
  Frame.SetWindowState(1);
  const std::string name = document->FileName();
  Frame.ShowError("Exception with message||\"" + message + "\"||raised while executing sensitive operation. Document \"" +
                  name + "\" will be closed.");
  // Read before the close, because it is needed again after CloseDocument.
  const bool collector = document->IsClipCollector();
  if (document->IsModified() && !collector &&
      Frame.AskYesNo("Document \"" + name +
                     "\" has been modified. Tavelmir could try to save the current document to another location. "
                     "Save document?")) {
    try {
      Frame.SaveAs(*document, EmergencySaveName(name));
    } catch (...) {
    }
  }
  try {
    Frame.CloseDocument(*document);
    if (collector) Frame.NewEmptyClipCollector();
  } catch (...) {
  }
  Frame.ResetAfterEmergency();
  Frame.SetWindowState(state);
}

}  // namespace tavelmir
