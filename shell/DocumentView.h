// A first document window: the document painted by the window painter into
// a backing image, which the widget copies to the screen. The document
// list's own windows replace it.
#pragma once

#include <QImage>
#include <QMdiSubWindow>
#include <QWidget>
#include <memory>

#include "shell/core/CommandQueries.h"
#include "shell/core/FrameExceptions.h"

namespace tavelmir {

class TDocument;

class TDocumentCanvasWidget : public QWidget {
  Q_OBJECT
 public:
  explicit TDocumentCanvasWidget(TDocument& document, QWidget* parent = nullptr);
  const QImage& Backing() const { return Image; }
  // Called once, after the first paint reached the screen.
  std::function<void()> OnFirstPaint;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Repaint();
  TDocument& Document;
  QImage Image;
  bool Painted = false;
};

class TDocumentSubWindow : public QMdiSubWindow, public TCommandDocument, public TEmergencyDocument {
  Q_OBJECT
 public:
  explicit TDocumentSubWindow(std::unique_ptr<TDocument> document, QWidget* parent = nullptr);
  ~TDocumentSubWindow() override;

  TDocument& DocumentModel() { return *Doc; }
  TDocumentCanvasWidget& Canvas() { return *View; }

  // TCommandDocument
  TDocument* Model() override { return Doc.get(); }
  bool NeedsSaving() const override;
  int WindowState() const override;
  // TEmergencyDocument
  std::string FileName() const override;
  bool IsModified() const override;
  bool IsClipCollector() const override { return false; }
  void FreeLayout() override {}

 private:
  std::unique_ptr<TDocument> Doc;
  TDocumentCanvasWidget* View;
};

}  // namespace tavelmir
