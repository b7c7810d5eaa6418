/*
 * Lists the open documents and activates the one chosen. The constructor reads the list once and
 * stores each document's index in its row; ShowActivateWindowDialog runs the form, then reads the
 * selection back and calls Activate after OK.
 */
#include "shell/ActivateWindowForm.h"

#include <QFontMetrics>

namespace tavelmir {

TActivateWindowForm::TActivateWindowForm(IOpenDocuments& documents) : documents_(documents) {
  setWindowTitle(QStringLiteral("Activate Window"));
  setFixedSize(360, 280);
  SetHelpTopic(35000);
  WindowListBox = new QListWidget(this);
  WindowListBox->setObjectName(QStringLiteral("WindowListBox"));
  WindowListBox->setGeometry(8, 8, 344, 228);
  DlgButtons()->PlaceButtons();
  const QFontMetrics metrics(WindowListBox->font());
  const int width = WindowListBox->viewport()->width() - 8;
  const std::vector<TOpenDocumentInfo> list = documents_.Documents();
  for (size_t i = 0; i < list.size(); ++i) {
    // Long captions (full paths) are shortened in the middle to fit.
    const QString caption = metrics.elidedText(QString::fromStdString(list[i].Caption), Qt::ElideMiddle, width);
    auto* item = new QListWidgetItem(caption, WindowListBox);
    item->setData(Qt::UserRole, static_cast<int>(i));
  }
  const int32_t active = documents_.ActiveIndex();
  // An active index outside the list selects no row here.
  if (active >= 0 && active < WindowListBox->count()) WindowListBox->setCurrentRow(active);
  connect(WindowListBox, &QListWidget::itemDoubleClicked, this, [this] { DlgButtonClick(WindowListBox); });
}

int32_t TActivateWindowForm::SelectedDocument() const {
  const QListWidgetItem* item = WindowListBox->currentItem();
  // A list can have a current item that is not selected, so both are tested.
  return item && item->isSelected() ? item->data(Qt::UserRole).toInt() : -1;
}

void ShowActivateWindowDialog(IOpenDocuments& documents) {
  TActivateWindowForm form(documents);
  form.exec();
  // The form outlives exec, so its list can still be read. A row can be selected after Cancel too,
  // hence the test of the result.
  const int32_t chosen = form.SelectedDocument();
  if (form.ModalResult() == kModalOK && chosen >= 0) documents.Activate(chosen);
}

}  // namespace tavelmir
