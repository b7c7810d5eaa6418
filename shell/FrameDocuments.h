// The frame's documents: each open document in its TDocumentForm, listed in
// the one document list. This is the documents' host (their windows come
// from here), the list's host (loading, questions, histories) and the shell
// the file commands ask (Save As dialog, captions, windows).
#pragma once

#include <QMetaObject>
#include <QMdiSubWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/model/DocumentHost.h"
#include "formats/files/FileCommandShell.h"
#include "formats/files/FileCommands.h"
#include "foundation/services/ProgramEvents.h"
#include "shell/core/commands/CommandQueries.h"
#include "shell/core/DocumentSending.h"
#include "shell/core/DocumentList.h"
#include "shell/core/DocumentTemplates.h"
#include "shell/core/startup/FrameExceptions.h"
#include "shell/core/commands/ModelCommandDocument.h"

namespace tavelmir {

class TDocument;
class TDocumentForm;
class TFrameDocuments;
class TMainForm;

// One open document: the model, which owns its window, as the list, the
// command manager and the emergency save see it.
class TFrameDocument final : public IListedDocument, public TModelCommandDocument, public TEmergencyDocument {
 public:
  TFrameDocument(TFrameDocuments& owner, std::unique_ptr<TDocument> document);
  ~TFrameDocument() override;

  TDocument& DocumentModel() const { return *document_; }
  TDocumentForm& Form() const;

  // IListedDocument
  std::string FileName() const override;
  std::string Caption() const override;
  bool IsModified() const override;
  bool IsNeverSaved() const override;
  bool HasUndoHistory() const override;
  bool OnlyHeaderFooterSwitchUndone() const override { return false; }
  bool IsCollector() const override { return false; }
  void Activate() override;
  bool Save() override;
  void SetFileName(const std::string& name) override;

  // TCommandDocument: the model's answers (selection, undo, formats) and the window's
  bool NeedsSaving() const override;
  int WindowState() const override;
  int Zoom() const override;

  // TEmergencyDocument (FileName, IsModified as above)
  bool IsClipCollector() const override { return false; }
  void FreeLayout() override {}

 private:
  TFrameDocuments& owner_;
  std::unique_ptr<TDocument> document_;
};

class TFrameDocuments final : public TNullDocumentHost, public IDocumentListHost, public TFileCommandShell {
 public:
  // workingFolder: where relative names of the command line and of later
  // starts are taken.
  TFrameDocuments(TMainForm& frame, std::string workingFolder);
  ~TFrameDocuments() override;

  TDocumentList& List() { return list_; }
  // An edit ends the keep-open time of a toolbar's overflow window.
  void CloseOverflowWindows() override;
  // The commands over the program's load and save options as they stand.
  TFileCommands& FileCommands();
  TFileCommandOptions& FileCommandOptions() { return fileOptions_; }
  int Count() const { return list_.Count(); }
  TFrameDocument& At(int index) const { return static_cast<TFrameDocument&>(list_.At(index)); }
  // The document of the frame's current sub-window; null when none.
  TFrameDocument* Active() const;
  TFrameDocument* DocumentOf(const TDocument& document) const;

  // A new empty document in its window (the blank start-up document too).
  TFrameDocument& NewDocument();
  // A new document holding the main text of a template (a name as
  // LoadTemplate takes it); null when the template could not be read (the
  // user was told).
  TFrameDocument* NewDocumentFromTemplate(const std::string& templateName);
  // A new document of a format from that format's template (the New
  // Document commands and the blank start-up document): its styles, page
  // and text. Null when the template could not be read (the user was told).
  TFrameDocument* NewDocumentOfFormat(int32_t format);
  // Opens a file (relative names in the working folder); false when it did
  // not open (the user was told) or was open and kept.
  bool Open(const std::string& fileName);
  // Closes the document's window through its close query; false when it stays.
  bool CloseThroughQuery(TFrameDocument& document);
  // Every window asks; false when one stays open.
  bool CloseAll();
  // Closes without asking (the emergency path).
  void CloseAtOnce(TFrameDocument& document);

  // Documents as files to send: a document never saved, modified or opened
  // as a working copy is copied into the private temporary folder first.
  // Raises EError (or the silent abort) when a copy cannot be written.
  std::vector<TSendFile> PrepareFilesForSending(const std::vector<int>& indexes);
  // The documents into one archive; false when it was not written (the user was told).
  bool SaveDocumentsAsZip(const std::vector<int>& indexes, const std::string& archive);
  void SendDocumentsByMail(const std::vector<int>& indexes, IProgramStarter& starter);

  // The documents of the last session, each opened as a file or picture;
  // then the one to activate, when it is open.
  void OpenSession(const std::string& list, const std::string& toActivate);
  // The files of the documents saved to one, in list order, and the active
  // one's, taken when the frame closes (the session the next start reopens).
  void RememberSession();
  const std::vector<std::string>& SessionFiles() const { return sessionFiles_; }
  const std::string& SessionActive() const { return sessionActive_; }

  // A template by name (as given, or relative to the templates folder; ""
  // is Normal.rtf): an open document of that name, else a window-less copy
  // loaded from its file or, for a built-in one, from the program. Null and
  // the user told when neither exists. `owned` holds what the caller frees.
  TDocument* LoadTemplate(const std::string& name, std::unique_ptr<TDocument>& owned);
  // The templates as the loader and the table of contents take them.
  TTemplateLoading& Templates() { return templates_; }

  // The desktop's recent files; "" leaves them alone (tests).
  std::string RecentlyUsedFile;
  std::string TemplatesFolderPath;

  // TDocumentHost
  std::string UserName() const override;
  bool IsTemplateFile(const std::string& fileName) const override;
  bool IsDocumentOpen(const std::string& fileName) const override;
  void RequestInterfaceUpdate() override;
  void RestartBackgroundSpellCheck(TDocument& document) override;
  void NotedWordLeft(TDocument& document) override;
  std::unique_ptr<TDocumentWindow> CreateWindow(TDocument& document) override;
  void ReleaseWindowLater(std::unique_ptr<TDocumentWindow> window) override;
  bool IsTerminating() const override;
  bool IsStartingUp() const override;
  bool OverwriteMode() const override;
  // The Edit options of the Options dialog, as they stand now.
  bool GroupUndo() const override;
  bool ReplaceSelection() const override;
  bool FormatWithoutSelection() const override;
  bool IsProgressShown() const override;
  void StartProgress(int32_t total, const std::string& text) override;
  void StepProgress(int32_t done) override;
  void EndProgress(int32_t mode) override;

  // IDocumentListHost
  std::unique_ptr<IListedDocument> LoadDocument(const std::string& path, bool restoring) override;
  std::unique_ptr<IListedDocument> NewDocumentWithPicture(const std::string& picturePath) override;
  bool IsPictureFile(const std::string& path) override;
  void Warn(const std::string& message) override;
  TListAnswer Ask(const std::string& message, bool withCancel) override;
  void AddToHistories(const std::string& path) override;
  void ListChanged() override;
  void DocumentClosed(IListedDocument& document) override;

  // TFileCommandShell
  bool ShowSaveAsDialog(TSaveDialog& dialog) override;
  bool ShowDocumentPropertiesDialog(TDocumentProperties& properties) override;
  bool IsOtherDocumentOpen(const std::string& fileName, const TDocument& except) const override;
  std::string TemplatesFolder() const override { return TemplatesFolderPath; }
  bool EnterTemplatesFolder() override;
  void UpdateDocumentCaptions() override;
  void DocumentRenamed(TDocument& document) override;
  void RequestClipLibraryRefresh() override;
  void ExecuteCommand(int32_t command) override;
  void BroadcastEvent(int32_t event) override { NotifyEvent(event); }
  void DocumentSaved(TDocument& document) override;
  void ProtectCurrentSound() override;
  void MarkAutoSaved(TDocument& document) override;
  void ReformatAll(TDocument& document) override;
  TDocument* ActiveDocument() const override;
  void RestoreIfMinimised(TDocument& document) override;
  bool ChildWindowsMaximised() const override;
  void MaximiseWindow(TDocument& document) override;
  void RaiseWindow(TDocument& document) override;
  void FlagDocumentChange() override { RequestInterfaceUpdate(); }

 private:
  friend class TFrameDocument;
  std::unique_ptr<TFrameDocument> Adopt(std::unique_ptr<TDocument> document);
  TFrameDocument* FromTemplate(const std::string& templateName, bool given, int32_t format);
  void ShowWindow(TFrameDocument& document);

  TMainForm& frame_;
  TDocumentList list_;
  TFileCommandOptions fileOptions_;
  TFileCommands fileCommands_;
  TTemplateLoading templates_;
  std::vector<std::string> sessionFiles_;
  std::string sessionActive_;
  QMetaObject::Connection activation_;
  // The window active last, and whether it was maximised then: the window
  // activated after a maximised one is hidden or closed is maximised too.
  QPointer<QMdiSubWindow> lastActive_;
  bool lastActiveMaximised_ = false;
  bool firstPaintReported_ = false;
};

}  // namespace tavelmir
