/*
 * Shows the clip library's folders as a tree and the clips of one folder as a list, with a
 * preview, and turns clicks and menu choices into numbered commands. Rescan builds the tree and
 * selects a folder; that selection fills the clip list, and the list's current row then sets
 * RecentClip, the Insert button and the preview. RecentClip in the options passed in is the shared
 * state: Rescan, the preview and the menu read it. While the tree or the list is refilled, ready_
 * is off, so that the signals this raises do not re-enter the handlers.
 */
#include "commandbars/ClipLibPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include "commandbars/DocPreviewForm.h"
#include "commandbars/ToolbarManager.h"
#include "commandbars/ImagePreviewForm.h"
#include "document/model/Document.h"
#include "formats/files/DocPreviewer.h"
#include "foundation/EntryGuard.h"
#include "foundation/settings/Options.h"
#include "pictures/Graphic.h"
#include "pictures/PictureRegistry.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/ImageCanvas.h"

namespace tavelmir {

namespace {

constexpr int kFolderRole = Qt::UserRole + 1;
// Holds a clip's full path. A list row without this data is the "(No clips in this folder)" line,
// which is how the other methods tell it from a clip.
constexpr int kClipRole = Qt::UserRole + 2;
constexpr int kDetectFormat = 7;

QRect Q(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

// Takes what follows the last dot, without the dot: "photo.old.png" gives "png", and a name with
// no dot gives "".
std::string Extension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

bool IsPictureClip(const std::string& name) {
  return TPictureRegistry::Instance().FindByExtension(Extension(name)) != nullptr;
}

// The picture of a file, or null when it cannot be read.
std::unique_ptr<TGraphic> LoadPicture(const std::string& path) {
  // A loader exception, a null result and an empty picture all come out as null, so callers have
  // one test to make.
  try {
    std::unique_ptr<TGraphic> picture = TPictureRegistry::Instance().LoadFromFile(path);
    if (picture && !picture->Empty()) return picture;
  } catch (const std::exception&) {
  }
  return nullptr;
}

QImage PictureImage(const TGraphic& picture) {
  TBitmap bitmap;
  picture.AssignTo(bitmap);
  return ToQImage(bitmap);
}

QImage NoPreview(const QSize& size, const QColor& face) {
  // At least 1 x 1, because an image of zero size is null and cannot be painted on.
  QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  image.fill(face);
  QPainter painter(&image);
  painter.drawText(image.rect(), Qt::AlignCenter, "(None)");
  return image;
}

}  // namespace

// The clip list: drags the selected clip as a file.
class TClipLibPanel::TClipList final : public QListWidget {
 public:
  explicit TClipList(QWidget* parent) : QListWidget(parent) {}

 protected:
  QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override {
    // Returning null for the placeholder row keeps Qt from starting a drag. Otherwise the first
    // item alone is dragged, and the caller owns the returned data.
    if (items.isEmpty() || !items.front()->data(kClipRole).isValid()) return nullptr;
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(items.front()->data(kClipRole).toString())});
    return data;
  }
};

TClipLibPanel::TClipLibPanel(TClipLibraryOptions& options, QWidget* parent) : QWidget(parent), options_(options) {
  setObjectName("ClipLibPanel");
  QFont bold = font();
  bold.setBold(true);
  foldersLabel_ = new QLabel("Clip Folders:", this);
  foldersLabel_->setFont(bold);
  hide_ = new QToolButton(this);
  hide_->setText(QString::fromUtf8("\u2715"));
  hide_->setToolTip("Hide Clip Library");
  hide_->setAutoRaise(true);
  tree_ = new QTreeWidget(this);
  tree_->setHeaderHidden(true);
  tree_->setRootIsDecorated(false);
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  clipsLabel_ = new QLabel("Clips:", this);
  clipsLabel_->setFont(bold);
  thumbnails_ = new QCheckBox("Thumbnails", this);
  list_ = new TClipList(this);
  list_->setDragEnabled(true);
  list_->setDragDropMode(QAbstractItemView::DragOnly);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  list_->setMouseTracking(true);
  previewArea_ = new QWidget(this);
  showPreview_ = new QCheckBox("Show preview", previewArea_);
  previewButton_ = new QToolButton(previewArea_);
  previewButton_->setToolTip("Preview");
  previewButton_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  previewButton_->setAutoRaise(true);
  scroll_ = new QScrollArea(previewArea_);
  scroll_->setAlignment(Qt::AlignCenter);
  // Made without a parent because setWidget hands it to the scroll area, which then owns it.
  image_ = new QLabel;
  image_->setAlignment(Qt::AlignCenter);
  scroll_->setWidget(image_);
  QFont small("Arial");
  small.setPointSize(8);
  insert_ = new QPushButton("<< Insert", this);
  organize_ = new QPushButton("Organize...", this);
  insert_->setFont(small);
  organize_->setFont(small);

  // Binds a command number into a click handler. RunCommand is looked up at the click, not here,
  // so it can be assigned after construction, and a click does nothing while it is empty.
  auto run = [this](int32_t command) {
    return [this, command] {
      GuardEntry([&] {
        if (RunCommand) RunCommand(command);
      });
    };
  };
  connect(hide_, &QToolButton::clicked, this, run(kHideCommand));
  connect(insert_, &QPushButton::clicked, this, run(kInsertCommand));
  connect(organize_, &QPushButton::clicked, this, run(kOrganizeCommand));
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    GuardEntry([&] {
      if (item && item->data(kClipRole).isValid() && RunCommand) RunCommand(kInsertCommand);
    });
  });
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { GuardEntry([&] { FolderSelected(); }); });
  // The two connections below are not held back by ready_, so a folder expanded while the tree is
  // being filled still gets its open picture.
  auto folderImage = [this](QTreeWidgetItem* item, bool open) {
    item->setIcon(0, open ? ToolbarGlyph(kOpenFolderGlyph, style()->standardIcon(QStyle::SP_DirOpenIcon))
                              : ToolbarGlyph(kFolderGlyph, style()->standardIcon(QStyle::SP_DirIcon)));
  };
  connect(tree_, &QTreeWidget::itemExpanded, this, [folderImage](QTreeWidgetItem* item) { folderImage(item, true); });
  connect(tree_, &QTreeWidget::itemCollapsed, this, [folderImage](QTreeWidgetItem* item) { folderImage(item, false); });
  connect(list_, &QListWidget::currentRowChanged, this, [this] {
    GuardEntry([&] {
      // Clearing the list changes its current row as well; without this test RecentClip would be
      // emptied in the middle of every refill.
      if (ready_) UpdateClipSelection();
    });
  });
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { GuardEntry([&] { ShowContextMenu(at); }); });
  connect(thumbnails_, &QCheckBox::clicked, this, [this](bool on) {
    GuardEntry([&] {
      if (!ready_) return;
      options_.Thumbnails = on;
      // The refill loses the current row, so it is noted first. The folder stays the same, and the
      // old row number leads back to the same clip.
      const int row = list_->currentRow();
      FillClipList();
      if (row >= 0 && row < list_->count()) list_->setCurrentRow(row);
      Relayout();
    });
  });
  connect(showPreview_, &QCheckBox::clicked, this, [this] {
    GuardEntry([&] {
      if (!ready_) return;
      options_.Preview = !options_.Preview;
      // The layout comes first because UpdatePreview draws to the size of the scroll area and
      // gives up while that has no height.
      Relayout();
      UpdatePreview();
    });
  });
  connect(previewButton_, &QToolButton::clicked, this, [this] { GuardEntry([&] { ShowFullPreview(); }); });
  // Set last, so that the handlers testing it ignore whatever the widgets signal during setup.
  ready_ = true;
}

void TClipLibPanel::Rescan(bool forced) {
  // The result is used in two steps: 2 rebuilds the tree, and any value but 0 refills the clips of
  // the folder shown. With 0 and the right folder already filled, the list is left alone.
  const int change = library_.Refresh(options_.Folder);
  TClipLibFolder* root = library_.Root();
  if (!root) return;
  // A copy, because selecting the folder below makes its first clip current and so overwrites
  // RecentClip.
  const std::string recent = options_.RecentClip;
  // The slash stays on: "/lib/Images/cat.png" gives "/lib/Images/", the form that Path has. With
  // no slash, npos + 1 wraps to 0 and the folder is "".
  const std::string recentFolder = recent.substr(0, recent.rfind('/') + 1);
  if (change == 2 || forced || tree_->topLevelItemCount() == 0 || !filled_ || filled_->Path != recentFolder) {
    filled_ = nullptr;
    FillFolderTree();
  }
  TClipLibFolder* folder = FindClipFolder(*root, recentFolder);
  if (!folder) folder = root;
  if (folder != filled_ || change != 0) {
    // With filled_ null, FolderSelected does not stop at its same-folder test, so the clips are
    // read again even for the folder already shown.
    filled_ = nullptr;
    SelectFolder(folder);
    // The recent clip again, when it is still there.
    const std::string name = recent.substr(recent.rfind('/') + 1);
    for (int i = 0; i < list_->count(); ++i)
      if (list_->item(i)->data(kClipRole).toString().toStdString() == folder->Path + name) list_->setCurrentRow(i);
  }
}

std::string TClipLibPanel::CurrentClip() const {
  QListWidgetItem* item = list_->currentItem();
  return item && item->data(kClipRole).isValid() ? item->data(kClipRole).toString().toStdString() : std::string();
}

void TClipLibPanel::SelectClip(const std::string& file) {
  // Set before the rescan, which takes the folder to show from it. The loop afterwards is still
  // needed, since Rescan leaves the current row as it is when neither folder nor contents changed.
  options_.RecentClip = file;
  Rescan();
  for (int i = 0; i < list_->count(); ++i)
    if (list_->item(i)->data(kClipRole).toString().toStdString() == file) list_->setCurrentRow(i);
}

// Adds the folder and then, by recursion, everything below it. Node and folder point at each
// other: SelectFolder goes from folder to node, FolderSelected from node to folder. Both pointers
// are raw, so neither may be followed once the other side is destroyed.
void TClipLibPanel::AddFolderNode(TClipLibFolder& folder, QTreeWidgetItem* parent) {
  auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
  node->setText(0, QString::fromStdString(folder.Name));
  node->setData(0, kFolderRole, QVariant::fromValue(static_cast<void*>(&folder)));
  node->setIcon(0, ToolbarGlyph(kFolderGlyph, style()->standardIcon(QStyle::SP_DirIcon)));
  folder.Node = node;
  for (auto& sub : folder.Subfolders) AddFolderNode(*sub, node);
}

void TClipLibPanel::FillFolderTree() {
  // The former value is put back at the end instead of true, so a caller that had already turned
  // the handlers off finds them still off.
  const bool wasReady = ready_;
  ready_ = false;
  tree_->clear();
  if (TClipLibFolder* root = library_.Root()) {
    AddFolderNode(*root, nullptr);
    tree_->topLevelItem(0)->setExpanded(true);
  }
  ready_ = wasReady;
}

void TClipLibPanel::SelectFolder(TClipLibFolder* folder) {
  if (!folder || !folder->Node) return;
  auto* node = static_cast<QTreeWidgetItem*>(folder->Node);
  // The folders above it open, so that the selection shows.
  for (QTreeWidgetItem* up = node->parent(); up != nullptr; up = up->parent()) up->setExpanded(true);
  // Qt signals only a change of the current item. When the node is current already, FolderSelected
  // has to be called directly; otherwise the signal calls it.
  if (tree_->currentItem() == node)
    FolderSelected();
  else
    tree_->setCurrentItem(node);
}

void TClipLibPanel::FolderSelected() {
  if (!ready_) return;
  QTreeWidgetItem* node = tree_->currentItem();
  auto* folder = node ? static_cast<TClipLibFolder*>(node->data(0, kFolderRole).value<void*>()) : nullptr;
  if (!folder || folder == filled_) return;
  // Must be set before FillClipList, which takes the folder to list from it.
  filled_ = folder;
  FillClipList();
  if (!folder->Clips.empty()) list_->setCurrentRow(0);
  // Called outright because an empty folder selects no row and so raises no row change; RecentClip
  // and the Insert button still have to be brought up to date.
  UpdateClipSelection();
  Relayout();
}

// Draws one 40 x 40 cell with the picture centred: a size of 40 x 20 is painted at 0, 10. A
// picture that cannot be loaded leaves the cell white.
QImage TClipLibPanel::Thumbnail(const TClipLibFolder& folder, const std::string& name) const {
  QImage cell(40, 40, QImage::Format_RGB32);
  cell.fill(Qt::white);
  QPainter painter(&cell);
  const std::string path = folder.Path + name;
  if (IsPictureClip(name)) {
    if (std::unique_ptr<TGraphic> picture = LoadPicture(path)) {
      int32_t w = 0, h = 0;
      ThumbnailSize(picture->Width(), picture->Height(), IsSymbolsFolder(folder), w, h);
      const QImage scaled =
          PictureImage(*picture).scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      painter.drawImage((40 - w) / 2, (40 - h) / 2, scaled);
    }
  } else {
    // A document clip: the start of its name, as the symbols are drawn.
    const std::string shown = ClipNameWithoutExtension(name);
    // A clip shown as "Receipt" gets "R" in a symbols folder and "Rec" in any other.
    painter.drawText(cell.rect(), Qt::AlignCenter, QString::fromStdString(shown).left(IsSymbolsFolder(folder) ? 1 : 3));
  }
  return cell;
}

void TClipLibPanel::FillClipList() {
  const bool wasReady = ready_;
  ready_ = false;
  list_->clear();
  TClipLibFolder* folder = filled_;
  const bool hasClips = folder && !folder->Clips.empty();
  // Decides between thumbnails and plain rows, and supplies the column count and row height used
  // below. A null folder counts as one without clips.
  mode_ = ClipListModeFor(folder && IsImagesFolder(*folder), folder && IsSymbolsFolder(*folder), hasClips,
                          options_.Thumbnails);
  thumbnails_->setVisible(mode_.ThumbnailBoxVisible);
  thumbnails_->setChecked(options_.Thumbnails);
  list_->setEnabled(hasClips);
  if (mode_.Thumbnails) {
    list_->setViewMode(QListView::IconMode);
    list_->setIconSize(QSize(40, 40));
    // The division rounds down so that the columns fit side by side: 203 pixels in 4 columns give
    // cells of 50. Columns must not be 0 in thumbnail mode.
    const int cell = std::max(1, (list_->viewport()->width()) / mode_.Columns);
    list_->setGridSize(QSize(cell, mode_.ItemHeight));
    list_->setMovement(QListView::Static);
  } else {
    list_->setViewMode(QListView::ListMode);
    list_->setIconSize(QSize(16, 16));
    list_->setGridSize(QSize());
  }
  if (!hasClips) {
    auto* item = new QListWidgetItem("(No clips in this folder)", list_);
    // Without flags the line can be neither selected nor dragged. This branch returns early and so
    // has to restore ready_ itself.
    item->setFlags(Qt::NoItemFlags);
    ready_ = wasReady;
    return;
  }
  QFileIconProvider icons;
  const QFontMetrics metrics(list_->font());
  // Width left for the text beside the 16-pixel icon; a viewport of 200 leaves 178.
  const int room = list_->viewport()->width() - 22;
  for (const TClipLibFolder::TClip& clip : folder->Clips) {
    const std::string path = folder->Path + clip.Name;
    auto* item = new QListWidgetItem(list_);
    item->setData(kClipRole, QString::fromStdString(path));
    item->setSizeHint(QSize(mode_.Thumbnails ? list_->gridSize().width() : -1, mode_.ItemHeight));
    const std::string whole = ClipNameWithoutExtension(clip.Name);
    if (mode_.Thumbnails) {
      // Each picture clip is loaded and scaled right here, so a refill takes longer the more
      // pictures the folder has.
      item->setIcon(QIcon(QPixmap::fromImage(Thumbnail(*folder, clip.Name))));
      // A thumbnail row has no text, so the hint is where its name can be read.
      item->setToolTip(QString::fromStdString(whole));
      continue;
    }
    item->setIcon(icons.icon(QFileInfo(QString::fromStdString(path))));
    const std::string shown = ClipDisplayName(
        clip.Name, [&](const std::string& s) { return metrics.horizontalAdvance(QString::fromStdString(s)) <= room; });
    item->setText(QString::fromStdString(shown));
    // The hint tells the whole name only when the list cuts it.
    if (shown != whole) item->setToolTip(QString::fromStdString(whole));
  }
  ready_ = wasReady;
}

void TClipLibPanel::UpdateClipSelection() {
  QListWidgetItem* item = list_->currentItem();
  // The placeholder row and no row at all both give "", which the menu and the preview take as no
  // clip.
  options_.RecentClip = item && item->data(kClipRole).isValid() ? item->data(kClipRole).toString().toStdString() : "";
  // InsertEnabled, when assigned, decides alone; without it a current clip is enough.
  insert_->setEnabled(InsertEnabled ? InsertEnabled() : !options_.RecentClip.empty());
  showPreview_->setChecked(options_.Preview);
  previewButton_->setVisible(filled_ && !filled_->Clips.empty());
  Relayout();
  // Draws again only when the clip differs from the one last drawn, since rendering means loading
  // a file. It follows Relayout because the preview needs its final size.
  if (options_.RecentClip != shownPreview_) UpdatePreview();
}

void TClipLibPanel::Relayout() {
  if (width() <= 0 || height() <= 0) return;
  TClipPanelState state;
  state.Width = width();
  state.Height = height();
  state.TreeEmpty = tree_->topLevelItemCount() == 0;
  state.FolderHasClips = filled_ && !filled_->Clips.empty();
  state.SymbolsFolder = filled_ && IsSymbolsFolder(*filled_);
  state.ThumbnailsSetting = options_.Thumbnails;
  state.PreviewSetting = options_.Preview;
  // LayoutClipPanel works out the rectangles from this state alone; the rest of the method just
  // applies them.
  const TClipPanelLayout l = LayoutClipPanel(state);
  foldersLabel_->setGeometry(Q(l.FoldersLabel));
  hide_->setGeometry(Q(l.HideButton));
  tree_->setGeometry(Q(l.Tree));
  list_->setGeometry(Q(l.List));
  clipsLabel_->setGeometry(l.ClipsLabelRow.Left, l.ClipsLabelRow.Top, 60, l.ClipsLabelRow.Height());
  const int boxWidth = thumbnails_->sizeHint().width();
  // Set against the right edge by its own width: with Right at 180 and a box 90 wide, it starts at
  // 90.
  thumbnails_->setGeometry(l.ClipsLabelRow.Right - boxWidth, l.ClipsLabelRow.Top, boxWidth, l.ClipsLabelRow.Height());
  previewArea_->setVisible(l.PreviewShown);
  if (l.PreviewShown) {
    previewArea_->setGeometry(Q(l.PreviewArea));
    const int w = l.PreviewArea.Width();
    // Coordinates in here are relative to previewArea_. The top row with the check box stays
    // visible when the preview is off, so that it can be turned on again; only the scroll area
    // below it hides.
    showPreview_->setGeometry(0, 0, w - 20, 18);
    previewButton_->setGeometry(w - 16, 0, 16, 16);
    scroll_->setGeometry(0, 20, w, 95);
    scroll_->setVisible(options_.Preview);
  }
  insert_->setGeometry(Q(l.InsertButton));
  organize_->setGeometry(Q(l.OrganizeButton));
}

// Returns a null image for an empty path or a file that cannot be read, which UpdatePreview
// replaces by "(None)". The file name's extension decides between drawing a picture and laying out
// a document.
QImage TClipLibPanel::RenderPreview(const std::string& path, const QSize& box) {
  const QColor window = palette().color(QPalette::Base);
  if (path.empty()) return {};
  const std::string name = path.substr(path.rfind('/') + 1);
  if (IsPictureClip(name)) {
    std::unique_ptr<TGraphic> picture = LoadPicture(path);
    if (!picture) return {};
    QImage image(box, QImage::Format_RGB32);
    image.fill(window);
    QImage shown = PictureImage(*picture);
    // Large pictures shrink to leave a pixel on each side, and small ones keep their size. In a
    // box of 200 x 95, a 400 x 100 picture becomes 198 x 49 and is drawn at 1, 23.
    if (shown.width() > box.width() - 2 || shown.height() > box.height() - 2)
      shown = shown.scaled(std::max(2, box.width() - 2), std::max(2, box.height() - 2), Qt::KeepAspectRatio,
                           Qt::SmoothTransformation);
    QPainter(&image).drawImage((box.width() - shown.width()) / 2, (box.height() - shown.height()) / 2, shown);
    return image;
  }
  // Pictures have been dealt with above, so Thumbnail only draws the first letters of the name
  // here and opens no file.
  if (filled_ && (IsImagesFolder(*filled_) || IsSymbolsFolder(*filled_))) return Thumbnail(*filled_, name);
  TDocPreviewer previewer;
  if (!previewer.LoadDocument(path, kDetectFormat)) return {};
  const QImage page = ToQImage(previewer.PaintPreview(std::nullopt, {box.width(), box.height()}));
  if (page.isNull()) return {};
  // The top left pixel is taken as the background; whatever differs from it counts as content.
  const QRgb background = page.pixel(0, 0);
  const TRect content = FindContentRect(page.width(), page.height(),
                                        [&](int32_t x, int32_t y) { return page.pixel(x, y) == background; });
  // Cuts out the content and then crops it to the box without scaling: content of 300 x 50 in a
  // box of 200 x 95 is cut to 196 x 50.
  return page.copy(Q(content)).copy(0, 0, std::min(content.Width(), box.width() - 4),
                                    std::min(content.Height(), box.height() - 4));
}

void TClipLibPanel::UpdatePreview() {
  if (!options_.Preview || scroll_->height() <= 0) return;
  shownPreview_ = options_.RecentClip;
  const QSize box = scroll_->viewport()->size();
  QImage image = RenderPreview(shownPreview_, box);
  // Recorded before "(None)" takes the place of a missing image, so that ShowFullPreview can tell
  // whether there is something to show.
  previewAvailable_ = !image.isNull();
  if (image.isNull()) image = NoPreview(box, palette().color(QPalette::Button));
  image_->setPixmap(QPixmap::fromImage(image));
  // The scroll area does not resize its widget by itself, so the label has to be given the size of
  // the image.
  image_->resize(image.size());
}

void TClipLibPanel::ShowFullPreview() {
  // UpdatePreview does nothing while the preview is off, and previewAvailable_ could then belong
  // to another clip. The option is turned on just for this call.
  if (!options_.Preview) {
    options_.Preview = true;
    UpdatePreview();
    options_.Preview = false;
  }
  const std::string& path = options_.RecentClip;
  if (!previewAvailable_ || path.empty()) return;
  if (IsPictureClip(path)) {
    if (std::unique_ptr<TGraphic> picture = LoadPicture(path)) ShowPicturePreview(*picture, path, true, window());
    return;
  }
  // The document is destroyed when this block ends, so it must not be used after
  // ShowDocumentPreview returns.
  if (std::unique_ptr<TDocument> document = LoadQuietDocument(path, kDetectFormat)) {
    document->FitMode = fmNone;
    document->SetZoom(100);
    document->UpdatePageMetrics();
    ShowDocumentPreview(*document, window());
  }
}

void TClipLibPanel::ShowContextMenu(const QPoint& at) {
  if (QListWidgetItem* item = list_->itemAt(at)) {
    // Makes the clicked clip current, and through the row change also RecentClip, before the menu
    // reads it. A click beside the rows keeps the clip that was current.
    list_->setCurrentItem(item);
    list_->setFocus();
  }
  QMenu menu(this);
  const struct {
    const char* caption;
    int32_t command;
  } entries[] = {{"&Insert", kInsertCommand}, {"&Delete", kDeleteCommand}, {"&Edit", kEditCommand},
                 {"&Rename...", kRenameCommand}, {nullptr, 0}, {"&Organize Clips...", kOrganizeCommand}};
  for (const auto& e : entries) {
    if (!e.caption) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(e.caption);
    action->setData(e.command);
    // Organize needs no clip; the other commands act on RecentClip and are greyed when it is
    // empty.
    if (e.command != kOrganizeCommand) action->setEnabled(!options_.RecentClip.empty());
  }
  // The position arrives in viewport coordinates, hence the mapping from the viewport. A dismissed
  // menu gives null and runs nothing.
  if (QAction* chosen = menu.exec(list_->viewport()->mapToGlobal(at)); chosen && RunCommand)
    RunCommand(chosen->data().toInt());
}

void TClipLibPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  GuardEntry([&] {
    // A panel squeezed to nothing keeps its last layout.
    if (!event->size().isEmpty()) Relayout();
  });
}

}  // namespace tavelmir
