/*
 * Puts a document into an MDI child window with text area, scroll bars, page buttons, tabs and
 * rulers. The text area passes its events through GuardEntry to the form, which hands them to the
 * key, mouse and drop objects wired up in the constructor. TWindowPainter paints the document into
 * the backing image; paintEvent copies that image and draws the caret, drag outlines and ruler
 * guide on top. The bars scroll through ScrollTo, and SetScrollBars moves them under settingBars_
 * so that they do not scroll in turn. Once detached_ is set, input and redrawing stop.
 */
#include "shell/DocumentForm.h"

#include "language/SpellCheckManager.h"
#include "shell/FrameSpelling.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QInputMethodEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QRegion>
#include <QStyle>
#include <QStyleHints>
#include <QTabBar>
#include <QToolButton>
#include <QWheelEvent>
#include <utility>

#include "dialogs/FormatPaletteCommands.h"
#include "document/model/Document.h"
#include "document/painting/WindowPaint.h"
#include "editing/FileInsertion.h"
#include "editing/EditEntry.h"
#include "formats/encryption/EncryptionManager.h"
#include "foundation/FileKinds.h"
#include "foundation/EntryGuard.h"
#include "platform/drawing/ImageCanvas.h"
#include "commandbars/KeyEvents.h"
#include "commandbars/ToolbarManager.h"
#include "shell/FramePrintFrame.h"
#include "shell/FrameToolCommands.h"
#include "commandbars/ClipNamePopup.h"
#include "shell/RulerWidget.h"
#include "shell/core/window/DocumentPictures.h"
#include "shell/core/window/HyperlinkHints.h"
#include "document/model/objects/DocObject.h"
#include "editing/formatting/FormatDialogs.h"
#include "commandbars/core/ClipboardManager.h"
#include "platform/Clipboard.h"
#include "shell/MainForm.h"
#include "shell/core/commands/ContextMenus.h"
#include "shell/core/commands/CommandManager.h"
#include "shell/core/CommandNumbers.h"
#include "shell/core/window/PageHint.h"
#include "shell/core/ShellState.h"

namespace tavelmir {
namespace {

// The rectangle is read only for a visible control; a hidden one keeps its old geometry.
void Place(QWidget* widget, bool visible, const TRect& rect) {
  if (visible) widget->setGeometry(ToQRect(rect));
  widget->setVisible(visible);
}

}  // namespace

// Only the scroll bar's thickness comes from the running style; the other metrics keep their
// defaults.
TDocumentWindowMetrics StyleDocumentWindowMetrics(const QWidget& widget) {
  TDocumentWindowMetrics metrics;
  metrics.ScrollBarExtent = widget.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &widget);
  return metrics;
}

TScrollBar95::TScrollBar95(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {
  setSingleStep(range_.SmallChange);
  setFocusPolicy(Qt::NoFocus);  // the keyboard stays with the document
}

// An empty extent gives maximum 0, and the page values are at least 1. The range is held in the
// document's terms, and QtPageStep and QtMaximum turn it into what a QScrollBar takes. setRange
// can move the bar's value and so emit valueChanged, which is why the form calls this under
// settingBars_.
void TScrollBar95::SetDocumentRange(std::int32_t maximum, std::int32_t pageSize, std::int32_t largeChange) {
  range_.Maximum = std::max(0, maximum);
  range_.PageSize = std::max(1, pageSize);
  range_.LargeChange = std::max(1, largeChange);
  setPageStep(range_.QtPageStep());
  setRange(range_.Minimum, range_.QtMaximum());
}

void TScrollBar95::SetDocumentPosition(std::int32_t position) {
  // Limited first, so a position past the end is stored as the last valid one and Range() agrees
  // with the bar.
  range_.Position = range_.Limited(position);
  setValue(range_.Position);
}

TDocumentTextArea::TDocumentTextArea(TDocumentForm& form) : QWidget(nullptr), form_(form) {
  // Qt does not clear the background of an opaque widget, so paintEvent must cover the whole event
  // rectangle; it fills gray while there is no backing image.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_InputMethodEnabled);
  setFocusPolicy(Qt::StrongFocus);
}

bool TDocumentTextArea::event(QEvent* event) {
  // Alt+1 runs its command before the menu bar's mnemonic sees it.
  if (event->type() == QEvent::ShortcutOverride) {
    if (GuardEntry(false, [&] { return form_.IsBoundKey(*static_cast<QKeyEvent*>(event)); })) {
      // An accepted ShortcutOverride makes Qt deliver the key as an ordinary key press instead of
      // a shortcut, so it arrives in keyPressEvent and the command runs there.
      event->accept();
      return true;
    }
  }
  // Resting on a hyperlink shows its screen tip or target; Qt asks again as the pointer moves.
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const std::string hint = GuardEntry(std::string(), [&] { return form_.HyperlinkHint(help->pos()); });
    if (hint.empty()) {
      // The tip of a link the pointer has left must not stay on the screen.
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), QString::fromStdString(hint), this);
    }
    return true;
  }
  return QWidget::event(event);
}

// A key the form does not take goes to QWidget, which ignores it so that it can reach the parent.
void TDocumentTextArea::keyPressEvent(QKeyEvent* event) {
  if (GuardEntry(false, [&] { return form_.KeyPress(*event); })) event->accept();
  else QWidget::keyPressEvent(event);
}

void TDocumentTextArea::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    setFocus(Qt::MouseFocusReason);
    GuardEntry([&] { form_.MouseEvent(QEvent::MouseButtonPress, TDocumentForm::MouseRecordOf(*event)); });
  } else if (event->button() == Qt::MiddleButton) {
    GuardEntry([&] { form_.MiddleButton(true, TDocumentForm::MouseRecordOf(*event)); });
  } else if (event->button() == Qt::RightButton) {
    // RightButton notes whether the mouse tool used the press, and ContextMenu reads that note
    // when the menu event follows.
    GuardEntry([&] { form_.RightButton(TDocumentForm::MouseRecordOf(*event)); });
  }
  event->accept();
}

void TDocumentTextArea::mouseMoveEvent(QMouseEvent* event) {
  GuardEntry([&] { form_.MouseEvent(QEvent::MouseMove, TDocumentForm::MouseRecordOf(*event)); });
  event->accept();
}

void TDocumentTextArea::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    GuardEntry([&] { form_.MouseEvent(QEvent::MouseButtonRelease, TDocumentForm::MouseRecordOf(*event)); });
  else if (event->button() == Qt::MiddleButton)
    GuardEntry([&] { form_.MiddleButton(false, TDocumentForm::MouseRecordOf(*event)); });
  event->accept();
}

void TDocumentTextArea::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    GuardEntry([&] { form_.MouseEvent(QEvent::MouseButtonDblClick, TDocumentForm::MouseRecordOf(*event)); });
  event->accept();
}

void TDocumentTextArea::dragEnterEvent(QDragEnterEvent* event) {
  if (GuardEntry(false, [&] { return form_.DragEnter(*event->mimeData()); })) {
    event->setDropAction(Qt::CopyAction);  // a source never deletes what it dropped here
    event->accept();
  } else {
    event->ignore();
  }
}

void TDocumentTextArea::dragMoveEvent(QDragMoveEvent* event) {
  // DragEnter has already judged the data, so every position is accepted. The drop action is set
  // again because each move event carries its own.
  GuardEntry([&] { form_.DragMove(event->position().toPoint(), event->modifiers() & Qt::ControlModifier); });
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void TDocumentTextArea::dragLeaveEvent(QDragLeaveEvent* event) {
  // Ends the external drag that DragEnter began, as nothing will be dropped here.
  GuardEntry([&] { form_.CancelMouseTracking(); });
  event->accept();
}

void TDocumentTextArea::dropEvent(QDropEvent* event) {
  GuardEntry([&] { form_.Drop(*event->mimeData(), event->modifiers() & Qt::ControlModifier); });
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void TDocumentTextArea::contextMenuEvent(QContextMenuEvent* event) {
  GuardEntry([&] { form_.ContextMenu(event->pos(), event->globalPos(), event->reason() == QContextMenuEvent::Keyboard); });
  event->accept();
}

void TDocumentTextArea::inputMethodEvent(QInputMethodEvent* event) {
  // Only committed text is used. An event that carries just text still being composed has an empty
  // commit string, and CommitText drops it.
  GuardEntry([&] { form_.CommitText(event->commitString()); });
  event->accept();
}

QVariant TDocumentTextArea::inputMethodQuery(Qt::InputMethodQuery query) const {
  // The input method places its own window by this rectangle, which Qt expects in the widget's
  // coordinates.
  if (query == Qt::ImCursorRectangle) return form_.CaretRect();
  if (query == Qt::ImEnabled) return true;
  return QWidget::inputMethodQuery(query);
}

void TDocumentTextArea::paintEvent(QPaintEvent* event) {
  GuardEntry([&] {
    QPainter painter(this);
    // While a print run has the document zoomed for the printer, the frame's picture shows.
    if (const TFramePrintFrame* print = FramePrintFrame(); print && print->PaintSnapshot(*this, painter, event->rect()))
      return;
    // Moved to a screen of another density: the image is made and painted again.
    if (!form_.backing_.isNull() && form_.backing_.devicePixelRatio() != devicePixelRatioF()) form_.Redraw();
    // Painting is the document's, into the backing image; here it is copied.
    if (form_.backing_.isNull()) painter.fillRect(event->rect(), Qt::gray);
    else {
      const QRect r = event->rect();
      // The source rectangle counts image pixels, the target one widget units. At ratio 2 an area
      // at (10, 20) of 100 by 50 is read from (20, 40) with 200 by 100.
      const qreal ratio = form_.backing_.devicePixelRatio();
      painter.drawImage(QRectF(r), form_.backing_, QRectF(r.topLeft() * ratio, r.size() * ratio));
    }
    // The overlays are drawn afresh over the copied image and are never part of it, so a repaint
    // without them is enough to make them vanish.
    if (form_.CaretVisible()) form_.PaintCaret(painter);
    form_.PaintMouseFeedback(painter);
    form_.PaintRulerGuide(painter);
    if (form_.OnPainted) form_.OnPainted();
  });
}

void TDocumentTextArea::wheelEvent(QWheelEvent* event) {
  GuardEntry([&] { form_.Wheel(event->angleDelta().y(), event->modifiers()); });
  event->accept();
}

void TDocumentTextArea::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  GuardEntry([&] { form_.ShowCaretWhenIdle(); });
}

void TDocumentTextArea::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  // A pop-up menu takes the focus for a moment: the caret and the mouse
  // action stay as they are.
  if (event->reason() == Qt::PopupFocusReason) return;
  GuardEntry([&] {
    // With the focus gone the caret stops blinking and a drag in progress is given up, the rulers'
    // included.
    form_.HideTextCaret();
    form_.CancelMouseTracking();
    if (TFrameToolCommands* tools = FrameToolCommands()) tools->HideClipNamePopup();
  });
}

TDocumentForm::TDocumentForm(TDocument& document, QWidget* parent)
    : QMdiSubWindow(parent), document_(document) {
  // The document owns its window and frees it; closing only hides it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  // The controls are all made below client_, so deleting it in the destructor deletes them
  // together.
  client_ = new QWidget(this);
  setWidget(client_);
  textArea_ = new TDocumentTextArea(*this);
  textArea_->setParent(client_);
  horBar_ = new TScrollBar95(Qt::Horizontal, client_);
  verBar_ = new TScrollBar95(Qt::Vertical, client_);
  pagePanel_ = new QWidget(client_);
  pageUp_ = new QToolButton(pagePanel_);
  pageDown_ = new QToolButton(pagePanel_);
  pageUp_->setArrowType(Qt::UpArrow);
  pageDown_->setArrowType(Qt::DownArrow);
  // With the toolbars there, the page buttons take the glyphs of Go To Previous and Next Page.
  if (TToolbarManager* toolbars = ToolbarManager()) {
    pageUp_->setArrowType(Qt::NoArrow);
    pageDown_->setArrowType(Qt::NoArrow);
    pageUp_->setIcon(toolbars->Images().Icon(cmd::SCROLLPAGEUP));
    pageDown_->setIcon(toolbars->Images().Icon(cmd::SCROLLPAGEDOWN));
  }
  tabs_ = new QTabBar(client_);
  ruler_ = new TRulerWidget(document_, false, client_);
  verRuler_ = new TRulerWidget(document_, true, client_);
  for (TRulerWidget* ruler : {ruler_, verRuler_}) {
    // The rulers and the text area are both children of client_, so pos() is in the coordinates
    // they share.
    ruler->TextOrigin = [this] { return textArea_->pos(); };
    ruler->GuideChanged = [this] { textArea_->update(); };
    ruler->CanProcessInput = [this] { return CanProcessInput(); };
  }
  Metrics = StyleDocumentWindowMetrics(*this);
  // The flash time covers a whole on and off cycle, so each state lasts half of it: 1000 ms gives
  // 500. Anything below 200 ms gives 100.
  caretTimer_.setInterval(std::max(100, QGuiApplication::styleHints()->cursorFlashTime() / 2));
  connect(&caretTimer_, &QTimer::timeout, this, [this] {
    caretBlinkOn_ = !caretBlinkOn_;
    textArea_->update(caret_);
  });
  connect(verBar_, &QScrollBar::valueChanged, this, [this](int value) {
    GuardEntry([&] {
      // SetScrollBars is moving the bar to a position the document already has; scrolling again
      // would loop back.
      if (settingBars_) return;
      const int32_t count = document_.PageCount();
      const int more = paginationAhead_.PagesNow(value + verBar_->Range().PageSize, verBar_->Range().Maximum, count,
                                                 document_.Switch(TDocSwitch::AllPagesBuilt));
      // Pages are built before the scroll, because the target may lie on them. With 10 pages known
      // and 3 more wanted the call is Paginate(10, 12, 10).
      if (more > 0) document_.Paginate(count, count + more - 1, count);
      ScrollTo({document_.ScrollPos.X, value});
    });
  });
  // Qt emits sliderMoved only while the user drags the slider, so scrolling by the wheel or by
  // command shows no page hint.
  connect(verBar_, &QScrollBar::sliderMoved, this, [this](int value) { GuardEntry([&] { ShowPageHint(value); }); });
  connect(verBar_, &QScrollBar::sliderReleased, this, [this] { GuardEntry([&] { HidePageHint(); }); });
  connect(horBar_, &QScrollBar::valueChanged, this, [this](int value) {
    GuardEntry([&] {
      if (!settingBars_) ScrollTo({value, document_.ScrollPos.Y});
    });
  });
  const auto runCommand = [](int32_t command) {
    GuardEntry([&] {
      // Looked up at each click and not kept, so the button does nothing while there is no
      // manager.
      if (TCommandManager* manager = CommandManager()) manager->Execute(command);
    });
  };
  connect(pageUp_, &QToolButton::clicked, this, [runCommand] { runCommand(cmd::SCROLLPAGEUP); });
  connect(pageDown_, &QToolButton::clicked, this, [runCommand] { runCommand(cmd::SCROLLPAGEDOWN); });
  setMinimumSize(kMinDocumentWindowSide, kMinDocumentWindowSide);
  keys_ = std::make_unique<TDocumentKeys>(document_, HotKeyManager());
  keys_->CanProcessInput = [this] { return CanProcessInput(); };
  keys_->RunCommand = [](int32_t command) {
    if (TCommandManager* manager = CommandManager()) manager->Execute(command);
  };
  keys_->ShowStatus = [](const std::string& text) {
    if (TCommandManager* manager = CommandManager()) manager->Environment().ShowStatusMessage(text);
  };
  keys_->ZoomFitMode = [this] { return static_cast<int>(document_.FitMode); };
  keys_->SpellingStep = [this](bool endsWord) { GetSpellCheckManager().CheckAfterTyping(document_, endsWord); };
  keys_->ClipPopup.Shown = [] {
    TFrameToolCommands* tools = FrameToolCommands();
    return tools && tools->ClipNamePopupShown();
  };
  keys_->ClipPopup.Enter = [this] {
    if (TFrameToolCommands* tools = FrameToolCommands()) tools->ClipNamePopup().Enter(document_);
  };
  keys_->ClipPopup.MoveHighlight = [](uint8_t key) {
    // Down is the end of the chain: a key not named here would move the highlight down too.
    const int qtKey = key == vk::kPrior ? Qt::Key_PageUp : key == vk::kNext ? Qt::Key_PageDown
                      : key == vk::kHome ? Qt::Key_Home : key == vk::kEnd ? Qt::Key_End
                      : key == vk::kUp ? Qt::Key_Up : Qt::Key_Down;
    if (TFrameToolCommands* tools = FrameToolCommands()) tools->ClipNamePopup().MoveHighlight(qtKey);
  };
  keys_->ClipPopup.Hide = [] {
    if (TFrameToolCommands* tools = FrameToolCommands()) tools->HideClipNamePopup();
  };
  keys_->ClipPopup.Refresh = [this] {
    TFrameToolCommands* tools = FrameToolCommands();
    if (!tools || !tools->ReplaceClipNamesAsYouType()) return;
    // Just below the caret, on the screen.
    const QPoint below = textArea_->mapToGlobal(QPoint(caret_.left(), caret_.bottom() + 1));
    tools->ClipNamePopup().ShowForTyping(document_, below, caret_.height());
  };
  hits_ = std::make_unique<TDocumentHitTester>(document_);
  // The mouse object is given the hit tester, so hits_ must be made first.
  mouse_ = std::make_unique<TDocumentMouse>(document_, *hits_, SteadyTickCount,
                                            static_cast<uint32_t>(QApplication::doubleClickInterval()));
  mouse_->HasColumns = [this] { return document_.HasColumns(); };
  mouse_->EditingHeaderFooter = [this] { return document_.HeaderFooterField() != nullptr; };
  // The frame's mouse tool and what the tools run.
  mouse_->Tool = [] {
    // Without a command manager the mouse works as the text tool.
    TCommandManager* manager = CommandManager();
    return manager ? manager->Environment().MouseToolMode() : mousetool::kText;
  };
  mouse_->RunCommand = [](int32_t command) {
    if (TCommandManager* manager = CommandManager()) manager->Execute(command);
  };
  mouse_->Magnify = [](const TMagnifyValue& value) {
    if (TCommandManager* manager = CommandManager()) manager->ExecuteWithArgument(cmd::MAGNIFYVALUE, value);
  };
  mouse_->FollowLink = [this](const TDocumentLink& link) { FollowDocumentLink(document_, link, CommandManager()); };
  // The format picker's click: the character format there becomes a palette entry.
  mouse_->PickFormat = [this](const TCaretPos& at) {
    TFormatPaletteCommands* palette = FormatPaletteCommands();
    // The paragraph index is checked before it is used; a click that hits no paragraph adds no
    // entry.
    if (!palette || at.Paragraph < 0 || at.Paragraph >= document_.ParagraphCount()) return;
    TCharFormat format;
    document_.Paragraph(at.Paragraph).GetCharFormatAt(at.Offset, format);
    palette->AddFormatEntry(format);
  };
  mouse_->PictureAt = [this](const TCaretPos& at, TRect& rect, int32_t& width, int32_t& height) {
    return PictureViewRect(document_, at, rect, width, height);
  };
  mouse_->ResizePicture = [this](const TCaretPos& at, int32_t widthPercent, int32_t heightPercent) {
    const TDocObject* picture = document_.GetObjectAt(at);
    if (!picture) return;
    TPictureFormatRecord record;
    // Size and aspect lock are copied from the picture as it is, so that of the fields set here
    // only the scale changes.
    record.Width = picture->Width;
    record.Height = picture->Height;
    record.ScaleX = widthPercent;
    record.ScaleY = heightPercent;
    record.LockAspectRatio = picture->LockAspectRatio;
    TEditArgs args;
    args.Start = {at.Paragraph, at.Offset};
    args.Record = &record;
    ExecuteEdit(document_, eoFormatPicture, args);
  };
  // Hyperlinks to dropped files go in; inserting their content waits for the document editing's file insertion.
  fileDrops_ = std::make_unique<TDocumentFileDrops>();
  // This copies the function, so keys_->ShowStatus must have been set before this line.
  fileDrops_->ShowStatus = keys_->ShowStatus;
  fileDrops_->InsertFile = [](TDocument& document, const std::string& file) {
    // The picture formats are asked first; any other file goes in as a document.
    const uint8_t picture = GetPictureFormatIndex(file);
    constexpr int32_t kDetectFormat = 7;
    return picture != kNoPictureFormat ? InsertPictureFile(document, file, picture)
                                       : InsertDocumentFile(document, file, kDetectFormat);
  };
  drops_ = std::make_unique<TDocumentDropTarget>(document_, ClipboardManager(), *fileDrops_);
  textArea_->setAcceptDrops(true);
  // The interval is set once; MouseEvent starts and stops the timer as the pointer leaves and
  // enters the text area during a mouse action.
  autoScrollTimer_.setInterval(kAutoScrollIntervalMs);
  connect(&autoScrollTimer_, &QTimer::timeout, this, [this] {
    GuardEntry([&] {
      // The pointer rests outside the text area: scroll a step and track on.
      const TPoint step = AutoScrollDelta({lastMouse_.X, lastMouse_.Y}, {0, 0, ClientWidth(), ClientHeight()});
      TPoint target{document_.ScrollPos.X + step.X, document_.ScrollPos.Y + step.Y};
      document_.ClampScrollPos(target);
      // The target is clamped before this test, so at the document's edge the timer goes on
      // ticking without any repainting.
      if (target.X == document_.ScrollPos.X && target.Y == document_.ScrollPos.Y) return;
      ScrollTo(target);
      // The pointer has not moved but now lies over other content, so the same move is played
      // again to carry the drag along.
      mouse_->Move(lastMouse_);
    });
  });
}

TMouseRecord TDocumentForm::MouseRecordOf(const QMouseEvent& event) {
  TMouseRecord r;
  const QPoint p = event.position().toPoint();
  r.X = p.x();
  r.Y = p.y();
  // On a release buttons() no longer holds the released button. Adding button() lets a middle or
  // right release still name its key, while the left one is taken out again below.
  const Qt::MouseButtons buttons = event.buttons() | event.button();
  if (buttons & Qt::LeftButton) r.Keys |= mk::kLButton;
  if (buttons & Qt::RightButton) r.Keys |= mk::kRButton;
  if (buttons & Qt::MiddleButton) r.Keys |= mk::kMButton;
  if (event.type() == QEvent::MouseButtonRelease && event.button() == Qt::LeftButton) r.Keys &= ~mk::kLButton;
  if (event.modifiers() & Qt::ShiftModifier) r.Keys |= mk::kShift;
  if (event.modifiers() & Qt::ControlModifier) r.Keys |= mk::kControl;
  r.Alt = event.modifiers() & Qt::AltModifier;
  return r;
}

// The common way in for presses, moves, releases and the positions of an external drag. Nothing is
// recorded or tracked while input is refused.
void TDocumentForm::MouseEvent(QEvent::Type type, const TMouseRecord& record) {
  if (!CanProcessInput()) return;
  // Only the low byte of each coordinate is passed on: X 300 adds 44.
  GetEncryptionManager().AddEntropy(static_cast<uint8_t>(record.X));
  GetEncryptionManager().AddEntropy(static_cast<uint8_t>(record.Y));
  // The auto-scroll timer replays this record while the pointer rests outside.
  lastMouse_ = record;
  // The Edit options as the Options dialog left them.
  if (const TOptions* options = ProgramOptions()) {
    // Copied at every event, so a changed option counts from the next event on.
    mouse_->DragAndDrop = options->Edit.DragDrop;
    mouse_->WiseCutPaste = options->Edit.WiseCutPaste;
  }
  // Read before the event is handled: a release can clear these flags, and the outline then needs
  // one more repaint to disappear.
  const bool feedbackBefore = mouse_->Flags() & (mouseflag::kResizing | mouseflag::kBlock);
  switch (type) {
    case QEvent::MouseButtonPress:
      if (TFrameToolCommands* tools = FrameToolCommands()) tools->HideClipNamePopup();
      mouse_->LeftDown(record);
      break;
    case QEvent::MouseButtonDblClick: mouse_->LeftDoubleClick(record); break;
    case QEvent::MouseButtonRelease:
      // Stopped first, so that no tick scrolls on after the button is up.
      autoScrollTimer_.stop();
      mouse_->LeftUp(record);
      break;
    default: {
      mouse_->Move(record);
      // In a text area 400 wide, X 0 to 399 is inside and 400 is outside.
      const bool outside = record.X < 0 || record.Y < 0 || record.X >= ClientWidth() || record.Y >= ClientHeight();
      // Scrolling needs a mouse action under way; a pointer that merely passes the edge has no
      // flags set.
      if (mouse_->Flags() != 0 && outside) {
        // Starting a running timer again would put off its tick for as long as the pointer keeps
        // moving.
        if (!autoScrollTimer_.isActive()) autoScrollTimer_.start();
      } else {
        autoScrollTimer_.stop();
      }
    }
  }
  keys_->GoalX = kNoGoalX;
  // The resize frame and the block outline follow the pointer, and go with the button.
  const bool feedback = mouse_->Flags() & (mouseflag::kResizing | mouseflag::kBlock);
  if (feedback || feedbackBefore) textArea_->update();
  if (mouse_->Flags() & mouseflag::kResizing) {
    const TPictureResize& resize = mouse_->Resize();
    keys_->ShowStatus("Scaling: " + std::to_string(resize.WidthPercent()) + "% on width, " +
                      std::to_string(resize.HeightPercent()) + "% on height");
  }
}

bool TDocumentForm::DragEnter(const QMimeData& data) {
  if (!CanProcessInput()) return false;
  const auto source = CreateDragDataSource(&data);
  if (drops_->Judge(*source) == TDropKind::Refused) return false;
  // Begun only for data that can be dropped. DragLeave and Drop both end it through
  // CancelMouseTracking.
  mouse_->BeginExternalDrag();
  return true;
}

void TDocumentForm::DragMove(QPoint point, bool ctrl) {
  // No moves arrive during a drag: the drag's positions are the moves.
  TMouseRecord record;
  record.X = point.x();
  record.Y = point.y();
  // The left button is put in by hand, so the move is handled like one with the button held down.
  record.Keys = mk::kLButton | (ctrl ? mk::kControl : 0);
  MouseEvent(QEvent::MouseMove, record);
}

void TDocumentForm::Drop(const QMimeData& data, bool ctrl) {
  // Comes before the input check, so that a drop refused because of a modal dialog does not leave
  // the drag open.
  CancelMouseTracking();
  if (!CanProcessInput()) return;
  const auto source = CreateDragDataSource(&data);
  drops_->Drop(*source, ctrl);
}

std::string TDocumentForm::HyperlinkHint(QPoint point) {
  // While a mouse action keeps the view busy no hint appears.
  if (!CanProcessInput() || IsViewBusy()) return {};
  const TMouseHit hit = hits_->HitTest(point.x(), point.y());
  if (!hit.IsPageArea() || !hit.Active) return {};
  return HyperlinkHintAt(document_, hit.Position);
}

// Shows the spelling menu alone or a menu joined from the parts that suit the place. The mark left
// by the magnifying glass is cleared as it is read, so one such click holds back one menu; a menu
// from the keyboard neither reads nor clears it.
void TDocumentForm::ContextMenu(QPoint point, QPoint globalPoint, bool fromKeyboard) {
  if (!CanProcessInput()) return;
  // The magnifying glass took the right button.
  if (!fromKeyboard && std::exchange(magnifiedByRightButton_, false)) return;
  CancelMouseTracking();
  TContextPoint at;
  if (fromKeyboard) {
    at = ContextPointAt(document_, document_.Caret, document_.HasSelection(), false);
    at.InSelection = document_.HasSelection();
    // The key opens the menu a third into the window.
    point = QPoint(ClientWidth() / 3, ClientHeight() / 3);
    globalPoint = textArea_->mapToGlobal(point);
  } else {
    const TMouseHit hit = hits_->HitTest(point.x(), point.y());
    if (!hit.IsPageArea() || !hit.Active) return;
    // A click inside the selection keeps it, so the menu's commands apply to it. Elsewhere the
    // caret moves to the click, or the picture is selected: at offset 5 the selection runs from 5
    // to 6.
    if (!hit.InSelection) {
      // The guard lasts to the end of this block and covers both ways of changing the selection.
      TSwitchGuard keep(document_, TDocSwitch::KeepView, TSwitchGuard::TValue::On);
      if (hit.OnPicture)
        document_.SetSelection(hit.Position.Paragraph, hit.Position.Offset, hit.Position.Paragraph, hit.Position.Offset + 1);
      else
        document_.MoveCaretTo(hit.Position.Paragraph, hit.Position.Offset, hit.Position.LineHint, kCaretCancelSelection);
    }
    // Taken after the caret or selection has moved, so the menu's parts fit the new state.
    at = ContextPointAt(document_, hit.Position, hit.InSelection, hit.OnPicture);
  }
  TMainForm* frame = MainForm();
  if (!frame) return;
  QMenu menu(this);
  // On a misspelt word the spelling menu stands alone.
  if (!fromKeyboard && !at.OnPicture && !at.InSelection && FillSpellingContextMenu(document_, *frame, menu)) {
    menu.exec(globalPoint);
    return;
  }
  // An empty part stands for a separator; a part the frame has no menu for is passed over.
  for (const std::string& part : ContextMenuLayout(ContextMenuParts(at))) {
    if (part.empty()) {
      menu.addSeparator();
      continue;
    }
    if (QMenu* popup = frame->LoadPopupMenu(part)) {
      emit popup->aboutToShow();  // its states, as when it opens alone
      // The actions are shared with the frame's menu, which keeps owning them, so they survive
      // when this local menu goes.
      menu.addActions(popup->actions());
    }
  }
  if (!menu.isEmpty()) menu.exec(globalPoint);
}

bool TDocumentForm::ShowSpellingMenuAtCaret() {
  TMainForm* frame = MainForm();
  if (!frame || !CanProcessInput()) return false;
  // Not modal: the status bar's double click returns at once.
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  if (!FillSpellingContextMenu(document_, *frame, *menu)) {
    // The menu was never shown, so no close will come to delete it.
    delete menu;
    return false;
  }
  // bottom() is the caret's last row: a caret at 40 with height 16 ends at 55, and the menu opens
  // at 56.
  menu->popup(textArea_->mapToGlobal(QPoint(caret_.left(), caret_.bottom() + 1)));
  return true;
}

// Ends whatever drag is under way, in the text or on a ruler. Each object is tested first, so a
// call also works when one of them does not exist.
void TDocumentForm::CancelMouseTracking() {
  autoScrollTimer_.stop();
  if (mouse_) mouse_->CancelMode();
  if (ruler_) ruler_->CancelDrag();
  if (verRuler_) verRuler_->CancelDrag();
}

bool TDocumentForm::IsRulerDragged() const {
  return (ruler_ && ruler_->Ruler().DragMode() != 0) || (verRuler_ && verRuler_->Ruler().DragMode() != 0);
}

void TDocumentForm::UpdateRulers() {
  if (detached_) return;
  // Runs at each redraw and caret move, so a hidden ruler is skipped; ArrangeControls updates it
  // once it is visible.
  if (ruler_ && layout_.RulerVisible) ruler_->UpdateRuler();
  if (verRuler_ && layout_.VerRulerVisible) verRuler_->UpdateRuler();
}

void TDocumentForm::PaintRulerGuide(QPainter& painter) const {
  const int horizontal = ruler_ ? ruler_->GuideLine() : -1;
  const int vertical = verRuler_ ? verRuler_->GuideLine() : -1;
  if (horizontal < 0 && vertical < 0) return;
  // White drawn by exclusive or inverts what lies below, so the dots show on light and dark ground
  // alike.
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  const QPoint origin = textArea_->pos();
  // Every 8 pixels three dots 2 pixels apart.
  if (horizontal >= 0) {
    // The guide counts from client_, the painter from the text area. A guide at 150 with the text
    // area at 20 is drawn at 130.
    const int x = horizontal - origin.x();
    for (int y = 0; y < textArea_->height(); y += 8)
      for (int d = 0; d < 3; ++d) painter.fillRect(x, y + d * 2, 1, 1, Qt::white);
  }
  if (vertical >= 0) {
    const int y = vertical - origin.y();
    for (int x = 0; x < textArea_->width(); x += 8)
      for (int d = 0; d < 3; ++d) painter.fillRect(x + d * 2, y, 1, 1, Qt::white);
  }
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// Refuses input once the document is detached and while a modal dialog is open anywhere in the
// program.
bool TDocumentForm::CanProcessInput() const { return !detached_ && QApplication::activeModalWidget() == nullptr; }

// Asks only whether a command is bound to the key; the command itself runs when the key press
// arrives.
bool TDocumentForm::IsBoundKey(const QKeyEvent& event) const {
  const TKeyStroke stroke = KeyStrokeOf(event);
  return HotKeyManager().IsBoundPress(stroke.ShiftState, stroke.VirtualKey, stroke.AltGr);
}

void TDocumentForm::MiddleButton(bool down, const TMouseRecord& record) {
  if (!CanProcessInput()) return;
  autoScrollTimer_.stop();
  if (down) mouse_->MiddleDown(record);
  else mouse_->MiddleUp(record);
  // The cursor is changed here on both down and up, so the release is what brings the text cursor
  // back.
  textArea_->setCursor(down ? Qt::SizeAllCursor : Qt::IBeamCursor);
}

bool TDocumentForm::RightButton(const TMouseRecord& record) {
  if (!CanProcessInput()) return false;
  CancelMouseTracking();
  // Kept for the ContextMenu call that follows this press. The drag is cancelled first, so the
  // tool starts from a clean state.
  magnifiedByRightButton_ = mouse_->RightDown(record);
  return magnifiedByRightButton_;
}

// Tries the uses of a key in order: Esc in full screen, the commands of keys_, Esc for mouse
// actions, tools and preview, and last the text it types. True means the key is used up; false
// lets Qt pass it on.
bool TDocumentForm::KeyPress(const QKeyEvent& event) {
  // A key keeps what Click and Type prepared.
  if (mouse_) mouse_->AcceptClickType();
  const TKeyStroke stroke = KeyStrokeOf(event);
  if (stroke.VirtualKey == 0 && event.text().isEmpty()) return false;
  TKeyPress press{stroke.ShiftState, stroke.VirtualKey, stroke.AltGr, stroke.NumLock, event.isAutoRepeat()};
  TCommandManager* manager = CommandManager();
  // The frame's keys come first: Esc leaves full screen whatever the document holds.
  if (stroke.VirtualKey == vk::kEscape && manager && manager->Environment().IsFullScreen()) {
    manager->Execute(cmd::HIDEALL);
    return true;
  }
  if (stroke.VirtualKey != 0 && keys_->KeyDown(press)) return true;
  // Comes after KeyDown on purpose of order: keys_ has its own CanProcessInput and asks it itself.
  // From here on the form acts, so it must ask too.
  if (!CanProcessInput()) return false;
  if (stroke.VirtualKey == vk::kEscape) {
    // Esc ends a mouse action, else a mouse tool (print preview starts with
    // the magnifying glass), else the print preview.
    if (IsDocumentViewBusy(document_)) CancelMouseTracking();
    else if (manager && manager->Environment().MouseToolMode() != 0) manager->Execute(cmd::TEXTTOOL);
    else if (manager && document_.PrintPreview) manager->Execute(cmd::PREVIEW);
    // Cancelling an action or leaving a tool may allow the caret again.
    ShowCaretWhenIdle();
    return true;
  }
  // Ctrl without AltGr types no character: a key no command took is dropped.
  if ((stroke.ShiftState & hotkey::kCtrl) && !stroke.AltGr) return stroke.VirtualKey != 0;
  // UTF-32 has one element for each code point, so a character that takes two UTF-16 units arrives
  // in one piece.
  keys_->TypeText(event.text().toStdU32String());
  return true;
}

void TDocumentForm::CommitText(const QString& text) {
  // Text from an input method has no key code, so it goes straight to TypeText without looking for
  // a command.
  if (!text.isEmpty() && CanProcessInput()) keys_->TypeText(text.toStdU32String());
}

TDocumentForm::~TDocumentForm() {
  // The controls go first: the text area's focus-out then still finds the
  // whole form.
  detached_ = true;
  // Left to QWidget's destructor, the controls would go only after members such as mouse_ and
  // keys_ were destroyed, and their last events would reach those.
  delete client_;
}

void TDocumentForm::ArrangeControls() {
  const QRect r = client_->rect();
  // The rulers follow the view's choices (each display keeps its own).
  const TViewBars& bars = ShellState().Bars(document_.PrintPreview);
  View.Ruler = bars.Ruler;
  View.VerRuler = bars.VerRuler;
  // The namespace is written out because the member function of the same name hides the free one.
  layout_ = tavelmir::ArrangeControls({0, 0, r.width(), r.height()}, View, Metrics);
  Place(tabs_, layout_.TabsVisible, layout_.Tabs);
  Place(horBar_, layout_.HorBarVisible, layout_.HorBar);
  Place(verBar_, layout_.VerBarVisible, layout_.VerBar);
  Place(pagePanel_, layout_.VerBarVisible, layout_.PagePanel);
  // The page buttons are children of pagePanel_, so their rectangles count from the panel's
  // corner.
  pageUp_->setGeometry(ToQRect(layout_.PageUpButton));
  pageDown_->setGeometry(ToQRect(layout_.PageDownButton));
  Place(ruler_, layout_.RulerVisible, layout_.Ruler);
  Place(verRuler_, layout_.VerRulerVisible, layout_.VerRuler);
  textArea_->setGeometry(ToQRect(layout_.TextArea));
  // The backing image takes its size from the text area and so comes after the new geometry.
  EnsureBacking();
  UpdateRulers();
}

void TDocumentForm::EnsureBacking() {
  // On a high-density screen the image has the screen's pixels, so text is
  // as sharp as the menus'; the layout keeps its units and the canvas scales.
  const qreal ratio = textArea_->devicePixelRatioF();
  // A side of 0 would give a null image that cannot be painted on, so each side is at least 1.
  const QSize want(std::max(1, ClientWidth()), std::max(1, ClientHeight()));
  // 800 by 600 units at ratio 1.5 make an image of 1200 by 900 pixels.
  const QSize pixels = (QSizeF(want) * ratio).toSize();
  // With size and ratio unchanged the image keeps its content, which lets Redraw call this every
  // time.
  if (backing_.size() == pixels && backing_.devicePixelRatio() == ratio && canvas_) return;
  // The canvas draws on the old image and is dropped before that is replaced.
  canvas_.reset();
  backing_ = QImage(pixels, QImage::Format_RGB32);
  backing_.setDevicePixelRatio(ratio);
  // A new QImage has undefined pixels; gray shows until the document is painted.
  backing_.fill(Qt::gray);
  canvas_ = CreateImageCanvas(backing_);
}

void TDocumentForm::resizeEvent(QResizeEvent* event) {
  QMdiSubWindow::resizeEvent(event);
  GuardEntry([&] {
    if (detached_) return;
    // The text area gets its new size first, because both the zoom and the painting depend on it.
    ArrangeControls();
    // The zoom is worked out again: a fit mode follows the new width.
    document_.SetZoom(document_.Zoom);
    Redraw();
  });
}

void TDocumentForm::closeEvent(QCloseEvent* event) {
  GuardEntry([&] {
    // A query that returns false keeps the window open, and OnClose does not run; without a query
    // the window closes at once.
    if (OnCloseQuery && !OnCloseQuery()) {
      event->ignore();
      return;
    }
    event->accept();
    if (OnClose) OnClose();
  });
}

void TDocumentForm::SetScrollBars(TPoint position, int32_t extentWidth, int32_t extentHeight) {
  // Holds back both valueChanged handlers until range and position agree again.
  settingBars_ = true;
  horBar_->SetDocumentRange(extentWidth, ClientWidth(), ClientWidth());
  verBar_->SetDocumentRange(extentHeight, ClientHeight(), ClientHeight());
  // The ranges are set before the positions. When the extent grows from 1000 to 5000, position
  // 3000 would otherwise be cut to the old range.
  horBar_->SetDocumentPosition(position.X);
  verBar_->SetDocumentPosition(position.Y);
  settingBars_ = false;
}

// The document holds the scroll position and is asked to change it; the bars are not touched here.
void TDocumentForm::ScrollTo(TPoint position) { document_.SetScrollPos(position); }

// The distances are not used: the whole view is painted anew instead of shifted.
void TDocumentForm::ScrollView(int32_t, int32_t) { Redraw(); }

void TDocumentForm::Redraw() {
  if (detached_) return;
  // Makes sure canvas_ exists and has the present size before the painter takes it.
  EnsureBacking();
  TWindowPainter painter(document_, *canvas_, PaintArea());
  painter.Redraw();
  textArea_->update();
  UpdateRulers();
}

void TDocumentForm::Wheel(int delta, Qt::KeyboardModifiers modifiers) {
  // Other modifiers, such as the keypad's, are masked out so that they do not count as a change of
  // keys.
  const Qt::KeyboardModifiers keys = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  // Another key held starts another kind of scrolling: no units carry over.
  if (keys != wheelKeys_) wheel_.Reset();
  wheelKeys_ = keys;
  // Zoom goes by the direction of each event alone; nothing is collected in wheel_.
  if (keys == Qt::ControlModifier) {
    const TWheelAction zoom = WheelZoomFor(delta);
    if (zoom.Kind == TWheelAction::TKind::Nothing) return;
    if (TCommandManager* manager = CommandManager())
      manager->Execute(zoom.Kind == TWheelAction::TKind::ZoomIn ? cmd::ZOOMIN10 : cmd::ZOOMOUT10);
    return;
  }
  const TWheelModifiers which = keys == Qt::NoModifier      ? TWheelModifiers::None
                                : keys == Qt::ShiftModifier ? TWheelModifiers::Shift
                                                            : TWheelModifiers::Other;
  // Alt, or two of the keys together, scrolls nothing.
  if (which == TWheelModifiers::Other) return;
  const TScrollBarRange& range = verBar_->Range();
  const TWheelAction action =
      WheelActionFor(which, wheel_.Add(delta), WheelLines, range.SmallChange, range.LargeChange);
  if (action.Kind != TWheelAction::TKind::Scroll) return;
  // One notch of 3 lines with a small change of 20 is a step of 60, so position 500 goes to 440.
  // The product is worked out in 64 bits to avoid overflow, and Limited keeps the result in range.
  const std::int64_t step = action.ByPage ? range.LargeChange : std::int64_t{action.Lines} * range.SmallChange;
  ScrollTo({document_.ScrollPos.X, range.Limited(document_.ScrollPos.Y - action.Notches * step)});
}

THitTestResult TDocumentForm::HitTest(int32_t x, int32_t y) {
  const TPoint origin = TextAreaOrigin();
  // From window to document coordinates: x 120 with the text area at 20 and the view scrolled by
  // 300 gives 400.
  return HitTestDocument(document_, {x - origin.X + document_.ScrollPos.X, y - origin.Y + document_.ScrollPos.Y});
}

void TDocumentForm::ShowPageHint(int32_t position) {
  if (document_.PageCount() < 2) return;
  if (hint_ == nullptr) {
    hint_ = new QLabel(this, Qt::ToolTip);
    hint_->setObjectName("PageHint");
    hint_->setAttribute(Qt::WA_ShowWithoutActivating);
    hint_->setForegroundRole(QPalette::ToolTipText);
    hint_->setBackgroundRole(QPalette::ToolTipBase);
    hint_->setAutoFillBackground(true);
    hint_->setTextFormat(Qt::PlainText);
    hint_->setWordWrap(true);
    hint_->setMargin(2);
    QFont bold = hint_->font();
    bold.setBold(true);
    hint_->setFont(bold);
    // No page has this number, so the first text is always set.
    hintPage_ = -1;
  }
  const int page = PageHintPage(document_, position, ClientHeight(), document_.FitMode == fmTwoPages ? 2 : 1);
  // Within the same page the label stays as it is, which spares a new layout at every slider step.
  if (page == hintPage_) return;
  hintPage_ = page;
  hint_->setText(QString::fromStdString(PageHintFor(document_, page)).replace('\r', '\n'));
  // Right edge at the text area's right edge, 200 pixels wide, at its top.
  constexpr int kHintWidth = 200;
  // The width must be fixed first, since the wrapped text's height follows from it.
  hint_->setFixedWidth(kHintWidth);
  const int height = hint_->heightForWidth(kHintWidth) + 4;
  QPoint topRight = textArea_->mapToGlobal(QPoint(textArea_->width(), 0));
  // With the text area's right edge at 900 the hint starts at 700; near the left of the screen it
  // is held at 0.
  hint_->setGeometry(std::max(0, topRight.x() - kHintWidth), topRight.y(), kHintWidth, height);
  hint_->show();
  hint_->raise();
}

void TDocumentForm::HidePageHint() {
  // Deleting a null pointer does nothing, so a release without a hint is fine. The next drag makes
  // a new label.
  delete hint_;
  hint_ = nullptr;
  hintPage_ = -1;
}

// Null until EnsureBacking has run, and a pointer kept from here becomes invalid when the image is
// replaced.
TCanvas* TDocumentForm::BackingCanvas() { return canvas_.get(); }

void TDocumentForm::BackingPainted(const TRegion& area) {
  // Only what changed goes to the screen: a key at a long document's page
  // would otherwise copy and send the whole image.
  if (!detached_) textArea_->update(ToQRegion(area));
}

bool TDocumentForm::HasFocus() const { return textArea_->hasFocus(); }

void TDocumentForm::HideTextCaret() {
  caretShown_ = false;
  caretTimer_.stop();
  // The caret is not in the backing image, so repainting its rectangle removes it.
  textArea_->update(caret_);
}

void TDocumentForm::CreateCaretOverlay(int32_t width, int32_t height, const TCaretImage*) {
  // Only the size is used; the image is ignored and the caret is a plain bar. At least 1 pixel
  // each way keeps it from being empty, which PaintCaret would skip.
  caret_.setSize(QSize(std::max(1, width), std::max(1, height)));
}

void TDocumentForm::DestroyCaretOverlay() {
  // Hidden first, while caret_ still tells which area has to be repainted.
  HideTextCaret();
  caret_ = QRect();
}

void TDocumentForm::MoveCaretOverlay(TPoint clientPoint) {
  // The old place is repainted before the move and the new one after it; without the first a copy
  // of the caret would stay behind.
  textArea_->update(caret_);
  caret_.moveTopLeft(QPoint(clientPoint.X - layout_.TextArea.Left, clientPoint.Y - layout_.TextArea.Top));
  // A caret that has just moved shows at once, whatever its blink state was.
  caretBlinkOn_ = true;
  textArea_->update(caret_);
  UpdateRulers();
}

void TDocumentForm::ShowCaretWhenIdle() {
  if (!CanShowCaret()) return;
  caretShown_ = true;
  caretBlinkOn_ = true;
  // Starting again also restarts the period, so the caret stays on for a full interval.
  caretTimer_.start();
  textArea_->update(caret_);
}

void TDocumentForm::PaintCaret(QPainter& painter) const {
  if (caret_.isEmpty()) return;
  // Exclusive or with white inverts the pixels, so the caret shows on any but mid-gray ground.
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.fillRect(caret_, Qt::white);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TDocumentForm::PaintMouseFeedback(QPainter& painter) const {
  const uint32_t flags = mouse_ ? mouse_->Flags() : 0;
  // The outlines are held in document coordinates and are shifted back by the scroll position for
  // the screen.
  const QPoint scroll(document_.ScrollPos.X, document_.ScrollPos.Y);
  if (flags & mouseflag::kResizing) {
    const TRect& r = mouse_->Resize().Current;
    QPen dotted(Qt::white, 1, Qt::DotLine);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(dotted);
    // A one-pixel pen covers one pixel more than the rectangle's size, so 99 is passed to outline
    // 100. fillRect below needs no such correction.
    painter.drawRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1).translated(-scroll));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  TRect block;
  if ((flags & mouseflag::kBlock) && BlockOutline(block)) {
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(QRect(block.Left, block.Top, block.Width(), block.Height()).translated(-scroll), Qt::white);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
}

// False means there is no block to show, and `rect` must not be used then.
bool TDocumentForm::BlockOutline(TRect& rect) const {
  if (!mouse_ || !(mouse_->Flags() & mouseflag::kBlock)) return false;
  const TDocRange block = mouse_->Block();
  return BlockViewRect(document_, block.Start, block.End, mouse_->BlockAnchorX(), mouse_->BlockCurrentX(), rect);
}

void TDocumentForm::DetachDocument() {
  // Set before the rest, so events raised by hiding the window already find input and redrawing
  // turned off. The form itself stays alive.
  detached_ = true;
  HideTextCaret();
  hide();
}

}  // namespace tavelmir
