/*
 * Copies a document's properties into edit fields and hands the edited texts back as a new record.
 */
#pragma once

#include "document/model/Document.h"
#include "foundation/ui/TavelmirForm.h"

class QLineEdit;
class QPlainTextEdit;

namespace tavelmir {

// "Document Properties": title, subject, author, keywords and comments.
class TDocPropertiesForm : public TStandardDialogForm {
  Q_OBJECT

 public:
  // Counts UTF-16 units, so the UTF-8 strings returned can be longer in bytes.
  static constexpr int kMaxLength = 2048;

  explicit TDocPropertiesForm(const TDocumentProperties& properties);
  TDocumentProperties Properties() const;

  QLineEdit* TitleEdit = nullptr;
  QLineEdit* SubjectEdit = nullptr;
  QLineEdit* AuthorEdit = nullptr;
  QLineEdit* KeywordsEdit = nullptr;
  QPlainTextEdit* CommentsEdit = nullptr;
};

}  // namespace tavelmir
