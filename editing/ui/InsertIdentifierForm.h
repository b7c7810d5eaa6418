#pragma once

#include <QWidget>

#include "editing/fields/CalculatorFunctionList.h"

class QListWidget;

namespace tavelmir {

class TDocument;
struct TCalculatorOptions;

// The calculator's function list: a borderless stay-on-top pop-up whose list
// shows each name in bold and its description; typing selects by the first
// letters, Enter or a double click inserts the function into the document,
// Escape or losing activation closes it. The chosen function is remembered
// in the options when it closes.
class TInsertIdentifierForm : public QWidget {
  Q_OBJECT

 public:
  // At the screen point, kept on the available area of the screen there.
  TInsertIdentifierForm(TDocument& document, TCalculatorOptions& options, const QPoint& at);
  ~TInsertIdentifierForm() override;

  QListWidget* List() const { return list_; }
  const TCalculatorFunctionList& Model() const { return model_; }
  void InsertFunction(int32_t functionIndex);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void SyncSelection();

  TDocument& document_;
  TCalculatorOptions& options_;
  TCalculatorFunctionList model_;
  QListWidget* list_;
  int nameColumn_ = 0;
  int descriptionColumn_ = 0;
};

// Creates the pop-up at a screen point and shows it; it deletes itself when closed.
TInsertIdentifierForm* ShowInsertIdentifierPopup(TDocument& document, TCalculatorOptions& options, int x, int y);

}  // namespace tavelmir
