/*
 * Connects a ruler object, which does the hit testing, dragging and painting, to Qt and to the
 * document. UpdateRuler takes a Snapshot of the document and repaints if the ruler reports a
 * change. Mouse events go to the ruler, whose callbacks turn its results into document edits;
 * applying_ holds updates back while such an edit runs, and Applied then brings the ruler up to
 * date. The owner can set hooks to learn of the guide line, block input and tell where the text
 * begins.
 */
#include "shell/RulerWidget.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "document/model/Document.h"
#include "document/model/PageFormatScope.h"
#include "document/layout/Page.h"
#include "document/model/Section.h"
#include "editing/EditEntry.h"
#include "editing/formatting/CharacterFormatRecords.h"
#include "foundation/EntryGuard.h"
#include "foundation/Rounding.h"
#include "foundation/fonts-styles/ColorManager.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/settings/MeasurementsManager.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/ImageCanvas.h"
#include "shell/MainForm.h"
#include "shell/core/commands/CommandManager.h"

namespace tavelmir {
namespace {

TPoint PointOf(const QMouseEvent& event) { return {event.position().toPoint().x(), event.position().toPoint().y()}; }

// Chooses which pages a margin change affects: the selected sections if the scope list offers
// them, else this section, else the whole document. The outer loop sets that preference, whatever
// the order of the list.
int32_t MarginScope(const TDocument& document) {
  std::vector<TScopeItem> list;
  int32_t choice = kNoScopeChosen;
  FillPageFormatScopeList(document, list, choice);
  for (int32_t wanted : {int32_t{psSelectedSections}, int32_t{psThisSection}})
    for (const TScopeItem& item : list)
      if (item.Kind == wanted) return wanted;
  return psWholeDocument;
}

}  // namespace

TRulerWidget::TRulerWidget(TDocument& document, bool vertical, QWidget* parent)
    : QWidget(parent), document_(document), ruler_(vertical) {
  setObjectName(vertical ? "VerStraightEdge" : "StraightEdge");
  // Qt then doesn't clear the background first; paintEvent covers the whole rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, moves would arrive only with a button down, and the cursor shape, hover and
  // hints need the others too.
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  hintTimer_.setSingleShot(true);
  // The hint follows the pointer: asked for again while it rests.
  connect(&hintTimer_, &QTimer::timeout, this, [this] {
    GuardEntry([&] {
      // The pointer may have left or a drag begun since the timer was started.
      if (!underMouse() || ruler_.DragMode() != 0) return;
      const std::string hint = ruler_.Hint({hintPoint_.x(), hintPoint_.y()});
      if (hint.empty()) return QToolTip::hideText();
      QToolTip::showText(mapToGlobal(hintPoint_ + QPoint(0, 5)), QString::fromStdString(hint), this);
    });
  });
  ruler_.FormatTwips = [](int32_t twips) { return MeasurementsManager().FormatTwips(twips); };
  ruler_.Warn = [](const std::string& text) { ShowWarning(text); };
  ruler_.RunCommand = [](int32_t command) {
    if (TCommandManager* manager = CommandManager()) manager->Execute(command);
  };
  ruler_.TabKindChanged = [this] { update(); };
  // Formats the selected paragraphs. The KeepView switch lasts for the edit alone: its block
  // closes before Applied refreshes the ruler.
  ruler_.ApplyIndents = [this](const TParFormat& format) {
    applying_ = true;
    TEditArgs args;
    document_.GetSelectedParagraphs(args.Range);
    TParFormat change = format;
    args.ParFormat = &change;
    {
      TSwitchGuard keep(document_, TDocSwitch::KeepView, TSwitchGuard::TValue::On);
      ExecuteEdit(document_, eoFormatParagraphs, args);
    }
    Applied();
  };
  ruler_.ApplyTabs = [this](const TTabTable& table) {
    applying_ = true;
    TTabRecord record;
    // The record carries the document's present default interval along, so that setting a table of
    // stops doesn't alter it.
    record.DefaultInterval = document_.TabManager().DefaultInterval();
    record.TabTable = document_.TabManager().RegisterTable(table);
    document_.GetSelectedParagraphs(record.Range);
    TEditArgs args;
    args.Record = &record;
    ExecuteEdit(document_, eoFormatTabs, args);
    Applied();
  };
  ruler_.ApplyMargins = [this](const TPageParams& page) {
    applying_ = true;
    ApplyPageParamsToScope(document_, MarginScope(document_), &page, nullptr);
    Applied();
  };
  ruler_.ApplyColumns = [this](const TSectionParams& columns) {
    applying_ = true;
    TSectionParams merged;
    document_.GetSelectionColumns(merged);
    // The change goes to all selected sections only if they agree on the column count and the
    // caret lies in the selection; in other cases it goes to the caret's section alone.
    const bool inside = document_.HasSelection() && document_.IsInSelection(document_.Caret);
    ApplyPageParamsToScope(document_, merged.ColumnCount != kMixed && inside ? psSelectedSections : psThisSection,
                           nullptr, &columns);
    Applied();
  };
}

TRulerWidget::~TRulerWidget() = default;

void TRulerWidget::Applied() {
  // Must come first: UpdateRuler returns at once while applying_ is set.
  applying_ = false;
  ruler_.Forget();
  UpdateRuler();
}

// Collects what the ruler draws from, without changing the document. Common describes all selected
// paragraphs and CaretFormat the caret's alone; page, section and columns follow the caret.
TRulerState TRulerWidget::Snapshot() const {
  TRulerState s;
  TDocRange range;
  document_.GetSelectedParagraphs(range);
  document_.GetCommonParFormat(range, s.Common, false);
  TDocRange caret{document_.Caret, document_.Caret};
  document_.GetCommonParFormat(caret, s.CaretFormat, false);
  const int32_t table = s.Common[psTabTable];
  s.TabsMixed = table == kMixed;
  // A mixed or otherwise invalid index leaves the stops at their default, and TabsMixed tells the
  // mixed case apart.
  if (document_.TabManager().IsValidIndex(table)) s.Tabs = document_.TabManager().Table(table).Stops;
  document_.GetCaretPageParams(s.Page);
  s.PageIndex = std::max(0, document_.Caret.Page);
  ShowPageSide(s.Page, s.PageIndex);
  document_.GetPageRect(s.PageIndex, s.PageRect);
  s.Scroll = document_.ScrollPos;
  // Turns the text's origin from the parent's coordinates into this widget's. Without the hook it
  // is (0, 0).
  const QPoint origin = TextOrigin ? TextOrigin() - pos() : QPoint();
  s.TextOrigin = {origin.x(), origin.y()};
  s.Unit = MeasurementsManager().CurrentUnit();
  s.DefaultTab = document_.TabManager().DefaultInterval();
  s.Columns = document_.GetSectionOfParagraph(document_.Caret.Paragraph).Params;
  s.Zoom = document_.Zoom;
  s.Dpi = document_.ScreenPixelsPerInch;
  if (const TField* edited = document_.HeaderFooterField()) {
    // A header or footer being edited is shown as one column, whatever the section has; -1 means
    // no current column.
    s.Columns.ColumnCount = 1;
    s.ColumnIndex = -1;
    // The vertical ruler's white area is the band being edited on this page.
    if (s.PageIndex < static_cast<int32_t>(document_.Pages.size())) {
      const TPage& page = *document_.Pages[static_cast<size_t>(s.PageIndex)];
      s.Band = edited == page.Header() ? TRulerBand::Header : edited == page.Footer() ? TRulerBand::Footer : TRulerBand::None;
    }
  } else if (s.Columns.ColumnCount >= 2 && s.Columns.ColumnCount <= kMaxColumns) {
    // The caret's column: the one its x falls in.
    const int32_t x = ScaledTwipsToPixels(s.Page.LeftMargin, s.Dpi, s.Zoom);
    // Pixels back to twips, at 1440 to the inch and with zoom in percent, hence 144000. At 96 dpi
    // and zoom 100, 96 pixels give 96 * 144000 / 9600 = 1440. The max keeps the divisor above
    // zero.
    const int32_t caretTwips = MulDiv(document_.Caret.X - s.PageRect.Left - x, 144000, std::max(1, s.Dpi * s.Zoom));
    s.ColumnIndex = 0;
    // The last column that starts at or before the caret wins. With starts at 0 and 5000, a caret
    // at 4900 is in column 0, even if that is the gap, and one at 5200 in column 1. Left of the
    // first start it stays 0.
    for (int32_t i = 0; i < s.Columns.ColumnCount; ++i) {
      TColumnInfo info;
      GetColumnGeometry(s.Columns, s.Page, i, info);
      if (caretTwips >= info.Start) s.ColumnIndex = i;
    }
  }
  return s;
}

void TRulerWidget::UpdateRuler() {
  // A hidden ruler isn't kept current, so it needs another call once it is visible.
  if (applying_ || !isVisible()) return;
  ruler_.Size = {width(), height()};
  if (ruler_.Update(Snapshot())) update();
}

void TRulerWidget::Render() {
  const qreal ratio = devicePixelRatioF();
  // The image is measured in device pixels: a widget of 400 by 20 at ratio 1.5 needs 600 by 30. It
  // is allocated again only when that size changes.
  const QSize pixels = (QSizeF(size()) * ratio).toSize();
  if (image_.size() != pixels) image_ = QImage(pixels, QImage::Format_RGB32);
  image_.setDevicePixelRatio(1.0);
  ruler_.Size = {width(), height()};
  auto canvas = CreateImageCanvas(image_);
  ruler_.Paint(*canvas, RulerColorsOf(DefaultColorScheme()));
}

void TRulerWidget::paintEvent(QPaintEvent*) {
  GuardEntry([&] {
    Render();
    QPainter painter(this);
    painter.drawImage(rect(), image_);
  });
}

// The guide's place in the parent's coordinates, or -1 when none is shown. A horizontal ruler at x
// 30 with its guide at 120 gives 150.
int TRulerWidget::GuideLine() const {
  if (!ruler_.GuideShown()) return -1;
  return ruler_.GuidePosition() + (ruler_.Vertical() ? y() : x());
}

// Shows the dragged value in a small label, made on first use and then reused. It hides when there
// is no guide or no text, and GuideChanged is called either way so that the owner can redraw its
// line.
void TRulerWidget::ShowValue() {
  if (!ruler_.GuideShown() || ruler_.GuideText().empty()) {
    if (value_) value_->hide();
  } else {
    if (value_ == nullptr) {
      value_ = new QLabel(this, Qt::ToolTip);
      value_->setObjectName("RulerValue");
      // Keeps the label from becoming the active window in the middle of a drag.
      value_->setAttribute(Qt::WA_ShowWithoutActivating);
      value_->setForegroundRole(QPalette::ToolTipText);
      value_->setBackgroundRole(QPalette::ToolTipBase);
      value_->setAutoFillBackground(true);
    }
    value_->setText(QString::fromStdString(ruler_.GuideText()));
    value_->adjustSize();
    value_->resize(value_->width() + 5, value_->height());
    // Beside a vertical ruler, below a horizontal one, level with the guide.
    const QPoint at = ruler_.Vertical() ? mapToGlobal(QPoint(width() + 20, ruler_.GuidePosition() + 1))
                                        : mapToGlobal(QPoint(ruler_.GuidePosition() + 1, height() + 20));
    value_->move(at);
    value_->show();
  }
  if (GuideChanged) GuideChanged();
}

void TRulerWidget::CancelDrag() {
  // Read before CancelMode, which gives up the drag. Only a broken-off drag needs the ruler
  // brought back to the document's state below.
  const bool dragging = ruler_.DragMode() != 0;
  ruler_.CancelMode();
  if (mouseGrabber() == this) releaseMouse();
  if (value_) value_->hide();
  if (GuideChanged) GuideChanged();
  if (dragging && !applying_) UpdateRuler();
  update();
}

void TRulerWidget::mousePressEvent(QMouseEvent* event) {
  GuardEntry([&] {
    QToolTip::hideText();
    if (CanProcessInput && !CanProcessInput()) return;
    // The right button breaks off a drag; the menu comes from contextMenuEvent.
    if (event->button() == Qt::RightButton) {
      CancelDrag();
      return;
    }
    if (event->button() != Qt::LeftButton) return;
    // The press is then judged against the document's present state, not the one last painted.
    UpdateRuler();
    ruler_.MouseDown(PointOf(*event));
    ShowValue();
    update();
  });
  event->accept();
}

void TRulerWidget::mouseMoveEvent(QMouseEvent* event) {
  GuardEntry([&] {
    const TPoint p = PointOf(*event);
    // During a drag only the ruler and the value label follow the pointer; cursor and hints wait
    // until it ends.
    if (ruler_.DragMode() != 0) {
      ruler_.MouseMove(p);
      ShowValue();
      update();
      return;
    }
    const int area = ruler_.HitTest(p).Area;
    setCursor(area == 3 || area == 5 || area == 18 || area == 20 ? Qt::SizeHorCursor
              : area == 14 || area == 16                        ? Qt::SizeVerCursor
              : area == 19                                      ? Qt::SplitHCursor
                                                                : Qt::ArrowCursor);
    if (!(event->buttons() & Qt::LeftButton) && ruler_.Hover(p)) update();
    hintPoint_ = event->position().toPoint();
    // Each move starts the timer anew, so the hint comes only after the pointer has rested, in
    // area 4 after half the usual time.
    hintTimer_.start(area == 4 ? 250 : 500);
  });
  event->accept();
}

void TRulerWidget::mouseReleaseEvent(QMouseEvent* event) {
  GuardEntry([&] {
    if (event->button() != Qt::LeftButton) return;
    ruler_.MouseUp(PointOf(*event));
    if (value_) value_->hide();
    if (GuideChanged) GuideChanged();
    UpdateRuler();
    update();
  });
  event->accept();
}

void TRulerWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  GuardEntry([&] {
    if (event->button() != Qt::LeftButton) return;
    if (CanProcessInput && !CanProcessInput()) return;
    // Qt sends the first click's press and release before this event; anything that click left
    // active is ended before the position is tested.
    CancelDrag();
    const TRulerHit hit = ruler_.HitTest(PointOf(*event));
    // The selector switches again, as a click does.
    if (hit.Area == 1) ruler_.MouseDown(PointOf(*event));
    else ruler_.DoubleClick(PointOf(*event));
  });
  event->accept();
}

void TRulerWidget::leaveEvent(QEvent* event) {
  ruler_.Leave();
  // Otherwise a timer still running would fire after the pointer has gone.
  hintTimer_.stop();
  update();
  QWidget::leaveEvent(event);
}

void TRulerWidget::focusOutEvent(QFocusEvent* event) {
  GuardEntry([&] { CancelDrag(); });
  QWidget::focusOutEvent(event);
}

void TRulerWidget::keyPressEvent(QKeyEvent* event) {
  // Escape is taken only while dragging; at other times it goes on to QWidget like any other key.
  if (event->key() == Qt::Key_Escape && ruler_.DragMode() != 0) {
    GuardEntry([&] { CancelDrag(); });
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TRulerWidget::contextMenuEvent(QContextMenuEvent* event) {
  GuardEntry([&] {
    // A drag must not stay active under the popup, which returns at once and leaves the menu open.
    CancelDrag();
    if (TMainForm* frame = MainForm())
      if (QMenu* menu = frame->LoadPopupMenu(ruler_.Vertical() ? "VERRULER" : "RULER")) menu->popup(event->globalPos());
  });
  event->accept();
}

bool TRulerWidget::event(QEvent* event) {
  // The hints come from the timer, which follows the pointer.
  if (event->type() == QEvent::ToolTip) return true;
  return QWidget::event(event);
}

}  // namespace tavelmir
