// The clip-name pop-up: while a word that starts with asterisks is typed it
// lists the matching clips (or folders) just below the caret, in a window
// that never takes the focus; the document window routes Enter and the
// list keys to it, and Enter puts the clip in place of the star word.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "commandbars/core/ClipLibrary.h"
#include "foundation/fonts-styles/FormatRecords.h"

class QLabel;
class QListWidget;

namespace tavelmir {

class TDocument;

class TClipNamePopup : public QWidget {
  Q_OBJECT
 public:
  explicit TClipNamePopup(QWidget* parent = nullptr);

  // The library folder to scan, and the folder the clip library panel shows (null: none).
  std::function<std::string()> LibraryFolder;
  std::function<const TClipLibFolder*()> PanelFolder;

  // From the text before the caret: shown, refreshed or hidden. belowCaret
  // is the screen point under the caret, caretHeight its height.
  void ShowForTyping(TDocument& document, QPoint belowCaret, int caretHeight);
  // A folder's clips (Enter on a folder item).
  void ShowFolder(const std::string& path);
  void HidePopup();
  bool Shown() const { return isVisible(); }
  // Enter: a folder opens, a clip replaces the star word (one undo step).
  void Enter(TDocument& document);
  // PgUp, PgDn, Home, End, Up and Down move the highlight.
  bool MoveHighlight(int key);

  QListWidget* List() const { return list_; }
  QLabel* Label() const { return label_; }
  const TDocRange& ReplaceRange() const { return range_; }

 private:
  void Fill(const std::vector<TClipMatch>& matches);
  void Place();

  TClipLibrary library_;
  QLabel* label_;
  QListWidget* list_;
  TDocRange range_;
  QPoint below_;
  int caretHeight_ = 0;
};

}  // namespace tavelmir
