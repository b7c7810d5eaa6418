/*
 * Lets the user set what a web export needs and applies each change as it is made, to the caller's
 * options or to the picture set. Most click handlers work the same way: they write one setting to
 * options_ or pictures_, then call the Refresh methods, which read everything back into the
 * controls, so the widgets follow the stored state. The constructor builds and fills the controls
 * before it connects signals. active_ is off while controls are filled from code, so that handlers
 * started by such changes return at once. Title, keywords and author wait in their edits until
 * StoreFields collects them for Save or the browser preview.
 */
#include "dialogs/SaveAsWebForm.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeDatabase>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include "dialogs/core/WebExportPictures.h"
#include "document/model/Document.h"
#include "foundation/Rounding.h"
#include "foundation/fonts-styles/ColorManager.h"
#include "foundation/drawing/DrawingRoutines.h"
#include "foundation/settings/Options.h"
#include "foundation/text/UiTexts.h"
#include "formats/files/LoadSaveUi.h"
#include "platform/Files.h"

namespace tavelmir {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// "pics/a.png" gives "a.png"; a path without a slash comes back whole.
std::string BareName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Index of "Other..." in the colour list: "(None)" is item 0 and the named colours take items 1 to
// 16.
constexpr int kOtherColour = 17;
// The page width the background picture is scaled against: a letter page.
constexpr int kLetterWidthTwips = 12240;

// 0x00BBGGRR and Qt's colours.
QColor ToQt(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
// Inverse of ToQt, with alpha dropped: red 255, green 128, blue 0 give 0x000080FF.
uint32_t FromQt(const QColor& c) {
  return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
         (static_cast<uint32_t>(c.blue()) << 16);
}

// kMixed in an item's data means no colour, so it must be ruled out before the value is cast to an
// unsigned colour.
bool HasColour(const QVariant& data) { return data.isValid() && data.toLongLong() != kMixed; }

// A swatch as tall as an item less 2 pixels, in a black frame.
QIcon Swatch(uint32_t colour, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(ToQt(colour));
  QPainter painter(&pixmap);
  painter.setPen(Qt::black);
  // QPainter draws a rectangle's outline one pixel beyond the given width and height, so size - 1
  // keeps the right and bottom edges inside the pixmap.
  painter.drawRect(0, 0, size - 1, size - 1);
  return QIcon(pixmap);
}

}  // namespace

// Keeps references to pictures and options, so both must outlive the form. active_ stays false
// until the controls are filled and connected; the two refreshes at the end then show the stored
// state.
TSaveAsWebForm::TSaveAsWebForm(TDocument& document, TWebExportPictures& pictures, TSaveAsWebOptions& options,
                               const std::string& fileName)
    : document_(document), pictures_(pictures), options_(options) {
  setWindowTitle("Save As Web Page");
  SetHelpTopic(3100);
  // The 3 pixels bring a label's text level with the text of the control placed at the same y. The
  // buddy receives the focus when the label's & shortcut is pressed.
  auto label = [this](const char* text, int x, int y, QWidget* buddy = nullptr, QWidget* parent = nullptr) {
    auto* l = new QLabel(text, parent ? parent : this);
    l->move(x, y + 3);
    if (buddy) l->setBuddy(buddy);
    return l;
  };
  auto edit = [this](int x, int y, int w, QWidget* parent = nullptr) {
    auto* e = new QLineEdit(parent ? parent : this);
    e->setGeometry(x, y, w, 22);
    return e;
  };
  FileNameEdit = edit(90, 8, 300);
  FileNameEdit->setReadOnly(true);
  FileNameEdit->setText(Q(fileName));
  label("&Filename:", 8, 8, FileNameEdit);
  ChangeFileNameBtn = new QPushButton("...", this);
  ChangeFileNameBtn->setGeometry(396, 8, 26, 22);
  TitleEdit = edit(90, 36, 332);
  label("&Title:", 8, 36, TitleEdit);
  std::string title;
  document.SuggestName("", true, title);
  TitleEdit->setText(Q(title));
  KeywordsEdit = edit(90, 64, 332);
  label("&Keywords:", 8, 64, KeywordsEdit);
  KeywordsEdit->setText(Q(options.KWrds));
  AuthorEdit = edit(90, 92, 332);
  label("&Author:", 8, 92, AuthorEdit);
  AuthorEdit->setText(Q(options.Author));
  SepFldrChkBx = new QCheckBox("Store pictures in a &separate folder", this);
  SepFldrChkBx->setGeometry(8, 120, 300, 20);
  SepFldrChkBx->setChecked(options.SepFldr);

  BackgroundGroup = new QGroupBox("Background", this);
  BackgroundGroup->setGeometry(8, 146, 414, 84);
  BkColorComboBx = new QComboBox(BackgroundGroup);
  BkColorComboBx->setGeometry(82, 20, 150, 22);
  label("&Colour:", 8, 20, BkColorComboBx, BackgroundGroup);
  // Each item carries its colour as data. kMixed on "(None)" lets RefreshBackgroundControls find
  // that item with the same comparison as the named colours.
  BkColorComboBx->addItem("(None)", QVariant::fromValue<qlonglong>(kMixed));
  // The list index and the index into TextColors are the same here, so the items must stay in this
  // order.
  for (int i = 1; i < 17; ++i) BkColorComboBx->addItem(TextColorNames[static_cast<size_t>(i)],
                                                       QVariant::fromValue<qlonglong>(TextColors[i]));
  BkColorComboBx->addItem("Other...", QVariant::fromValue<qlonglong>(options.BkClr));
  PictureLabel = new QLabel(BackgroundGroup);
  PictureLabel->setGeometry(82, 50, 190, 22);
  label("&Picture:", 8, 50, nullptr, BackgroundGroup);
  BrowsePictBtn = new QPushButton("&Browse...", BackgroundGroup);
  BrowsePictBtn->setGeometry(278, 50, 60, 22);
  ClearPictBtn = new QPushButton("Cl&ear", BackgroundGroup);
  ClearPictBtn->setGeometry(344, 50, 60, 22);
  BkPreview = new QLabel(BackgroundGroup);
  BkPreview->setGeometry(244, 16, 160, 30);

  ImagesGroup = new QGroupBox("Images", this);
  ImagesGroup->setGeometry(8, 236, 414, 200);
  ImgLstBx = new QListWidget(ImagesGroup);
  ImgLstBx->setGeometry(8, 20, 300, 80);
  ImgPreviewPaintBx = new QLabel(ImagesGroup);
  ImgPreviewPaintBx->setGeometry(314, 20, 68, 62);
  ImgPreviewPaintBx->setAlignment(Qt::AlignCenter);
  // QLabel has no double-click signal; eventFilter catches the event instead.
  ImgPreviewPaintBx->installEventFilter(this);
  ImgPreviewSpdBtn = new QToolButton(ImagesGroup);
  ImgPreviewSpdBtn->setGeometry(386, 20, 20, 20);
  ImgPreviewSpdBtn->setIcon(QIcon::fromTheme("zoom-in"));
  ImgFileNameEdit = edit(130, 106, 150, ImagesGroup);
  label("Image file&name", 8, 106, ImgFileNameEdit, ImagesGroup);
  ImgNumChkBx = new QCheckBox("Start image n&umbering from 1", ImagesGroup);
  ImgNumChkBx->setGeometry(8, 132, 260, 20);
  ImgFmtCmbBx = new QComboBox(ImagesGroup);
  // The item index is used directly as the picture's format number, both when it is shown and when
  // it is chosen, so the order must match the wf constants.
  ImgFmtCmbBx->addItems({"PNG", "GIF", "JPG"});
  ImgFmtCmbBx->setGeometry(330, 106, 76, 22);
  // Above its box, clear of the list at its left.
  label("Image &format:", 314, 88, ImgFmtCmbBx, ImagesGroup);
  DefImgFmtCmbBx = new QComboBox(ImagesGroup);
  // The index is stored as options_.DefImgFmt, so this order is fixed too, with the optimal format
  // last.
  DefImgFmtCmbBx->addItems({"Use PNG only", "Use GIF only", "Use JPG only", "Use optimal format"});
  DefImgFmtCmbBx->setGeometry(130, 160, 150, 22);
  label("&Default image format:", 8, 160, DefImgFmtCmbBx, ImagesGroup);

  PagePreviewBtn = new QPushButton("Preview in Bro&wser...", this);
  PagePreviewBtn->setGeometry(8, 444, 140, 24);
  SaveBtn = new QPushButton("Save", this);
  SaveBtn->setGeometry(266, 444, 74, 24);
  SaveBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setGeometry(348, 444, 74, 24);
  setFixedSize(430, 476);

  if (pictures_.Images.empty()) {
    // Without pictures the Images group goes and the form closes up.
    const int shift = ImagesGroup->geometry().bottom() - BackgroundGroup->geometry().bottom();
    // The shift is the distance between the lower edges of the two groups: 435 - 229 = 206. The
    // buttons go from y 444 to 238 and the form's height from 476 to 270.
    ImagesGroup->hide();
    for (QPushButton* b : {PagePreviewBtn, SaveBtn, CancelBtn}) b->move(b->x(), b->y() - shift);
    setFixedSize(width(), height() - shift);
  } else {
    ImgPreviewSpdBtn->setToolTip("Preview");
    // Formats are selected before the list is filled, because the rows show the size and icon of
    // the chosen files. No signal is connected yet, so selecting row 0 starts no handler; the
    // refresh at the end of the constructor shows that picture.
    SelectAllPictures();
    RefreshList();
    ImgLstBx->setCurrentRow(0);
  }

  // clicked and activated report the user's actions, not setChecked or setCurrentIndex.
  // currentRowChanged also fires when code moves the row, which is why RefreshList has to switch
  // active_ off.
  connect(ChangeFileNameBtn, &QPushButton::clicked, this, &TSaveAsWebForm::ChangeFileNameBtnClick);
  connect(SepFldrChkBx, &QCheckBox::clicked, this, &TSaveAsWebForm::SepFldrChkBxClick);
  connect(BkColorComboBx, qOverload<int>(&QComboBox::activated), this, &TSaveAsWebForm::BkColorComboBxChange);
  connect(BrowsePictBtn, &QPushButton::clicked, this, &TSaveAsWebForm::BrowsePictBtnClick);
  connect(ClearPictBtn, &QPushButton::clicked, this, &TSaveAsWebForm::ClearPictBtnClick);
  connect(ImgLstBx, &QListWidget::currentRowChanged, this, &TSaveAsWebForm::ImgLstBxClick);
  connect(ImgFileNameEdit, &QLineEdit::editingFinished, this, &TSaveAsWebForm::ImgFileNameEditExit);
  connect(ImgNumChkBx, &QCheckBox::clicked, this, &TSaveAsWebForm::ImgNumChkBxClick);
  connect(ImgFmtCmbBx, qOverload<int>(&QComboBox::activated), this, &TSaveAsWebForm::ImgFmtCmbBxClick);
  connect(DefImgFmtCmbBx, qOverload<int>(&QComboBox::activated), this, &TSaveAsWebForm::DefImgFmtCmbBxClick);
  connect(ImgPreviewSpdBtn, &QToolButton::clicked, this, &TSaveAsWebForm::ImgPreviewSpdBtnClick);
  connect(ImgLstBx, &QListWidget::itemDoubleClicked, this, &TSaveAsWebForm::ImgPreviewSpdBtnClick);
  connect(PagePreviewBtn, &QPushButton::clicked, this, &TSaveAsWebForm::PagePreviewBtnClick);
  connect(SaveBtn, &QPushButton::clicked, this, &TSaveAsWebForm::SaveBtnClick);
  // Cancel does not call StoreFields, so text typed for title, keywords and author is dropped,
  // while background and default format changes are already in options_.
  connect(CancelBtn, &QPushButton::clicked, this, [this] {
    SetModalResult(kModalCancel);
    CloseWithModalResult();
  });
  active_ = true;
  RefreshImageControls();
  RefreshBackgroundControls();
}

// The read-only edit is the form's only store of the page's file name.
std::string TSaveAsWebForm::FileName() const { return S(FileNameEdit->text()); }

// Rebuilds the list with one row per picture in the order of pictures_.Images; the other methods
// rely on this and use the row as an index. The current row is read first because clear() loses
// it, and it is put back if it still exists.
void TSaveAsWebForm::RefreshList() {
  static QMimeDatabase mimes;
  const int row = ImgLstBx->currentRow();
  const bool was = active_;
  // The old value is restored at the end rather than true, so a call made while active_ is already
  // off does not switch the handlers on early.
  active_ = false;
  ImgLstBx->clear();
  for (const auto& info : pictures_.Images) {
    const std::string temp = info->ChosenFile();
    // -1 means that no size is known, and the row then shows the name alone.
    const int64_t size = info->Format <= wfJpeg ? info->TempFileSize(info->Format) : -1;
    QString text = Q(BareName(info->FileName));
    // Rounded up to whole kilobytes: 1 byte shows as 1 KB, 1024 as 1 KB and 1025 as 2 KB.
    if (size >= 0) text += "  (" + QString::number((size + 1023) / 1024) + " KB)";
    // Passing the list as parent appends the item and gives the list ownership of it.
    auto* item = new QListWidgetItem(text, ImgLstBx);
    if (!temp.empty()) item->setIcon(QIcon::fromTheme(mimes.mimeTypeForFile(Q(temp)).iconName()));
  }
  if (row >= 0 && row < ImgLstBx->count()) ImgLstBx->setCurrentRow(row);
  active_ = was;
}

// Copies the state of the current picture and the numbering and default format settings into the
// controls. It depends on the list's current row, so handlers that change the list call
// RefreshList first. Without a valid row, name and format keep what they showed.
void TSaveAsWebForm::RefreshImageControls() {
  const bool was = active_;
  active_ = false;
  const int row = ImgLstBx->currentRow();
  if (row >= 0 && row < static_cast<int>(pictures_.Images.size())) {
    const TImageInfo& info = *pictures_.Images[static_cast<size_t>(row)];
    ImgFileNameEdit->setText(Q(BareName(info.FileName)));
    // A format beyond wfJpeg has no item in this box, so the box is left without a selection.
    ImgFmtCmbBx->setCurrentIndex(info.Format <= wfJpeg ? info.Format : -1);
  }
  ImgNumChkBx->setChecked(pictures_.NumberingChecked());
  ImgNumChkBx->setEnabled(pictures_.NumberingEnabled());
  // Values above wfOptimal are shown as the optimal format; the stored option itself is not
  // changed.
  DefImgFmtCmbBx->setCurrentIndex(options_.DefImgFmt <= wfOptimal ? options_.DefImgFmt : uint8_t{wfOptimal});
  PaintPicturePreview();
  active_ = was;
}

// Applies the default format to the picture set. The progress range is the number of pictures, and
// the callback passes on how many are done.
void TSaveAsWebForm::SelectAllPictures() {
  TLoadSaveUi& ui = LoadSaveUi();
  ui.StartProgress(static_cast<int64_t>(pictures_.Images.size()), "Creating HTML pictures...");
  pictures_.SelectAll(options_.DefImgFmt,
                      [&ui](size_t done, size_t) { ui.StepProgress(static_cast<int64_t>(done)); });
  ui.EndProgress(true);
}

// Null when no row is current or the row lies outside the picture set. The picture stays owned by
// pictures, so the pointer is for immediate use.
static const TImageInfo* SelectedImage(const QListWidget& list, const TWebExportPictures& pictures) {
  const int row = list.currentRow();
  if (row < 0 || row >= static_cast<int>(pictures.Images.size())) return nullptr;
  return pictures.Images[static_cast<size_t>(row)].get();
}

void TSaveAsWebForm::PaintPicturePreview() {
  const TImageInfo* info = SelectedImage(*ImgLstBx, pictures_);
  // No selection, no chosen file and a file that Qt cannot read all end in a null image, and each
  // clears the preview.
  const QImage image = info && !info->ChosenFile().empty() ? QImage(Q(info->ChosenFile())) : QImage();
  if (image.isNull()) {
    ImgPreviewPaintBx->setPixmap(QPixmap());
    return;
  }
  // Fitted into the box, never enlarged.
  const QSize box = ImgPreviewPaintBx->size() - QSize(2, 2);
  // The 68 by 62 label leaves 66 by 60 pixels: a 660 by 300 picture is reduced to 66 by 30, while
  // a 20 by 20 one is shown as it is.
  const QImage fitted = image.width() > box.width() || image.height() > box.height()
                            ? image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                            : image;
  ImgPreviewPaintBx->setPixmap(QPixmap::fromImage(fitted));
}

// Reached from the zoom button, from a double click on a list row and, through eventFilter, from a
// double click on the small preview.
void TSaveAsWebForm::ImgPreviewSpdBtnClick() {
  const TImageInfo* info = SelectedImage(*ImgLstBx, pictures_);
  if (info && !info->ChosenFile().empty() && ShowPicture) ShowPicture(info->ChosenFile());
}

// Returning true ends the handling of the double click here; other events go on to the base class.
bool TSaveAsWebForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ImgPreviewPaintBx && event->type() == QEvent::MouseButtonDblClick) {
    ImgPreviewSpdBtnClick();
    return true;
  }
  return TTavelmirForm::eventFilter(watched, event);
}

// Starts at item 1 because "(None)" has no swatch. "Other..." gets one only if its data holds a
// colour, and since that data can change, the icons are drawn again at each background refresh.
void TSaveAsWebForm::RefreshSwatches() {
  const int size = std::max(BkColorComboBx->iconSize().height(), 8);
  for (int i = 1; i <= kOtherColour; ++i) {
    const QVariant data = BkColorComboBx->itemData(i);
    BkColorComboBx->setItemIcon(i, HasColour(data) ? Swatch(static_cast<uint32_t>(data.toLongLong()), size) : QIcon());
  }
}

// Draws a small sample of the page: the background colour, the tiled picture over it, then rows of
// text and a frame. A picture that is missing or cannot be read leaves the plain colour.
void TSaveAsWebForm::PaintBackgroundPreview() {
  const QSize size = BkPreview->size();
  QImage preview(size, QImage::Format_RGB32);
  const bool coloured = options_.BkClr != kMixed;
  const QColor fill = coloured ? ToQt(static_cast<uint32_t>(options_.BkClr)) : palette().color(QPalette::Base);
  preview.fill(fill);
  QPainter painter(&preview);
  bool pictured = false;
  if (!options_.BkImg.empty() && FileSystem().Stat(options_.BkImg)) {
    QImage picture(Q(options_.BkImg));
    if (!picture.isNull()) {
      // The picture is drawn over the background colour first, so its transparent parts show that
      // colour once it is tiled.
      QImage flat(picture.size(), QImage::Format_RGB32);
      flat.fill(fill);
      // The temporary painter ends with this statement, so flat is no longer being painted on when
      // it is scaled below.
      QPainter(&flat).drawImage(0, 0, picture);
      // At the scale the page would show it: the preview stands for a letter page's width.
      const double pagePixels = kLetterWidthTwips * logicalDpiX() / 1440.0;
      // At 96 dpi the page is 12240 * 96 / 1440 = 816 pixels wide, so the 160 pixel preview has a
      // factor of about 0.196 and a picture 100 pixels wide becomes a tile of 20. The minimum of 2
      // keeps tiny pictures from shrinking to nothing.
      const double factor = size.width() / pagePixels;
      const QSize tile(std::max(2, RoundHalfAwayToInt32(flat.width() * factor)),
                       std::max(2, RoundHalfAwayToInt32(flat.height() * factor)));
      painter.fillRect(preview.rect(), QBrush(flat.scaled(tile, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
      pictured = true;
    }
  }
  const QColor windowText = palette().color(QPalette::Text);
  // The text colour is adapted only to a plain fill; over a picture there is no single colour to
  // adapt to, so the normal text colour stays.
  const QColor text = pictured ? windowText
                               : ToQt(AdaptColorToBackground(FromQt(windowText), FromQt(fill)));
  QFont font("Arial");
  font.setPointSize(8);
  painter.setFont(font);
  painter.setPen(text);
  const int height = painter.fontMetrics().height();
  const int width = painter.fontMetrics().horizontalAdvance("Preview");
  // Odd rows are moved 5 pixels to the right. drawText takes the baseline, hence the added ascent,
  // and whatever falls below the image is clipped.
  for (int row = 0; row < 6; ++row)
    painter.drawText((size.width() - width) / 2 + (row % 2 ? 5 : 0), 5 + row * height + painter.fontMetrics().ascent(),
                     "Preview");
  painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
  painter.end();
  BkPreview->setPixmap(QPixmap::fromImage(preview));
}

// Finds the list item for options_.BkClr and brings picture name, swatches and preview into line
// with the options. kMixed finds "(None)"; a colour that is not in the list falls to "Other...".
void TSaveAsWebForm::RefreshBackgroundControls() {
  const bool was = active_;
  active_ = false;
  int item = kOtherColour;
  for (int i = 0; i < kOtherColour; ++i)
    if (BkColorComboBx->itemData(i).toLongLong() == options_.BkClr) item = i;
  // Written only for an unlisted colour, so a custom colour chosen earlier stays on "Other..."
  // while a named one is in use.
  if (item == kOtherColour) BkColorComboBx->setItemData(kOtherColour, QVariant::fromValue<qlonglong>(options_.BkClr));
  BkColorComboBx->setCurrentIndex(item);
  PictureLabel->setText(options_.BkImg.empty() ? "(None)" : Q(options_.BkImg));
  ClearPictBtn->setEnabled(!options_.BkImg.empty());
  RefreshSwatches();
  PaintBackgroundPreview();
  active_ = was;
}

void TSaveAsWebForm::ChangeFileNameBtnClick() {
  std::string name = FileName();
  // The name is kept both in the edit and in pictures_, so an accepted name has to go to both.
  if (AskWebFileName && AskWebFileName(name)) {
    FileNameEdit->setText(Q(name));
    pictures_.SetHtmlFile(name);
  }
}

// The list is rebuilt before the controls, since RefreshImageControls reads the row that
// RefreshList puts back.
void TSaveAsWebForm::SepFldrChkBxClick() {
  if (!active_) return;
  pictures_.SetSeparateFolder(SepFldrChkBx->isChecked());
  RefreshList();
  RefreshImageControls();
}

// The item's data is the new colour, except for "Other...", which asks for one. The final refresh
// also runs after a cancelled colour dialog, and then moves the box back to the colour still in
// force.
void TSaveAsWebForm::BkColorComboBxChange() {
  if (!active_) return;
  if (BkColorComboBx->currentIndex() == kOtherColour) {
    const QVariant carried = BkColorComboBx->itemData(kOtherColour);
    // The dialog starts from the colour that "Other..." carries, or from white if it has none.
    uint32_t colour = HasColour(carried) ? static_cast<uint32_t>(carried.toLongLong()) : 0xFFFFFFu;
    bool chosen;
    if (AskColour) {
      chosen = AskColour(colour);
    } else {
      const QColor picked = QColorDialog::getColor(ToQt(colour), this);
      chosen = picked.isValid();
      if (chosen) colour = FromQt(picked);
    }
    if (chosen) {
      // Keeps the 24 colour bits only, so the stored value has the same layout as the list's
      // colours.
      options_.BkClr = static_cast<int32_t>(colour & 0xFFFFFFu);
      // Stored even if the colour equals a named one. The refresh then selects the named item, but
      // "Other..." still offers this colour next time.
      BkColorComboBx->setItemData(kOtherColour, QVariant::fromValue<qlonglong>(options_.BkClr));
    }
  } else {
    options_.BkClr = static_cast<int32_t>(BkColorComboBx->currentData().toLongLong());
  }
  RefreshBackgroundControls();
}

void TSaveAsWebForm::BrowsePictBtnClick() {
  // The dialog works on a copy, so options_.BkImg changes only when it is accepted.
  std::string name = options_.BkImg;
  if (AskPictureFile && AskPictureFile(name)) options_.BkImg = name;
  RefreshBackgroundControls();
}

void TSaveAsWebForm::ClearPictBtnClick() {
  options_.BkImg.clear();
  RefreshBackgroundControls();
}

// Follows the current row, so moving through the list with the keyboard updates the controls as
// well.
void TSaveAsWebForm::ImgLstBxClick() {
  if (!active_) return;
  RefreshImageControls();
}

// Runs when Enter is pressed or the edit loses the focus. Whether or not the rename succeeds, the
// refreshes replace the typed text with the name that pictures_ holds.
void TSaveAsWebForm::ImgFileNameEditExit() {
  if (!active_) return;
  const int row = ImgLstBx->currentRow();
  if (row < 0) return;
  if (!pictures_.Rename(static_cast<size_t>(row), S(ImgFileNameEdit->text())) && ShowWarning)
    ShowWarning("Tavelmir could not create file||\"" + S(ImgFileNameEdit->text()) +
                "\".||Probably the filename is too long, or contains invalid characters.");
  RefreshList();
  RefreshImageControls();
}

void TSaveAsWebForm::ImgNumChkBxClick() {
  if (!active_) return;
  // Both refreshes follow because the rows show file names, and the box's checked and enabled
  // state is read back from pictures_.
  pictures_.SetRestartNumbering(ImgNumChkBx->isChecked());
  RefreshList();
  RefreshImageControls();
}

void TSaveAsWebForm::ImgFmtCmbBxClick() {
  if (!active_) return;
  const int row = ImgLstBx->currentRow();
  // Changes the current picture only; the list is then rebuilt for the size and icon of its new
  // format.
  if (row >= 0) pictures_.Images[static_cast<size_t>(row)]->SelectFormat(static_cast<uint8_t>(ImgFmtCmbBx->currentIndex()));
  RefreshList();
  RefreshImageControls();
}

// A new default is run through the whole picture set at once, with progress, before the rows are
// read again.
void TSaveAsWebForm::DefImgFmtCmbBxClick() {
  if (!active_) return;
  options_.DefImgFmt = static_cast<uint8_t>(DefImgFmtCmbBx->currentIndex());
  SelectAllPictures();
  RefreshList();
  RefreshImageControls();
}

// Collects the typed fields for Save and for the browser preview, then checks that the background
// picture exists. The fields are stored before the check, so they stay stored when it fails; false
// tells the caller to stop, and the form remains open.
bool TSaveAsWebForm::StoreFields() {
  options_.KWrds = S(KeywordsEdit->text());
  options_.Author = S(AuthorEdit->text());
  pictures_.Title = S(TitleEdit->text());
  pictures_.Keywords = options_.KWrds;
  pictures_.Author = options_.Author;
  if (!options_.BkImg.empty() && !FileSystem().Stat(options_.BkImg)) {
    if (ShowWarning) ShowWarning("Cannot open file \"" + options_.BkImg + "\"");
    BrowsePictBtn->setFocus();
    return false;
  }
  return true;
}

// The form stays open after the preview, and the fields stored for it remain in options_ and
// pictures_.
void TSaveAsWebForm::PagePreviewBtnClick() {
  if (!StoreFields()) return;
  if (PreviewInBrowser) PreviewInBrowser(FileName());
}

// Writes no page itself: it leaves the settings stored and reports kModalOK to whoever opened the
// form.
void TSaveAsWebForm::SaveBtnClick() {
  if (!StoreFields()) return;
  SetModalResult(kModalOK);
  CloseWithModalResult();
}

}  // namespace tavelmir
