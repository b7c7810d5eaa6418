// The document window's two rulers: each paints its TRuler into an image it
// copies to the screen, drags with the mouse and turns each release into one
// undoable edit of the document.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "commandbars/core/Ruler.h"

class QLabel;

namespace tavelmir {

class TDocument;

class TRulerWidget : public QWidget {
  Q_OBJECT
 public:
  TRulerWidget(TDocument& document, bool vertical, QWidget* parent);
  ~TRulerWidget() override;

  TRuler& Ruler() { return ruler_; }
  // Takes the document's state again; repaints when what it shows changed.
  void UpdateRuler();
  // The text area's top-left in the parent's coordinates.
  std::function<QPoint()> TextOrigin;
  // The drag's guide line moved or went (the document window draws it last).
  std::function<void()> GuideChanged;
  // Drags are refused while this says no.
  std::function<bool()> CanProcessInput;
  // Ends a drag without an edit.
  void CancelDrag();
  // The image painted last, for checks.
  const QImage& Image() const { return image_; }
  // The guide line in the parent's coordinates along the ruler; -1 when none.
  int GuideLine() const;
  bool Applying() const { return applying_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void Render();
  void ShowValue();
  void Applied();
  TRulerState Snapshot() const;

  TDocument& document_;
  TRuler ruler_;
  QImage image_;
  QLabel* value_ = nullptr;
  QTimer hintTimer_;
  QPoint hintPoint_;
  bool applying_ = false;
};

}  // namespace tavelmir
