// What the frame does with an exception that reaches its message loop:
// outside a sensitive operation one error box and nothing else; inside one
// the document concerned may be inconsistent, so it is offered an
// emergency save under another name and then closed.
#pragma once

#include <string>

namespace tavelmir {

class TEmergencyDocument {
 public:
  virtual ~TEmergencyDocument() = default;
  virtual std::string FileName() const = 0;
  virtual bool IsModified() const = 0;
  virtual bool IsClipCollector() const = 0;
  virtual void FreeLayout() = 0;
};

class TEmergencyFrame {
 public:
  virtual ~TEmergencyFrame() = default;
  // The document of the running sensitive operation; null when none runs.
  virtual TEmergencyDocument* SensitiveDocument() = 0;
  virtual void ShowError(const std::string& message) = 0;
  virtual bool AskYesNo(const std::string& message) = 0;
  // Saves under the name, the save dialog shown with it proposed.
  virtual void SaveAs(TEmergencyDocument& document, const std::string& proposedName) = 0;
  virtual void CloseDocument(TEmergencyDocument& document) = 0;
  virtual void NewEmptyClipCollector() {}
  // 0 normal, 1 minimised, 2 maximised.
  virtual int WindowState() const = 0;
  virtual void SetWindowState(int state) = 0;
  // The sensitive-operation count and the status save nesting back to 0.
  virtual void ResetAfterEmergency() = 0;
};

// "report.rtf" gives "report_Emergency saving.rtf".
std::string EmergencySaveName(const std::string& fileName);

class TFrameExceptionHandler {
 public:
  explicit TFrameExceptionHandler(TEmergencyFrame& frame) : Frame(frame) {}
  void Handle(const std::string& message);
  bool EmergencyInProgress() const { return Emergency; }

 private:
  TEmergencyFrame& Frame;
  bool Emergency = false;
};

}  // namespace tavelmir
