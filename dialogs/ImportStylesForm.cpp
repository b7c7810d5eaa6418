/*
 * Lets the user pick a source document and then some of its styles. Each change of the source row
 * refills the style list, either from a document that is already open or from one loaded for this
 * form. The form owns a loaded document until the caller takes it over through TakeSource. Style
 * rows are shown by name but carry their index in the source's style list, and those indexes are
 * what the caller receives.
 */
#include "dialogs/ImportStylesForm.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "document/model/Document.h"
#include "foundation/EntryGuard.h"
#include "foundation/services/MessageBox.h"
#include "foundation/fonts-styles/Styles.h"

namespace tavelmir {

TImportStylesForm::TImportStylesForm(const TDocument* editedDocument, TTemplateSources& sources)
    : sources_(sources) {
  setWindowTitle(tr("Import Styles"));
  // Without an edited document the list stays empty, no source gets selected, and OK keeps asking
  // for a selection.
  if (editedDocument) list_ = sources_.List(*editedDocument);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("Choose the document or template whose styles are to be applied,\n"
                                  "select the styles,\n"
                                  "then click \"Import\"."),
                               this));
  layout->addWidget(new QLabel(tr("&Documents && Templates:"), this));
  SourceList = new QListWidget(this);
  for (const TTemplateSource& source : list_) SourceList->addItem(QString::fromStdString(source.Caption));
  layout->addWidget(SourceList);
  layout->addWidget(new QLabel(tr("&Styles to Import:"), this));
  StyleList = new QListWidget(this);
  StyleList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  layout->addWidget(StyleList);
  layout->addSpacing(40);  // the button row
  DlgButtons()->Button(dbkOK)->setText(tr("&Import"));
  // Connected before the first row is selected, so that selection also fills the style list.
  connect(SourceList, &QListWidget::currentRowChanged, this, [this] { GuardEntry([&] { SourceChanged(); }); });
  if (SourceList->count() > 0) SourceList->setCurrentRow(0);
  resize(420, 420);
}

// Defined here because destroying the unique_ptr needs the complete TDocument type.
TImportStylesForm::~TImportStylesForm() = default;

void TImportStylesForm::SourceChanged() {
  // source_ may point into loaded_, so both are reset together before anything can return early.
  loaded_.reset();
  source_ = nullptr;
  StyleList->clear();
  const int row = SourceList->currentRow();
  if (row < 0 || row >= static_cast<int>(list_.size())) return;
  const TTemplateSource& chosen = list_[static_cast<size_t>(row)];
  source_ = chosen.OpenDocument;
  // An open document is only borrowed; otherwise the loaded one stays in loaded_, which later
  // tells TakeSource who owns it.
  if (!source_) {
    loaded_ = sources_.Load(chosen);
    source_ = loaded_.get();
  }
  if (!source_) return;
  const TStyleList& styles = source_->StyleList();
  std::vector<int32_t> order;
  // Sorts indexes rather than styles. With "Title" at 0 and "body" at 1, the rows read body, Title
  // and carry 1, 0.
  for (int32_t i = 0; i < styles.Count(); ++i) order.push_back(i);
  std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    return QString::fromStdString(styles[a].DisplayName).compare(QString::fromStdString(styles[b].DisplayName),
                                                                  Qt::CaseInsensitive) < 0;
  });
  for (int32_t i : order) {
    auto* item = new QListWidgetItem(QString::fromStdString(styles[i].DisplayName), StyleList);
    item->setData(Qt::UserRole, i);
  }
}

std::vector<int32_t> TImportStylesForm::ChosenStyles() const {
  std::vector<int32_t> chosen;
  for (const QListWidgetItem* item : StyleList->selectedItems()) chosen.push_back(item->data(Qt::UserRole).toInt());
  // Back to the source's own order, whatever order the rows were shown or selected in.
  std::sort(chosen.begin(), chosen.end());
  return chosen;
}

// Releasing loaded_ passes deletion to the caller; source_ still points to the document but does
// not own it.
TDocument* TImportStylesForm::TakeSource(bool& owned) {
  owned = loaded_ != nullptr;
  if (loaded_) return loaded_.release();
  return source_;
}

void TImportStylesForm::DlgButtonClick(QObject* sender) {
  auto* button = qobject_cast<TDlgButton*>(sender);
  if (button && button->Kind() != dbkOK) return;
  if (!source_ || StyleList->selectedItems().isEmpty()) {
    ShowInformation("Please select the Styles to be imported.");
    StyleList->setFocus();
    // Clearing the modal result keeps the dialog open.
    SetModalResult(kModalNone);
  }
}

}  // namespace tavelmir
