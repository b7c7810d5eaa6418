// The document bar: one checkable button per open document in a button
// group, the active one pressed, arrow buttons when they do not fit. The
// placement is the Qt-free arithmetic of shell/core/window/DocumentBarLayout.h.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "shell/core/window/DocumentBarLayout.h"

class QButtonGroup;
class QToolButton;

namespace tavelmir {

struct TDocumentBarEntry {
  std::string Caption;   // the file name without its folder, every "&" doubled
  std::string FileName;  // the full path, the button's hint
  bool operator==(const TDocumentBarEntry&) const = default;
};

class TDocumentBar : public QWidget {
  Q_OBJECT
 public:
  explicit TDocumentBar(QWidget* parent = nullptr);

  // The buttons in the order of the document list.
  void SetDocuments(const std::vector<TDocumentBarEntry>& documents, int active);
  // Another document became active; its button scrolls into view.
  void SetActive(int active);
  int Active() const { return active_; }
  int ButtonCount() const { return static_cast<int>(buttons_.size()); }
  QToolButton& Button(int index) const { return *buttons_.at(static_cast<size_t>(index)); }
  QToolButton& BackButton() const { return *back_; }
  QToolButton& ForwardButton() const { return *forward_; }
  const TDocumentBarLayout& Layout() const { return layout_; }

  // A click on a document's button.
  std::function<void(int index)> OnActivate;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Arrange(bool bringActiveIntoView);
  void Scroll(int direction);

  QButtonGroup* group_;
  std::vector<QToolButton*> buttons_;
  std::vector<std::string> captions_;
  QToolButton* back_;
  QToolButton* forward_;
  TDocumentBarLayout layout_;
  int active_ = -1;
  int first_ = 0;
};

}  // namespace tavelmir
