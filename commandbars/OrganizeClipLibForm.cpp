/*
 * Edits the clip library's settings in place through a reference, so there is no OK step and
 * closing the dialog undoes nothing. Check boxes write their option at each click, while Browse
 * writes the folder last, after the chosen path was accepted and any transfer reported no failure.
 * Folder paths are compared without a trailing slash. The two function members can be replaced
 * after construction, because they are looked up when a button is used.
 */
#include "commandbars/OrganizeClipLibForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

#include "commandbars/core/ClipLibPanelRules.h"
#include "foundation/EntryGuard.h"
#include "foundation/services/MessageBox.h"
#include "foundation/settings/Options.h"
#include "platform/Files.h"
#include "platform/Folders.h"

namespace tavelmir {

namespace {

// Strips trailing slashes but keeps the root: "/clips//" becomes "/clips", while "/" stays because
// of the size test.
std::string WithoutSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

TOrganizeClipLibForm::TOrganizeClipLibForm(TClipLibraryOptions& options, IChangeSystemFolderQuestion& question,
                                           QWidget* parent)
    : QDialog(parent), options_(options), question_(question) {
  setWindowTitle("Organize Clip Library");
  setObjectName("OrganizeClipLibForm");
  auto* grid = new QGridLayout(this);
  auto* label = new QLabel("Clip Library &Folder:", this);
  folder_ = new QLineEdit(QString::fromStdString(options_.Folder), this);
  folder_->setReadOnly(true);
  label->setBuddy(folder_);
  auto* browse = new QPushButton("Br&owse...", this);
  grid->addWidget(label, 0, 0, 1, 2);
  grid->addWidget(folder_, 1, 0);
  grid->addWidget(browse, 1, 1);
  replace_ = new QCheckBox("&Replace clip names as-you-type", this);
  showPanel_ = new QCheckBox("&Show Clip Library panel when I add clips", this);
  // Setting the boxes here writes nothing back: clicked comes from a user's click, not from
  // setChecked.
  replace_->setChecked(options_.ReplaceAsYouType);
  showPanel_->setChecked(options_.ShowClipLibPanel);
  grid->addWidget(replace_, 2, 0, 1, 2);
  grid->addWidget(showPanel_, 3, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  auto* view = new QPushButton("&View Clip Library Folder...", this);
  auto* close = new QPushButton("Close", this);
  buttons->addWidget(view);
  buttons->addStretch();
  buttons->addWidget(close);
  grid->addLayout(buttons, 4, 0, 1, 2);

  AskFolder = [this](const std::string& start) {
    return QFileDialog::getExistingDirectory(this, "Choose a folder for your Clip Library:",
                                             QString::fromStdString(start))
        .toStdString();
  };
  OpenFolder = [](const std::string& folder) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder)));
  };
  connect(replace_, &QCheckBox::clicked, this, [this](bool on) { options_.ReplaceAsYouType = on; });
  connect(showPanel_, &QCheckBox::clicked, this, [this](bool on) { options_.ShowClipLibPanel = on; });
  connect(browse, &QPushButton::clicked, this, [this] { GuardEntry([&] { Browse(); }); });
  connect(view, &QPushButton::clicked, this, [this] { GuardEntry([&] { ViewFolder(); }); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TOrganizeClipLibForm::Browse() {
  const std::string current = WithoutSlash(options_.Folder);
  std::string chosen;
  // A refused folder brings a warning and the question again, from the same start folder. The loop
  // ends with a cancel, the current folder chosen again, or an accepted folder.
  for (;;) {
    chosen = AskFolder(current + "/");
    if (chosen.empty()) return;
    chosen = chosen.find_first_not_of('/') == std::string::npos ? "/" : WithoutSlash(chosen);
    if (chosen == current) return;
    const std::string refusal = RefuseClipLibraryFolder(current, chosen);
    if (refusal.empty()) break;
    ShowWarning(refusal);
  }
  // With no files to move or copy, the question is skipped and just the setting changes.
  if (!IsFolderEmpty(current + "/")) {
    const TFolderFilesAnswer answer = question_.Ask(current, chosen);
    if (answer.Choice == TFolderFilesChoice::Cancel) return;
    std::string failure;
    {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      // The destructor puts the cursor back even when the transfer throws, and the block ends
      // before ShowError, so the message appears without the wait cursor.
      struct TRestore {
        ~TRestore() { QApplication::restoreOverrideCursor(); }
      } restore;
      failure = TransferClipLibrary(current, chosen, answer);
    }
    // A failed copy leaves the library where it was.
    if (!failure.empty()) {
      ShowError(failure);
      return;
    }
  }
  options_.Folder = chosen;
  folder_->setText(QString::fromStdString(chosen));
}

void TOrganizeClipLibForm::ViewFolder() {
  const std::string folder = WithoutSlash(options_.Folder);
  // The folder may not exist yet, so it is made before the file manager is asked to show it; octal
  // 0700 gives access to its owner alone.
  FileSystem().MakeFolderIfMissing(folder, 0700);
  if (OpenFolder) OpenFolder(folder);
  reject();
}

void ShowOrganizeClipLibDialog(TClipLibraryOptions& options, IChangeSystemFolderQuestion& question, QWidget* parent) {
  TOrganizeClipLibForm form(options, question, parent);
  form.exec();
}

}  // namespace tavelmir
