/*
 * Builds a pop-up list of functions and inserts the chosen one into the document. The constructor
 * copies each item of the model into a list row whose data roles carry the name, the description
 * and the function index, and the delegate paints from those roles. The model owns the selection:
 * row changes in the list are passed to it, while typed characters go to it first and reach the
 * list through SyncSelection. Enter and double click both end in InsertFunction, which closes the
 * form.
 */
#include "editing/ui/InsertIdentifierForm.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "foundation/Errors.h"
#include "foundation/services/MessageBox.h"
#include "foundation/settings/Options.h"

namespace tavelmir {

namespace {

// Fixes the height of the form, even for a shorter list; more items than this add the width of a
// scroll bar.
constexpr int kVisibleRows = 7;
constexpr int kNameRole = Qt::UserRole + 1;
constexpr int kDescriptionRole = Qt::UserRole + 2;
// Holds the item's own function index, which InsertFunction expects, and not its row number.
constexpr int kIndexRole = Qt::UserRole + 3;

// The name in bold 3 pixels from the left, the description at its column.
class TFunctionItemDelegate : public QStyledItemDelegate {
 public:
  TFunctionItemDelegate(int nameColumn, QObject* parent) : QStyledItemDelegate(parent), nameColumn_(nameColumn) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    // The view uses the same painter for its other rows, so the pen and font set here have to be
    // undone by restore.
    painter->save();
    painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
    painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
    QFont bold = option.font;
    bold.setBold(true);
    painter->setFont(bold);
    const QRect r = option.rect;
    // The column includes 10 spare pixels: a widest name of 90 gives a column of 100, so its text
    // spans 3 to 93 and the description starts at 100.
    painter->drawText(QRect(r.left() + 3, r.top(), nameColumn_, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                      index.data(kNameRole).toString());
    painter->setFont(option.font);
    painter->drawText(QRect(r.left() + nameColumn_, r.top(), r.width() - nameColumn_, r.height()),
                      Qt::AlignVCenter | Qt::AlignLeft, index.data(kDescriptionRole).toString());
    painter->restore();
  }

 private:
  int nameColumn_;
};

}  // namespace

TInsertIdentifierForm::TInsertIdentifierForm(TDocument& document, TCalculatorOptions& options, const QPoint& at)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      document_(document),
      options_(options),
      model_(options.SelectedFunc),
      list_(new QListWidget(this)) {
  // close() thereby frees the form. The document and options are held by reference and must
  // outlive it, because the destructor still writes to the options.
  setAttribute(Qt::WA_DeleteOnClose);
  setBackgroundRole(QPalette::Base);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(list_);

  QFont bold = list_->font();
  bold.setBold(true);
  const QFontMetrics boldMetrics(bold), metrics(list_->font());
  for (const TCalculatorFunctionList::TItem& item : model_.Items()) {
    auto* row = new QListWidgetItem(list_);
    const QString name = QString::fromUtf8(item.Name.c_str());
    const QString description = QString::fromUtf8(item.Description.c_str());
    row->setText(name);
    row->setData(kNameRole, name);
    row->setData(kDescriptionRole, description);
    row->setData(kIndexRole, item.Index);
    // Measured in bold because the delegate draws the name in bold; the plain font would give too
    // narrow a column.
    nameColumn_ = std::max(nameColumn_, boldMetrics.horizontalAdvance(name) + 10);
    descriptionColumn_ = std::max(descriptionColumn_, metrics.horizontalAdvance(description) + 10);
  }
  // The delegate copies the column width, so it is created after the loop has seen the widest
  // name.
  list_->setItemDelegate(new TFunctionItemDelegate(nameColumn_, list_));
  list_->setUniformItemSizes(true);
  list_->setFrameShape(QFrame::NoFrame);
  // The list has the keyboard focus, so its key presses are caught here before it handles them
  // itself.
  list_->installEventFilter(this);
  connect(list_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { InsertFunction(item->data(kIndexRole).toInt()); });
  // This also fires for a row set by SyncSelection, which hands the model its own row back. Qt
  // passes -1 when no row is current.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { model_.SelectRow(row); });

  const int itemHeight = std::max(boldMetrics.height(), metrics.height()) + 2;
  int width = nameColumn_ + descriptionColumn_;
  if (list_->count() > kVisibleRows) width += list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int height = kVisibleRows * itemHeight + 4;
  resize(width, height);

  // screenAt gives null for a point on no screen; the primary screen then serves, and without one
  // an area of 65536 by 65536.
  QScreen* screen = QGuiApplication::screenAt(at);
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
  const TPopupPlacement p = KeepPopupOnScreen(at.x(), at.y(), width, height, area.left(), area.top(), area.width(),
                                              area.height());
  move(p.X, p.Y);
  SyncSelection();
}

TInsertIdentifierForm::~TInsertIdentifierForm() { options_.SelectedFunc = model_.SelectedFunction(); }

void TInsertIdentifierForm::SyncSelection() {
  list_->setCurrentRow(model_.SelectedRow());
  // There is no current item when the list is empty or the row is out of range.
  if (QListWidgetItem* item = list_->currentItem()) list_->scrollToItem(item);
}

// An EAbort ends the insertion without a message, other standard exceptions are shown to the user,
// and in each of these cases the form closes.
void TInsertIdentifierForm::InsertFunction(int32_t functionIndex) {
  try {
    InsertCalculatorFunction(document_, functionIndex);
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    ShowMessageBox(e.what(), mkError, kMsgOK);
  }
  close();
}

bool TInsertIdentifierForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      InsertFunction(model_.SelectedFunction());
      return true;
    }
    if (key->key() == Qt::Key_Escape) {
      close();
      return true;
    }
    // Space, control and non-ASCII characters fall through to the list. Arrow keys carry no text,
    // so the list moves its row and the model follows through currentRowChanged.
    const QString text = key->text();
    if (text.size() == 1 && text[0].unicode() > ' ' && text[0].unicode() < 0x80) {
      model_.TypeCharacter(static_cast<char>(text[0].unicode()));
      SyncSelection();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

bool TInsertIdentifierForm::event(QEvent* event) {
  if (event->type() == QEvent::WindowDeactivate) close();
  return QWidget::event(event);
}

// The returned pointer is valid until the form closes. The focus goes to the list because the
// event filter watches the list and not the form.
TInsertIdentifierForm* ShowInsertIdentifierPopup(TDocument& document, TCalculatorOptions& options, int x, int y) {
  auto* form = new TInsertIdentifierForm(document, options, QPoint(x, y));
  form->show();
  form->activateWindow();
  form->List()->setFocus();
  return form;
}

}  // namespace tavelmir
