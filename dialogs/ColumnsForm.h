// The Columns dialog: the column count, equal or individual widths and
// spacings, a line between, five patterns and the scope, applied on OK as
// one undoable section change.
#pragma once

#include <array>
#include <vector>

#include "dialogs/core/ColumnRules.h"
#include "document/model/PageFormatScope.h"
#include "foundation/ui/DlgFormManager.h"
#include "foundation/ui/TavelmirForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QScrollBar;
class QToolButton;

namespace tavelmir {

class TDocument;
class TUpDownEdit;

class TColumnEditForm : public TTavelmirForm {
  Q_OBJECT
 public:
  TColumnEditForm(TDocument& document, QWidget* parent = nullptr);

  const TSectionParams& Columns() const { return columns_; }
  int32_t ChosenScope() const;
  // Applies the settings to the document (what OK does after the dialog closed).
  void Apply();

  std::array<QToolButton*, kColumnPatternCount> Patterns{};
  TUpDownEdit* CountEdit = nullptr;
  QCheckBox* LineBetweenBox = nullptr;
  QCheckBox* EqualWidthBox = nullptr;
  QLabel* ColNoLabel = nullptr;
  QLabel* WidthLabel = nullptr;
  QLabel* SpacingLabel = nullptr;
  QScrollBar* ScrollBar = nullptr;
  struct TRow {
    QLabel* Number = nullptr;
    TUpDownEdit* Width = nullptr;
    TUpDownEdit* Spacing = nullptr;
  };
  std::array<TRow, 3> Rows{};
  QComboBox* ApplyTo = nullptr;
  QLabel* Preview = nullptr;

 private:
  void SetDataToControls();
  void GetDataFromControls(QObject* sender);
  void ChoosePattern(TColumnPattern pattern);
  void Accept();
  QPixmap Thumbnail(TColumnPattern pattern) const;

  TDocument& document_;
  TPageParams page_{};
  TSectionParams columns_{};
  int32_t first_ = 0;
  std::vector<TScopeItem> scopes_;
  TDlgFormManager manager_;
};

// The Columns command: true on OK, after the change went in.
bool ShowColumnsDialog(TDocument& document, QWidget* parent);

}  // namespace tavelmir
