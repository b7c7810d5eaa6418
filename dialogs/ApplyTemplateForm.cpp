/*
 * Copies the page settings and styles of a template or another open document into the active
 * document, and offers this in a dialog that previews the result in the document itself.
 * ApplyDocumentTemplate records the whole change as one operation, so one undo takes it back. The
 * dialog's previewApplied_ says whether such an operation stands: changing the source undoes it
 * before applying the next, Cancel undoes it, and Apply keeps it. Because the undo takes the
 * latest operation, no other operation may be added while a preview stands.
 */
#include "dialogs/ApplyTemplateForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "dialogs/core/MemoryDocuments.h"
#include "document/model/Document.h"
#include "editing/OperationManager.h"
#include "editing/formatting/SectionWorkers.h"
#include "editing/formatting/StyleOperations.h"
#include "formats/files/DocPreviewer.h"
#include "formats/files/FormatTable.h"
#include "formats/files/SaveDocument.h"
#include "foundation/EntryGuard.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/fonts-styles/Styles.h"
#include "shell/core/DocumentTemplates.h"

namespace tavelmir {

namespace {

constexpr uint8_t kApplyTemplateCaption = 40;

// Stands in for the stored option when no program options exist; the value lasts as long as the
// program runs.
bool& UnsavedPreviewOption() {
  static bool preview = true;
  return preview;
}
// Returns a reference, so SourceChanged can write the check box's state through it.
bool& PreviewOption() {
  TOptions* options = ProgramOptions();
  return options ? options->Internal.ApplyTemplatePreview : UnsavedPreviewOption();
}

}  // namespace

std::vector<TTemplateSource> TFolderTemplateSources::List(const TDocument&) {
  std::vector<TTemplateSource> list;
  for (const std::string& file : ListTemplates(folder_)) {
    std::string shown = file;
    std::error_code error;
    // The caption shows the path below the folder, so "templates/letters/a.rtf" in "templates"
    // appears as "letters/a.rtf". If no relative path can be formed, the full one is shown.
    const std::filesystem::path relative = std::filesystem::relative(file, folder_, error);
    if (!error && !relative.empty()) shown = relative.string();
    list.push_back({"Template \"" + shown + "\"", file, nullptr});
  }
  // Compares the captions as plain strings, so capital letters come before small ones.
  std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.Caption < b.Caption; });
  return list;
}

// A file that loads wins over built-in data of the same name; null when neither is found.
std::unique_ptr<TDocument> TFolderTemplateSources::Load(const TTemplateSource& source) {
  if (std::unique_ptr<TDocument> loaded = LoadQuietDocument(source.FileName, kDetectFormat)) return loaded;
  const TResourceData builtIn = BuiltInTemplateData(source.FileName);
  return builtIn.Empty() ? nullptr : LoadRtfFromMemory(builtIn.Data, builtIn.Size);
}

void ApplyDocumentTemplate(TDocument& document, TDocument& source) {
  TOperationManager& manager = *OperationManagerOf(document);
  auto operation = std::make_unique<TOperation>(document, kApplyTemplateCaption);
  const TDocRange whole = WholeDocumentRange(document);
  TEditChangeInfo change, step;
  // Only the first section's page settings are taken, and they go to every section of the target.
  TPageParams page = source.Section(0).Page;
  ApplySectionSettings(document, whole, &page, nullptr, step, *operation);
  change = step;
  auto info = std::make_unique<TFormatStyleListInfo>();
  info->NewStyleList = std::make_unique<TStyleList>(&document, &document.TabManager());
  // Works on a copy of the document's styles. The import changes the copy, and ChangeStyleList
  // then brings it in under the operation.
  info->NewStyleList->Assign(document.StyleList());
  TImportStylesInfo import(&source.StyleList());
  import.ReplaceExisting = true;
  for (int32_t i = 0; i < source.StyleList().Count(); ++i) import.Chosen.push_back(i);
  // When the import reports nothing done, the operation still goes in with the page settings
  // alone.
  if (info->NewStyleList->ImportStyles(import, false)) {
    info->ChangedStyles = import.Replaced;
    info->ListChanged = true;
    ChangeStyleList(document, whole, std::move(info), step, *operation);
    MergeChangeInfo(document, change, step);
  }
  // Both steps are merged into one change, so the document is updated once, after the last of
  // them.
  manager.UpdateAfterChange(document, change);
  manager.AddOperation(std::move(operation));
}

TApplyTemplateForm::TApplyTemplateForm(TDocument& document, TTemplateSources& sources)
    : document_(document), sources_(sources), list_(sources.List(document)) {
  setWindowTitle(tr("Apply Document Template"));
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(tr("Choose a template or another open document. Its page settings and its styles\n"
                              "are applied to the active document; styles of the same name are replaced.\n"
                              "With the preview on, the active document shows the result at once,\n"
                              "and Cancel takes it back.\n"
                              "Click \"Apply\" to keep the result."),
                           this);
  layout->addWidget(intro);
  layout->addWidget(new QLabel(tr("&Documents && Templates:"), this));
  SourceList = new QListWidget(this);
  for (const TTemplateSource& source : list_) SourceList->addItem(QString::fromStdString(source.Caption));
  layout->addWidget(SourceList);
  PreviewBox = new QCheckBox(tr("Enable &preview"), this);
  PreviewBox->setChecked(PreviewOption());
  layout->addWidget(PreviewBox);
  layout->addSpacing(40);  // the button row
  DlgButtons()->Button(dbkOK)->setText(tr("Apply"));
  // Selected before the signals are connected, so this does not start a preview; the explicit
  // ApplySource below does that once.
  if (SourceList->count() > 0) SourceList->setCurrentRow(0);
  connect(SourceList, &QListWidget::currentRowChanged, this, [this] { GuardEntry([&] { SourceChanged(); }); });
  connect(PreviewBox, &QCheckBox::clicked, this, [this] { GuardEntry([&] { SourceChanged(); }); });
  // The list as sender is not a button, which DlgButtonClick treats as Apply and then closes the
  // dialog.
  connect(SourceList, &QListWidget::itemDoubleClicked, this, [this] { GuardEntry([&] { DlgButtonClick(SourceList); }); });
  if (PreviewBox->isChecked() && SourceList->count() > 0) ApplySource(0);
  resize(460, 380);
}

TApplyTemplateForm::~TApplyTemplateForm() = default;

void TApplyTemplateForm::ApplySource(int row) {
  if (row < 0 || row >= static_cast<int>(list_.size())) return;
  const TTemplateSource& chosen = list_[static_cast<size_t>(row)];
  // Keeps a document loaded from a template alive until it has been applied; an open document is
  // only borrowed.
  std::unique_ptr<TDocument> loaded;
  TDocument* source = chosen.OpenDocument;
  if (!source) {
    loaded = sources_.Load(chosen);
    source = loaded.get();
  }
  if (!source) return;
  // Comes after the source is known to exist and before the new one is applied, so going from A to
  // B leaves only B's changes.
  UndoPreview();
  ApplyDocumentTemplate(document_, *source);
  previewApplied_ = true;
}

void TApplyTemplateForm::UndoPreview() {
  if (!previewApplied_) return;
  TOperationManager& manager = *OperationManagerOf(document_);
  manager.Undo();
  // Without this the user could redo a preview that was taken back.
  manager.ClearRedoHistory();
  previewApplied_ = false;
}

// Runs for a new row as well as for the check box, so a click on the box with the same row applies
// or removes the preview at once.
void TApplyTemplateForm::SourceChanged() {
  PreviewOption() = PreviewBox->isChecked();
  if (PreviewBox->isChecked())
    ApplySource(SourceList->currentRow());
  else
    UndoPreview();
}

void TApplyTemplateForm::DlgButtonClick(QObject* sender) {
  auto* button = qobject_cast<TDlgButton*>(sender);
  if (button && button->Kind() != dbkOK) {
    UndoPreview();
    return;
  }
  // With the preview on, the document already holds the result; applying again would only repeat
  // the work.
  if (!previewApplied_) ApplySource(SourceList->currentRow());
  if (!button) {
    SetModalResult(kModalOK);
    CloseWithModalResult();
  }
}

// Undoes the preview before the base class closes the dialog. If the button's handler has done so
// already, the cleared flag makes the second call do nothing.
void TApplyTemplateForm::reject() {
  UndoPreview();
  TStandardDialogForm::reject();
}

}  // namespace tavelmir
