#pragma once

// The decryption key of the document last previewed in a file dialog, so
// that opening that file right after its preview does not ask for the
// password again. It is held enciphered, as an open document holds its
// password, and wiped when the dialog's run ends unless that file is being
// opened then.

#include <string>
#include <vector>

namespace tavelmir {

class TPreviewedDocumentKey {
 public:
  TPreviewedDocumentKey() = default;
  ~TPreviewedDocumentKey() { Wipe(); }
  TPreviewedDocumentKey(const TPreviewedDocumentKey&) = delete;
  TPreviewedDocumentKey& operator=(const TPreviewedDocumentKey&) = delete;

  // An empty key forgets the one held.
  void Remember(const std::string& fileName, const std::string& encipheredKey);
  // The run ended: the key stays only when its file is among those opened.
  void EndDialogRun(const std::vector<std::string>& openedFiles);
  // The key for a file being opened, handed over once; empty for another file.
  std::string Take(const std::string& fileName);
  bool Holds() const { return !key_.empty(); }
  const std::string& FileName() const { return fileName_; }
  void Wipe();

 private:
  std::string fileName_;
  std::string key_;
};

// The one the file dialogs fill and the document list reads.
TPreviewedDocumentKey& PreviewedDocumentKey();

}  // namespace tavelmir
