/*
 * Offers clips or clip folders for the star word being typed, in a window that leaves the keyboard
 * focus where it is. ShowForTyping looks for the word before the caret, remembers its range and
 * has Fill list the matches. MoveHighlight and Enter are called from outside with the document's
 * keys. Enter on a folder lists its clips; on a clip it replaces the remembered range with the
 * file. That range and the caret position come from ShowForTyping, so the other steps rely on an
 * earlier call of it.
 */
#include "commandbars/ClipNamePopup.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>
#include <filesystem>

#include "commandbars/core/ClipNamePopupRules.h"
#include "document/model/Document.h"
#include "editing/EditEntry.h"
#include "editing/FileInsertion.h"
#include "editing/OperationManager.h"
#include "foundation/FileKinds.h"
#include "foundation/services/MessageBox.h"

namespace tavelmir {
namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kRowHeight = 16;
constexpr uint8_t kPictureFormatFromExtension = 13;

// "/lib/cat.png" shows as "cat" and the folder "/lib/Images/" as "Images". The closing slash is
// cut first, because filename() is empty for a path that ends in one.
std::string ShownName(const std::string& path) {
  const std::filesystem::path p(path);
  if (!path.empty() && path.back() == '/') return std::filesystem::path(path.substr(0, path.size() - 1)).filename().string();
  return p.stem().string();
}

}  // namespace

TClipNamePopup::TClipNamePopup(QWidget* parent) : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint) {
  setObjectName("ReplaceClipFileNameForm");
  // Together with the NoFocus policies, this lets typing go on in the document while the popup is
  // up.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  label_ = new QLabel(this);
  list_ = new QListWidget(this);
  list_->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(label_);
  layout->addWidget(list_);
}

void TClipNamePopup::ShowForTyping(TDocument& document, QPoint belowCaret, int caretHeight) {
  const TCaretPos caret = document.Caret;
  TDocRange before;
  before.Start = caret;
  // Looks back no further than kStarWordReach characters, and not past the paragraph's start.
  before.Start.Offset = std::max(0, caret.Offset - kStarWordReach);
  before.End = caret;
  const std::string text = document.GetRangeText(before);
  TStarWord word;
  if (!FindStarWord(text, caret.Offset, word)) return HidePopup();
  if (LibraryFolder) library_.Refresh(LibraryFolder());
  const std::vector<TClipMatch> matches =
      ClipNameMatches(library_.Root(), PanelFolder ? PanelFolder() : nullptr, word);
  if (matches.empty()) return HidePopup();
  // The range from the star word to the caret, which Enter deletes: a word starting at 7 with the
  // caret at 12 covers offsets 7 up to 12.
  range_.Start = caret;
  range_.Start.Offset = word.Start;
  range_.End = caret;
  below_ = belowCaret;
  caretHeight_ = caretHeight;
  Fill(matches);
}

// Searches the library as the last ShowForTyping left it, without a new refresh. The popup is
// hidden before the message appears.
void TClipNamePopup::ShowFolder(const std::string& path) {
  TClipLibFolder* root = library_.Root();
  const TClipLibFolder* folder = root ? FindClipFolder(*root, path) : nullptr;
  if (!folder || folder->Clips.empty()) {
    HidePopup();
    ShowInformation("Sorry but this folder is empty.");
    return;
  }
  Fill(FolderClipMatches(*folder));
}

// Needs at least one match, since the first one decides the caption for the whole list.
void TClipNamePopup::Fill(const std::vector<TClipMatch>& matches) {
  // Read before the list is cleared. If the same path is among the new matches it stays
  // highlighted; otherwise the first row is.
  const QString kept = list_->currentItem() ? list_->currentItem()->data(kPathRole).toString() : QString();
  const bool folders = IsFolderMatch(matches.front());
  label_->setText(folders ? tr("Press Enter to open highlighted folder:") : tr("Press Enter to insert highlighted clip:"));
  list_->clear();
  int current = 0;
  for (const TClipMatch& match : matches) {
    auto* item = new QListWidgetItem(QString::fromStdString(ShownName(match.Path)), list_);
    item->setData(kPathRole, QString::fromStdString(match.Path));
    if (item->data(kPathRole).toString() == kept) current = list_->count() - 1;
  }
  list_->setCurrentRow(current);
  const QScreen* screen = QGuiApplication::screenAt(below_);
  if (!screen) screen = QGuiApplication::primaryScreen();
  const int screenHeight = screen ? screen->geometry().height() : 768;
  // At most two fifths of the screen height: 1080 gives 432 pixels, or 27 rows of 16, so 40
  // matches scroll and 5 take 5 rows.
  const int rows = std::max(1, std::min(screenHeight * 2 / 5 / kRowHeight, list_->count()));
  list_->setFixedHeight(rows * kRowHeight + 4);
  // Place works with the window's width and height, so the size has to be settled first.
  adjustSize();
  Place();
  show();
  raise();
}

void TClipNamePopup::Place() {
  const QScreen* screen = QGuiApplication::screenAt(below_);
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect s = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  // QRect's right() and bottom() name the last pixel inside, so 1 is added to get the edge: 1919
  // becomes 1920. Visibility and x are those from before this update, which is why Fill calls
  // show() only afterwards.
  const TPoint at = PlaceClipNamePopup({below_.x(), below_.y()}, caretHeight_, {width(), height()},
                                       {s.left(), s.top(), s.right() + 1, s.bottom() + 1}, isVisible(), x());
  move(at.X, at.Y);
}

void TClipNamePopup::HidePopup() {
  if (isVisible()) hide();
}

// Returns true when the key was one for the list, and false for other keys or an empty list.
bool TClipNamePopup::MoveHighlight(int key) {
  const int count = list_->count();
  if (count == 0) return false;
  // Inverts the height set in Fill: 436 pixels give 27 rows. A page moves by one row less, from
  // row 0 to 26, so that one row stays in sight.
  const int rows = std::max(1, (list_->height() - 4) / kRowHeight);
  int row = list_->currentRow();
  switch (key) {
    case Qt::Key_PageUp: row = std::max(0, row - rows + 1); break;
    case Qt::Key_PageDown: row = std::min(count - 1, row + rows - 1); break;
    case Qt::Key_Home: row = 0; break;
    case Qt::Key_End: row = count - 1; break;
    case Qt::Key_Up: row = std::max(0, row - 1); break;
    case Qt::Key_Down: row = std::min(count - 1, row + 1); break;
    default: return false;
  }
  list_->setCurrentRow(row);
  return true;
}

void TClipNamePopup::Enter(TDocument& document) {
  const QListWidgetItem* item = list_->currentItem();
  if (!item) return HidePopup();
  const std::string path = item->data(kPathRole).toString().toStdString();
  // A closing slash marks a folder, which opens in the popup and leaves the document untouched.
  if (!path.empty() && path.back() == '/') return ShowFolder(path);
  HidePopup();
  TEditArgs remove;
  remove.Start = {range_.Start.Paragraph, range_.Start.Offset};
  remove.End = {range_.End.Paragraph, range_.End.Offset};
  ExecuteEdit(document, eoDelete, remove);
  TOperationManager* manager = OperationManagerOf(document);
  // Counted after the deletion, so a higher count later means that the insertion recorded an
  // operation. If it recorded none, the last operation is the deletion itself, which must not be
  // linked to the edit before it.
  const int32_t before = manager ? manager->Count() : 0;
  const bool picture = GetPictureFormatIndex(path) != kNoPictureFormat;
  if (picture) InsertPictureFile(document, path, kPictureFormatFromExtension);
  else InsertClipFile(document, path, {});
  // The star word's removal and the clip go back with one Undo.
  if (manager && manager->Count() > before)
    if (TOperation* last = manager->LastOperation()) last->Linked = true;
}

}  // namespace tavelmir
