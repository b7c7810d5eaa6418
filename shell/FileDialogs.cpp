#include "shell/FileDialogs.h"

#include <QCoreApplication>
#include <QPointer>
#include <memory>

#include "commandbars/FrameFileDialogs.h"
#include "shell/core/DocumentHistories.h"

namespace tavelmir {

namespace {

struct THeldDialogs {
  QPointer<QWidget> Frame;
  bool ForFrame = false;
  std::unique_ptr<TFrameFileDialogs> Dialogs;
};

THeldDialogs& Held() {
  static THeldDialogs held;
  return held;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Runs a shared dialog with the caller's settings and gives it its own back.
template <class TDialog>
bool RunWith(TDialog& dialog, const std::string& title, const std::string& filter, int32_t& filterIndex,
             const std::string& defaultExt) {
  const std::string ownTitle = dialog.Title, ownFilter = dialog.Filter, ownExt = dialog.DefaultExt;
  dialog.Title = title;
  dialog.Filter = filter;
  dialog.FilterIndex = filterIndex;
  dialog.DefaultExt = defaultExt;
  const bool confirmed = dialog.Execute();
  if (confirmed) filterIndex = dialog.FilterIndex;
  dialog.Title = ownTitle;
  dialog.Filter = ownFilter;
  dialog.DefaultExt = ownExt;
  return confirmed;
}

}  // namespace

TFrameFileDialogs& ProgramFileDialogs(QWidget* frame) {
  THeldDialogs& held = Held();
  // A frame that went deleted its dialogs through the connection below.
  if (!held.Dialogs || held.ForFrame != (frame != nullptr) || held.Frame != frame) {
    TDocumentHistories& histories = DocumentHistories();
    // Not the frame's children: a modal run must not close with a child's close.
    held.Dialogs = std::make_unique<TFrameFileDialogs>(
        nullptr, TFolderHistories{&histories.List(THistory::OpenDocFolders),
                                  &histories.List(THistory::SaveDocAsFolders),
                                  &histories.List(THistory::InsertPictureFolders)});
    held.Frame = frame;
    held.ForFrame = frame != nullptr;
    const auto drop = [] {
      Held().Dialogs.reset();
      Held().Frame = nullptr;
    };
    if (frame) QObject::connect(frame, &QObject::destroyed, drop);
    if (QCoreApplication* app = QCoreApplication::instance()) QObject::connect(app, &QObject::destroyed, drop);
  }
  return *held.Dialogs;
}

std::vector<std::string> AskOpenDocumentNames(QWidget* parent) {
  bool readOnly = false;
  return AskOpenDocumentNames(parent, std::string(), readOnly);
}

std::vector<std::string> AskOpenDocumentNames(QWidget* parent, const std::string& folder, bool& readOnly) {
  TExOpenDialog& dialog = ProgramFileDialogs(parent).OpenDocDialog();
  if (!folder.empty()) {
    dialog.InitialDir = folder;
    dialog.FileName.clear();
  }
  // The names chosen in the last run are not chosen again.
  dialog.selectFile(QString());
  dialog.ShowReadOnly = true;
  if (!dialog.Execute()) return {};
  readOnly = dialog.ShowReadOnly;
  return dialog.Files;
}

std::string AskSaveDocumentName(QWidget* parent, const std::string& proposedName) {
  TSaveDialogFormats none;
  return AskSaveDocumentName(parent, proposedName, none);
}

std::string AskSaveDocumentName(QWidget* parent, const std::string& proposedName, TSaveDialogFormats& formats) {
  TFrameFileDialogs& dialogs = ProgramFileDialogs(parent);
  const bool archive = formats.Filter.empty() && EndsWith(proposedName, ".zip");
  TExSaveDialog& dialog = archive ? dialogs.SaveAsZipDialog() : dialogs.SaveAsDialog();
  dialog.FileName = proposedName;
  dialog.InitialDir.clear();
  const std::string title = !formats.Title.empty() ? formats.Title : archive ? dialog.Title : std::string("Save As");
  const std::string filter = !formats.Filter.empty() ? formats.Filter : archive ? dialog.Filter : "All Files (*)|*";
  // The chosen filter decides the format, and so the extension of a name typed without one:
  // the caller completes it, so a document dialog adds no suffix of its own.
  if (!RunWith(dialog, title, filter, formats.FilterIndex, archive ? dialog.DefaultExt : std::string()) ||
      dialog.Files.empty())
    return {};
  return dialog.Files.front();
}

}  // namespace tavelmir
