#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavelmir {

class TDocument;
struct TDocumentProperties;

// What the file commands ask of the application shell: the Save As dialog,
// the properties dialog, the list of open documents, the templates folder,
// the captions, the document bar and the document windows. The frame window
// implements it; the scripted one below stands in for tests and for the
// program until the frame exists.
class TFileCommandShell {
 public:
  struct TSaveDialog {
    std::string Title;
    std::string FileName;
    std::string InitialFolder;  // "" for the dialog's own
    int32_t FilterIndex = 1;    // 1-based position in the Save As filter
  };

  virtual ~TFileCommandShell() = default;
  // Shows the Save As dialog; false on Cancel. The dialog's file name and
  // filter index come back in `dialog`.
  virtual bool ShowSaveAsDialog(TSaveDialog& dialog) = 0;
  virtual bool ShowDocumentPropertiesDialog(TDocumentProperties& properties) = 0;
  // Another open document has this file name.
  virtual bool IsOtherDocumentOpen(const std::string& fileName, const TDocument& except) const = 0;
  virtual std::string TemplatesFolder() const = 0;  // ends with "/"
  // Creates the templates folder when missing; false when it cannot be made.
  virtual bool EnterTemplatesFolder() = 0;
  virtual void UpdateDocumentCaptions() = 0;
  // The document bar's button and the window icon follow a new file name.
  virtual void DocumentRenamed(TDocument& document) = 0;
  virtual void RequestInterfaceUpdate() = 0;
  virtual void RequestClipLibraryRefresh() = 0;
  virtual void ExecuteCommand(int32_t command) = 0;
  virtual void BroadcastEvent(int32_t event) = 0;
  // A document was saved into its own file (not a copy): the recent
  // documents take the name.
  virtual void DocumentSaved(TDocument& /*document*/) {}
  // The sound of the event just announced is heard out: the next sound
  // waits for it instead of cutting it off.
  virtual void ProtectCurrentSound() = 0;
  // The document's undo list marks its current position as the state the
  // safe copy holds.
  virtual void MarkAutoSaved(TDocument& document) = 0;
  // Lays the whole document out again and redraws its window (after a
  // change to or from a format whose layout differs).
  virtual void ReformatAll(TDocument& document) = 0;
  // Document windows.
  virtual TDocument* ActiveDocument() const = 0;
  virtual void RestoreIfMinimised(TDocument& document) = 0;
  virtual bool ChildWindowsMaximised() const = 0;
  virtual void MaximiseWindow(TDocument& document) = 0;
  virtual void RaiseWindow(TDocument& document) = 0;
  virtual void FlagDocumentChange() = 0;
};

// Answers from a script and records what was asked. A Save As dialog the
// script does not answer is cancelled; properties are confirmed unless told.
class TScriptedFileCommandShell : public TFileCommandShell {
 public:
  bool ShowSaveAsDialog(TSaveDialog& dialog) override;
  bool ShowDocumentPropertiesDialog(TDocumentProperties& properties) override;
  bool IsOtherDocumentOpen(const std::string& fileName, const TDocument& except) const override;
  std::string TemplatesFolder() const override { return Templates; }
  bool EnterTemplatesFolder() override;
  void UpdateDocumentCaptions() override { ++CaptionUpdates; }
  void DocumentRenamed(TDocument&) override { ++Renames; }
  void RequestInterfaceUpdate() override { ++InterfaceUpdates; }
  void RequestClipLibraryRefresh() override { ++ClipLibraryRefreshes; }
  void ExecuteCommand(int32_t command) override { Commands.push_back(command); }
  void BroadcastEvent(int32_t event) override { Events.push_back(event); }
  void ProtectCurrentSound() override { ++SoundProtections; }
  void MarkAutoSaved(TDocument&) override { ++AutoSaveMarks; }
  // Drops the layout and the pages, as the window's full relayout does.
  void ReformatAll(TDocument& document) override;
  TDocument* ActiveDocument() const override { return Active; }
  void RestoreIfMinimised(TDocument&) override { ++Restores; }
  bool ChildWindowsMaximised() const override { return Maximised; }
  void MaximiseWindow(TDocument&) override { ++Maximises; }
  void RaiseWindow(TDocument& document) override { Active = &document; }
  void FlagDocumentChange() override { ++DocumentChanges; }

  // The next Save As dialogs: a name and filter index, or nullopt for Cancel.
  struct TSaveAnswer {
    std::string FileName;
    int32_t FilterIndex = 0;  // 0 keeps the offered one
  };
  std::deque<std::optional<TSaveAnswer>> SaveAnswers;
  std::vector<TSaveDialog> SaveDialogs;  // as offered
  std::deque<bool> PropertiesAnswers;
  int32_t PropertiesShown = 0;
  std::vector<std::string> OpenDocuments;
  std::string Templates;
  bool TemplatesCreatable = true;
  TDocument* Active = nullptr;
  bool Maximised = false;
  int32_t CaptionUpdates = 0, Renames = 0, InterfaceUpdates = 0, ClipLibraryRefreshes = 0;
  int32_t Restores = 0, Maximises = 0, DocumentChanges = 0;
  int32_t SoundProtections = 0, AutoSaveMarks = 0, Reformats = 0;
  // Called while the Save As dialog is up (a test's look at what the dialog sees).
  std::function<void(const TSaveDialog&)> WhileSaveDialogShown;
  std::vector<int32_t> Commands;
  std::vector<int32_t> Events;
};

}  // namespace tavelmir
