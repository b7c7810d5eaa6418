#pragma once

#include <QListWidget>

#include "foundation/services/OpenDocuments.h"
#include "foundation/ui/TavelmirForm.h"

namespace tavelmir {

// Lists the open documents by caption; OK (or a double click) activates the
// one chosen, Cancel changes nothing.
class TActivateWindowForm : public TStandardDialogForm {
  Q_OBJECT

 public:
  explicit TActivateWindowForm(IOpenDocuments& documents);
  QListWidget* WindowListBox;
  // The document index of the selected item, -1 when none.
  int32_t SelectedDocument() const;

 private:
  IOpenDocuments& documents_;
};

void ShowActivateWindowDialog(IOpenDocuments& documents = OpenDocuments());

}  // namespace tavelmir
