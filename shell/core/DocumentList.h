#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/services/OpenDocuments.h"

namespace tavelmir {

// A document as the list needs it. The shell wraps its documents in this;
// tests use small fakes.
class IListedDocument {
 public:
  virtual ~IListedDocument() = default;
  virtual std::string FileName() const = 0;   // canonical; a new name for one never saved
  virtual std::string Caption() const = 0;
  virtual bool IsModified() const = 0;
  virtual bool IsNeverSaved() const = 0;
  virtual bool HasUndoHistory() const = 0;
  // The undo list holds exactly the switch into header and footer editing.
  virtual bool OnlyHeaderFooterSwitchUndone() const = 0;
  virtual bool IsCollector() const = 0;       // the clipboard collector's document
  virtual void Activate() = 0;
  // Saves under its name; false when the save failed (it reported why).
  virtual bool Save() = 0;
  // Renames a document made from a picture.
  virtual void SetFileName(const std::string& name) = 0;
};

enum class TListAnswer { Yes, No, Cancel };

// What the list asks of the program: documents, questions, histories.
class IDocumentListHost {
 public:
  virtual ~IDocumentListHost() = default;
  // Each returns nullptr when loading failed (the loader reported it).
  virtual std::unique_ptr<IListedDocument> LoadDocument(const std::string& path, bool restoring) = 0;
  virtual std::unique_ptr<IListedDocument> NewDocumentWithPicture(const std::string& picturePath) = 0;
  virtual bool IsPictureFile(const std::string& path) = 0;
  virtual void Warn(const std::string& message) = 0;
  virtual TListAnswer Ask(const std::string& message, bool withCancel) = 0;
  virtual void AddToHistories(const std::string& path) = 0;
  virtual void ListChanged() = 0;
  // The window's frame lets go of a closed document's window.
  virtual void DocumentClosed(IListedDocument& document) = 0;
};

// A file name as the list knows documents by: absolute (relative names are
// taken in `workingFolder`, where the terminal that named them stands), ".",
// ".." and links resolved as far as the path exists. Compared exactly:
// "Report.rtf" and "report.rtf" are two files here.
std::string CanonicalDocumentPath(const std::string& name, const std::string& workingFolder);

// The one list of open documents, in the order of opening, and the
// foundation's IOpenDocuments. Opening a document already open asks whether
// to revert to the saved file; the untouched blank start-up document gives
// way to the first one opened; the Open dialog's read-only box reaches the
// loader for one opening; a picture file goes to the host's
// NewDocumentWithPicture, named after the picture; the close query keeps the
// window when its save fails and never asks for the collector's document.
class TDocumentList final : public IOpenDocuments {
 public:
  static constexpr int kMaxDocuments = 50;
  static constexpr const char* kTooManyDocuments =
      "Too many open documents. Cannot open new document.";

  explicit TDocumentList(IDocumentListHost& host, std::string workingFolder);
  ~TDocumentList() override;

  int Count() const { return static_cast<int>(documents_.size()); }
  IListedDocument& At(int index) const { return *documents_.at(index); }
  // The open document of that file, searched from the last; nullptr when none.
  IListedDocument* FindDocument(const std::string& name) const;
  bool CanOpenMoreDocuments();

  // Adds a document made elsewhere (a new one from a template).
  IListedDocument& Add(std::unique_ptr<IListedDocument> document);

  enum TOpenFlags : unsigned { OpenRestoring = 2, OpenNoHistory = 4 };
  // False when the file did not open or was open already and kept.
  bool OpenDocument(const std::string& name, unsigned flags = 0);
  bool OpenFileOrPicture(const std::string& name);

  // Whether the document's window may close now; asks to save a changed one.
  bool CloseQuery(IListedDocument& document);
  void CloseDocument(IListedDocument& document);

  // The start-up opening runs: no revert question, no blank document replaced.
  void SetStartupOpening(bool on) { startupOpening_ = on; }
  // "NewDocAtStartUp": the blank document the program starts with.
  void SetNewDocAtStartup(bool on) { newDocAtStartup_ = on; }
  // While on, documents open read-only (the Open dialog's read-only box);
  // the host's LoadDocument reads it.
  void SetReadOnlyOpening(bool on) { readOnlyOpening_ = on; }
  bool ReadOnlyOpening() const { return readOnlyOpening_; }

  // IOpenDocuments
  std::vector<TOpenDocumentInfo> Documents() override;
  int32_t ActiveIndex() override { return active_; }
  void Activate(int32_t index) override;
  bool OpenInProgram(const std::string& fileName) override { return OpenFileOrPicture(fileName); }
  // Plain text through the program's clipboard, as a link without a browser hands its address over.
  void CopyTextToClipboard(const std::string& text) override;

  void SetActiveIndex(int index) { active_ = index; }

 private:
  int IndexOf(const IListedDocument& document) const;
  void ReplaceBlankStartupDocument(const IListedDocument& opened);

  IDocumentListHost& host_;
  std::string workingFolder_;
  std::vector<std::unique_ptr<IListedDocument>> documents_;
  int active_ = -1;
  int openedThisRun_ = 0;
  bool startupOpening_ = false;
  bool newDocAtStartup_ = true;
  bool replacing_ = false;
  bool readOnlyOpening_ = false;
};

// Expanded pictures held in memory: counts and bytes in 64 bits.
struct TPictureCacheLimits {
  std::int64_t MaxPictures = 48;
  std::int64_t MaxBytes = 0;   // half the physical memory
  static TPictureCacheLimits ForPhysicalMemory(std::int64_t physicalBytes);
  bool IsFull(std::int64_t pictures, std::int64_t bytes) const {
    return pictures > MaxPictures || bytes > MaxBytes;
  }
};

}  // namespace tavelmir
