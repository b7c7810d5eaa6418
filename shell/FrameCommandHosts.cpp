#include "shell/FrameCommandHosts.h"

#include <QFileDialog>
#include <QStandardPaths>
#include <QStringList>

#include "document/model/Document.h"
#include "foundation/Options.h"
#include "foundation/ProgramOptions.h"
#include "shell/DocumentForm.h"
#include "shell/FileDialogs.h"
#include "shell/FrameClipLibrarySelection.h"
#include "shell/FrameDocuments.h"
#include "shell/MainForm.h"
#include "shell/core/DocumentList.h"
#include "shell/core/InsertCommands.h"
#include "shell/core/ValueCommands.h"

namespace tavelmir {

namespace {

class TFrameValueHost final : public TValueCommandHost {
 public:
  bool ShowOpenDocumentDialog(const std::string& folder, TFileChoice& choice) override {
    if (!MainForm()) return false;
    choice.Files = AskOpenDocumentNames(MainForm(), folder, choice.ReadOnly);
    return !choice.Files.empty();
  }
  bool ShowOpenPictureDialog(const std::string& folder, TFileChoice& choice) override {
    if (!MainForm()) return false;
    QFileDialog dialog(MainForm(), "Insert Picture", QString::fromStdString(folder));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() != QDialog::Accepted) return false;
    for (const QString& file : dialog.selectedFiles()) choice.Files.push_back(file.toStdString());
    return !choice.Files.empty();
  }
  TDocumentList* DocumentList() override { return MainForm() ? &MainForm()->Documents().List() : nullptr; }
  bool OpenDocument(const std::string& file, int, bool readOnly) override {
    if (!MainForm()) return false;
    TDocumentList& list = MainForm()->Documents().List();
    // The read-only opening lasts for this file only, whatever the opening raises.
    struct TReadOnlyScope {
      TDocumentList& List;
      ~TReadOnlyScope() { List.SetReadOnlyOpening(false); }
    } scope{list};
    list.SetReadOnlyOpening(readOnly);
    return MainForm()->OpenDocumentFile(file);
  }
  void InsertPictureFile(TDocument&, const std::string&, int) override {}
  void ShowGoToTarget(uint8_t) override {}
  void RelayoutWindow(TDocument&) override {
    if (TFrameDocument* window = MainForm() ? MainForm()->ActiveWindow() : nullptr) window->Form().ArrangeControls();
  }
  void AfterOpenDialog() override {
    if (MainForm()) MainForm()->UpdateInterface();
  }
  std::string PicturesFolder() override {
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation).toStdString();
  }
};

class TFrameInsertHost final : public TNullInsertCommandHost {
 public:
  std::string ClipLibraryFolder() override {
    const TOptions* options = ProgramOptions();
    return options ? options->ClipLib.Folder : std::string();
  }
};

}  // namespace

TFormattingCommandHosts FrameFormattingCommandHosts() {
  static TFrameValueHost values;
  static TFrameInsertHost insert;
  static TFrameClipLibrarySelection clipPanel;
  static TFrameClipCommandHost clips;
  TFormattingCommandHosts hosts;
  hosts.Values = &values;
  hosts.Insert = &insert;
  hosts.ClipPanel = &clipPanel;
  hosts.Clips = &clips;
  return hosts;
}

}  // namespace tavelmir
