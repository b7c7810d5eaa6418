#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavelmir {

// What the foundation's dialogs and routines need of the document list: the
// open documents in list order, the active one, and activating or opening one.
// The shell installs the real list; until then the null one has no documents.
struct TOpenDocumentInfo {
  std::string Caption;   // the document window's caption
  std::string FileName;  // empty for a document never saved
};

class IOpenDocuments {
 public:
  virtual ~IOpenDocuments() = default;
  virtual std::vector<TOpenDocumentInfo> Documents() = 0;
  // Index into Documents(), -1 when no document is active.
  virtual int32_t ActiveIndex() = 0;
  virtual void Activate(int32_t index) = 0;
  // Opens a document or picture file in the program; false when it did not open.
  virtual bool OpenInProgram(const std::string& fileName) = 0;
  // Puts text on the clipboard.
  virtual void CopyTextToClipboard(const std::string& text) = 0;
};

class TNullOpenDocuments final : public IOpenDocuments {
 public:
  std::vector<TOpenDocumentInfo> Documents() override { return {}; }
  int32_t ActiveIndex() override { return -1; }
  void Activate(int32_t) override {}
  bool OpenInProgram(const std::string&) override { return false; }
  void CopyTextToClipboard(const std::string&) override {}
};

IOpenDocuments& OpenDocuments();
// Not owned; nullptr restores the null list.
void InstallOpenDocuments(IOpenDocuments* documents);

}  // namespace tavelmir
