// The document window: a QMdiSubWindow the document owns (no delete on
// close), with its scroll bars, page buttons, bookmark tabs and ruler strips
// placed by hand around the text area. The text area shows the backing image
// the document paints into, with the caret blinking over it.
#pragma once

#include <QEvent>
#include <QImage>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "document/model/DocumentHost.h"
#include "editing/EditEntry.h"
#include "shell/core/window/DocumentDrops.h"
#include "shell/core/window/FileDrops.h"
#include "shell/core/window/DocumentHitTester.h"
#include "shell/core/window/DocumentKeys.h"
#include "shell/core/window/DocumentMouse.h"
#include "shell/core/window/DocumentScrolling.h"
#include "shell/core/window/DocumentWindowGeometry.h"

class QMouseEvent;
class QMimeData;
class QDragEnterEvent;
class QDragMoveEvent;
class QDragLeaveEvent;
class QDropEvent;
class QContextMenuEvent;
#include "shell/core/window/DocumentHitTest.h"
#include "shell/core/window/DocumentScrolling.h"
#include "shell/core/window/DocumentWindowGeometry.h"

class QLabel;
class QTabBar;
class QToolButton;

namespace tavelmir {

class TDocument;
class TDocumentForm;
class TRulerWidget;

// QScrollBar keeps its maximum without the page and its page step as the
// thumb; the document's range keeps the maximum with the page and the large
// change apart. This bar holds the document's numbers and converts.
class TScrollBar95 : public QScrollBar {
  Q_OBJECT
 public:
  explicit TScrollBar95(Qt::Orientation orientation, QWidget* parent = nullptr);
  void SetDocumentRange(std::int32_t maximum, std::int32_t pageSize, std::int32_t largeChange);
  void SetDocumentPosition(std::int32_t position);
  const TScrollBarRange& Range() const { return range_; }

 private:
  TScrollBarRange range_;
};

class TDocumentTextArea : public QWidget {
  Q_OBJECT
 public:
  explicit TDocumentTextArea(TDocumentForm& form);
  // Input methods place their window at the caret.
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // Tab and Shift+Tab are the document's keys, never focus moves.
  bool focusNextPrevChild(bool) override { return false; }

 private:
  TDocumentForm& form_;
};

class TDocumentForm : public QMdiSubWindow, public TDocumentWindow {
  Q_OBJECT
 public:
  explicit TDocumentForm(TDocument& document, QWidget* parent = nullptr);
  ~TDocumentForm() override;

  TDocument& Document() const { return document_; }
  // The close query and the list's close; without them the window closes.
  std::function<bool()> OnCloseQuery;
  std::function<void()> OnClose;
  // After each paint of the text area reached the screen.
  std::function<void()> OnPainted;
  // The view's options; ArrangeControls applies them.
  TDocumentWindowView View;
  TDocumentWindowMetrics Metrics;

  const TDocumentWindowLayout& Layout() const { return layout_; }
  const QImage& Backing() const { return backing_; }
  TScrollBar95& VerBar() const { return *verBar_; }
  TScrollBar95& HorBar() const { return *horBar_; }
  TDocumentTextArea& TextArea() const { return *textArea_; }
  bool CaretVisible() const { return caretShown_ && caretBlinkOn_; }

  // Keys: every press passes the hot key manager once, then moves the caret
  // or types. True when the press was the document's.
  bool KeyPress(const QKeyEvent& event);
  // A bound key is taken before the toolkit's shortcuts and mnemonics.
  bool IsBoundKey(const QKeyEvent& event) const;
  // Text committed by an input method types like keys.
  void CommitText(const QString& text);
  // The caret in text-area coordinates, for input methods.
  QRect CaretRect() const { return caret_; }
  // The window takes keys and clicks: the document is attached and no modal window is open.
  bool CanProcessInput() const;
  TDocumentKeys& Keys() { return *keys_; }
  TDocumentMouse& Mouse() { return *mouse_; }
  // The rectangular block being selected, in document-view pixels; false when none is.
  bool BlockOutline(TRect& rect) const;
  // The mouse in neutral records; drags and the auto-scroll timer replay moves.
  void MouseEvent(QEvent::Type type, const TMouseRecord& record);
  static TMouseRecord MouseRecordOf(const QMouseEvent& event);
  // The middle button pans while held (the frame's panning timer scrolls).
  void MiddleButton(bool down, const TMouseRecord& record);
  // The right button: the magnifying glass shrinks (and no menu opens); true when it did.
  bool RightButton(const TMouseRecord& record);
  // Drops: data the clipboard manager takes, or files; never a move.
  bool DragEnter(const QMimeData& data);
  void DragMove(QPoint point, bool ctrl);
  void Drop(const QMimeData& data, bool ctrl);
  // The hint of the hyperlink under a text-area point (UTF-8); empty when
  // there is none, a mouse action holds the view or the point is off the
  // text being edited.
  std::string HyperlinkHint(QPoint point);
  // The context menu at a text-area point; fromKeyboard: at the caret.
  void ContextMenu(QPoint point, QPoint globalPoint, bool fromKeyboard);
  // The spelling pop-up of the misspelt word at the caret, below the caret;
  // false when the caret stands on no misspelt word.
  bool ShowSpellingMenuAtCaret();
  // What lies under a point of the client area (the text area's origin at
  // TextAreaOrigin); lays out further pages when it lies below the last.
  THitTestResult HitTest(int32_t x, int32_t y);

  // While the vertical thumb is dragged: the page the view will show, in a
  // tool-tip label beside the bar that takes no activation.
  void ShowPageHint(int32_t position);
  void HidePageHint();
  const QLabel* PageHint() const { return hint_; }

  // The rulers take the caret's page, paragraphs and scroll position again.
  void UpdateRulers();
  TRulerWidget& HorizontalRuler() const { return *ruler_; }
  TRulerWidget& VerticalRuler() const { return *verRuler_; }

  // Wheel turns with their modifiers; lines per notch from the desktop.
  void Wheel(int delta, Qt::KeyboardModifiers modifiers);
  int WheelLines = 3;

  // TDocumentWindow
  int32_t ClientWidth() const override { return layout_.TextArea.Width(); }
  int32_t ClientHeight() const override { return layout_.TextArea.Height(); }
  bool IsViewBusy() const override { return IsDocumentViewBusy(document_); }
  uint32_t MouseTrackingState() const override { return mouse_ ? mouse_->Flags() : 0; }
  void CancelMouseTracking() override;
  bool IsRulerDragged() const override;
  void InvalidateRulers() override { UpdateRulers(); }
  void SetScrollBars(TPoint position, int32_t extentWidth, int32_t extentHeight) override;
  void ScrollView(int32_t dx, int32_t dy) override;
  void Redraw() override;
  void HideTextCaret() override;
  void RecreateCaret() override {}
  void ArrangeControls() override;
  bool HasFocus() const override;
  TPoint TextAreaOrigin() const override { return {layout_.TextArea.Left, layout_.TextArea.Top}; }
  void CreateCaretOverlay(int32_t width, int32_t height, const TCaretImage* shape) override;
  void DestroyCaretOverlay() override;
  void MoveCaretOverlay(TPoint clientPoint) override;
  void ShowCaretWhenIdle() override;
  void DetachDocument() override;
  TCanvas* BackingCanvas() override;
  void BackingPainted(const TRegion& area) override;
  TRect PaintArea() const override { return {0, 0, ClientWidth(), ClientHeight()}; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class TDocumentTextArea;
  void PaintCaret(QPainter& painter) const;
  // The picture's resize frame and the block being selected, inverted over the image.
  void PaintMouseFeedback(QPainter& painter) const;
  // A ruler drag's guide line across the text, drawn last by inverting dots.
  void PaintRulerGuide(QPainter& painter) const;
  void ScrollTo(TPoint position);
  void EnsureBacking();

  TDocument& document_;
  QWidget* client_ = nullptr;
  TDocumentTextArea* textArea_ = nullptr;
  TScrollBar95* horBar_ = nullptr;
  TScrollBar95* verBar_ = nullptr;
  QWidget* pagePanel_ = nullptr;
  QToolButton* pageUp_ = nullptr;
  QToolButton* pageDown_ = nullptr;
  QTabBar* tabs_ = nullptr;
  TRulerWidget* ruler_ = nullptr;
  TRulerWidget* verRuler_ = nullptr;
  QLabel* hint_ = nullptr;
  int hintPage_ = -1;
  TDocumentWindowLayout layout_;
  QImage backing_;
  std::unique_ptr<TCanvas> canvas_;
  QTimer caretTimer_;
  QRect caret_;
  bool caretShown_ = false;
  bool caretBlinkOn_ = true;
  bool settingBars_ = false;
  bool detached_ = false;
  bool magnifiedByRightButton_ = false;
  std::unique_ptr<TDocumentKeys> keys_;
  std::unique_ptr<TDocumentHitTester> hits_;
  std::unique_ptr<TDocumentMouse> mouse_;
  std::unique_ptr<TDocumentFileDrops> fileDrops_;
  std::unique_ptr<TDocumentDropTarget> drops_;
  QTimer autoScrollTimer_;
  TMouseRecord lastMouse_;
  TWheelAccumulator wheel_;
  TPaginationAhead paginationAhead_;
  Qt::KeyboardModifiers wheelKeys_ = Qt::NoModifier;
};

// The metrics of the window's style: scroll bar extent and the fixed sizes
// of the tabs and rulers.
TDocumentWindowMetrics StyleDocumentWindowMetrics(const QWidget& widget);

}  // namespace tavelmir
