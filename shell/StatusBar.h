// The frame's status bar: eight panels of fixed width, or one simple text,
// with a progress bar inside it during long passes.
#pragma once

#include <QWidget>

#include "shell/core/status/StatusIcons.h"
#include <array>
#include <functional>
#include <string>

class QProgressBar;

namespace tavelmir {

class TFrameStatusBar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPanelCount = 8;
  static constexpr std::array<int, kPanelCount> kPanelWidths = {130, 150, 63, 33, 95, 150, 35, 10000};

  explicit TFrameStatusBar(QWidget* parent = nullptr);

  // 0 panels, 1 simple text with the progress bar, 2 simple text.
  void SetMode(uint8_t mode);
  uint8_t Mode() const { return ModeNow; }
  void SetSimpleText(const std::string& text);
  const std::string& SimpleText() const { return Simple; }
  void SetPanelText(int panel, const std::string& text);
  const std::string& PanelText(int panel) const { return Panels.at(static_cast<size_t>(panel)); }
  QRect PanelRect(int panel) const;
  // The first of panels 0-6 under the point; 255 when none.
  int PanelAtPoint(QPoint point) const;
  QProgressBar& Progress() { return *Bar; }
  // Places the progress bar right of the simple text.
  void PlaceProgress(int left);

  QSize sizeHint() const override;
  // The hint of the panel under a point (empty: none).
  std::function<std::string(int panel, QPoint point)> HintAt;

 signals:
  void PanelDoubleClicked(int panel, QPoint point);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  std::array<std::string, kPanelCount> Panels;
  std::string Simple;
  uint8_t ModeNow = 0;
  QProgressBar* Bar;
};

}  // namespace tavelmir
