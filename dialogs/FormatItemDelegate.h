#pragma once

#include <QStyledItemDelegate>

class QComboBox;

namespace tavelmir {

// Draws the items of the colour lists (a swatch and the name) and of the
// underline list (a sample of the kind) for the format dialogs. Items carry
// their slot value in Qt::UserRole; a colour item may carry the colour it
// shows (0x00BBGGRR) in kSwatchRole, so the underline list's "Auto" shows
// the text colour.
class TFormatItemDelegate : public QStyledItemDelegate {
 public:
  enum TKind { Colours, Underlines };
  static constexpr int kSwatchRole = Qt::UserRole + 1;

  TFormatItemDelegate(TKind kind, QObject* parent) : QStyledItemDelegate(parent), kind_(kind) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  TKind kind_;
};

// Fills a combo box with the 17 text colours, each drawn by the delegate.
void FillColourList(QComboBox& list);
// Fills a combo box with the 18 underline kinds in list order.
void FillUnderlineList(QComboBox& list);

}  // namespace tavelmir
