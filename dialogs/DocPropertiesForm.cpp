/*
 * Fills the fields from a properties record and builds a new record from them on request; storing
 * the result is up to the caller. Each text is limited to kMaxLength characters.
 */
#include "dialogs/DocPropertiesForm.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace tavelmir {

TDocPropertiesForm::TDocPropertiesForm(const TDocumentProperties& properties) {
  setWindowTitle(tr("Document Properties"));
  auto* layout = new QFormLayout(this);
  const auto addLine = [&](const char* caption, const std::string& text) {
    auto* edit = new QLineEdit(QString::fromStdString(text), this);
    edit->setMaxLength(kMaxLength);
    layout->addRow(tr(caption), edit);
    return edit;
  };
  TitleEdit = addLine("&Title:", properties.Title);
  SubjectEdit = addLine("&Subject:", properties.Subject);
  AuthorEdit = addLine("&Author:", properties.Author);
  KeywordsEdit = addLine("&Keywords:", properties.Keywords);
  CommentsEdit = new QPlainTextEdit(QString::fromStdString(properties.Comments), this);
  CommentsEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // QPlainTextEdit has no length limit of its own, so longer text is cut after each change.
  // Setting the cut text fires textChanged again, but by then the length fits and the second call
  // does nothing.
  connect(CommentsEdit, &QPlainTextEdit::textChanged, this, [this] {
    const QString text = CommentsEdit->toPlainText();
    if (text.size() > kMaxLength) CommentsEdit->setPlainText(text.left(kMaxLength));
  });
  layout->addRow(tr("&Comments:"), CommentsEdit);
  layout->addItem(new QSpacerItem(0, 40));  // the button row
  resize(420, 300);
}

TDocumentProperties TDocPropertiesForm::Properties() const {
  TDocumentProperties p;
  p.Title = TitleEdit->text().toStdString();
  p.Subject = SubjectEdit->text().toStdString();
  p.Author = AuthorEdit->text().toStdString();
  p.Keywords = KeywordsEdit->text().toStdString();
  p.Comments = CommentsEdit->toPlainText().left(kMaxLength).toStdString();
  return p;
}

}  // namespace tavelmir
