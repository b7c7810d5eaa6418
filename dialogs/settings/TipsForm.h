// "Tavelmir Tips": one tip at a time, drawn from the tips' small markup by
// the rich viewer under its header.
#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/core/RichTextLayout.h"
#include "foundation/ui/TavelmirForm.h"

namespace tavelmir {

class TAdviseManager;

// Lays out its text in whole words for its width and paints it below a header its owner draws.
class TRichViewer : public QWidget {
  Q_OBJECT

 public:
  explicit TRichViewer(QWidget* parent = nullptr);
  QString FontName = "Liberation Sans";
  int FontSize = 9;  // points
  int Margin = 5;
  int Header = 50;
  std::function<void(QPainter&, const QRect&)> OnDrawRichViewerHeader;

  void SetText(const std::string& text);
  const std::string& Text() const { return text_; }
  const std::vector<TRichLine>& Lines() const { return lines_; }
  QFont FontOf(const TRichStyle& style) const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Layout();
  std::string text_;
  std::vector<TRichLine> lines_;
  int lineHeight_ = 0;
};

class TAdviseForm : public TTavelmirForm {
  Q_OBJECT

 public:
  TAdviseForm(TAdviseManager& tips, bool atStartUp, QWidget* parent = nullptr);
  TRichViewer* Viewer;
  QPushButton *NextBtn, *PrevBtn, *DetailsBtn, *CloseBtn;
  QCheckBox* ShowAtStartUpChkBx;
  int32_t Topic() const { return topic_; }

  void NextBtnClick();
  void PrevBtnClick();

 private:
  void Show(const std::string& text, int32_t topic);
  TAdviseManager& tips_;
  int32_t topic_ = 0;
};

// Sounds the tips event, shows the window; atStartUp takes its check box.
void ShowTipsDialog(TAdviseManager& tips, bool& atStartUp, QWidget* parent);

}  // namespace tavelmir
