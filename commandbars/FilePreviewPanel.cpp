/*
 * Shows a small preview of the file picked in a file dialog: a picture, or a document laid out as
 * one readable column or as whole pages. UpdatePreview decides whether a load is needed, hands
 * over to LoadPicture or LoadDocument and ends in ShowState, which sets the widgets from loaded_.
 * The paint box asks RenderPreview for an image at each repaint, made from the current picture or
 * document and the scroll position. loaded_ may be true only while there is something to draw,
 * because painting relies on it. The larger document window gets a second copy, loaded when it is
 * first opened.
 */
#include "commandbars/FilePreviewPanel.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "commandbars/DocPreviewForm.h"
#include "commandbars/ImagePreviewForm.h"
#include "commandbars/core/FileDialogGeometry.h"
#include "commandbars/core/PreviewedDocumentKey.h"
#include "document/layout/LineBreaker.h"
#include "document/model/Document.h"
#include "document/painting/PagePaint.h"
#include "document/painting/PagePaintColors.h"
#include "formats/files/DocPreviewer.h"
#include "formats/files/FormatTable.h"
#include "formats/files/LoadDocument.h"
#include "formats/files/LoadSaveUi.h"
#include "foundation/FileRoutines.h"
#include "pictures/Graphic.h"
#include "pictures/PictureRegistry.h"
#include "pictures/Resample.h"
#include "platform/drawing/ImageCanvas.h"

namespace tavelmir {

namespace {

constexpr const char* kNoneText = "(None)";
constexpr int32_t kPageGap = 10;
constexpr int32_t kShadow = 4;

// The error_code form does not throw for a missing or unreadable path; it gives false.
bool IsRegularFile(const std::string& name) {
  std::error_code error;
  return !name.empty() && std::filesystem::is_regular_file(name, error);
}

// An encrypted file's password is asked through the program's password
// question, unless it is already known (enciphered).
std::unique_ptr<TDocument> LoadScratchDocument(const std::string& fileName, int32_t format,
                                               const std::string& knownPassword = {}) {
  std::unique_ptr<TDocument> document = LoadQuietDocument(fileName, format, true, knownPassword);
  if (!document) return nullptr;
  document->SetSwitch(TDocSwitch::FileDialogPreview, true);
  // Callers paginate the document they get, so the line breaker has to be in place before it is
  // handed out.
  InstallLineBreaker(*document);
  return document;
}

QColor Scheme(TSchemeElement element) { return ToQColor(SchemeColor(element)); }

// A 24-bit copy of the picture resampled to `size`.
TBitmap ResampledPicture(const TGraphic& graphic, TSize size) {
  TBitmap source;
  graphic.AssignTo(source);
  // Source and target are both 24-bit when they reach ResampleBitmap, so other depths are
  // converted first.
  if (source.BitCount() != 24) source = source.ConvertedTo(24);
  TBitmap scaled(size.Width, size.Height, 24);
  ResampleBitmap(source, scaled);
  return scaled;
}

QImage PictureImage(const TGraphic& graphic) {
  TBitmap bitmap;
  graphic.AssignTo(bitmap);
  return ToQImage(bitmap);
}

}  // namespace

// Holds no state of its own but the panel pointer; as a nested class it may read the panel's
// private members.
class TFilePreviewPanel::TPaintBox : public QWidget {
 public:
  explicit TPaintBox(TFilePreviewPanel* panel) : QWidget(panel), panel_(panel) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    // The picture or document may be half replaced during an update. ShowState only queues a
    // repaint, which arrives once the flag is clear.
    if (panel_->updating_) return;
    QPainter painter(this);
    painter.drawImage(0, 0, panel_->RenderPreview());
  }
  void mouseDoubleClickEvent(QMouseEvent*) override { panel_->OpenPreviewWindow(); }

 private:
  TFilePreviewPanel* panel_;
};

TFilePreviewPanel::TFilePreviewPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("PreviewPanel");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  auto* top = new QHBoxLayout;
  modeCombo_ = new QComboBox(this);
  modeCombo_->setObjectName("ModeCombo");
  // The row numbers are the mode numbers: PreviewModeChange writes the chosen row straight into
  // the mode byte, so the order must match the pm constants.
  modeCombo_->addItems({"No preview", "Readable preview", "Page layout preview"});
  infoLabel_ = new QLabel(this);
  infoLabel_->setObjectName("InfoLabel");
  previewButton_ = new QToolButton(this);
  previewButton_->setObjectName("PreviewButton");
  previewButton_->setToolTip("Preview");
  previewButton_->setText("...");
  previewButton_->setFixedSize(23, 22);
  top->addWidget(modeCombo_);
  top->addWidget(infoLabel_, 1);
  top->addWidget(previewButton_);
  layout->addLayout(top);

  innerPanel_ = new QFrame(this);
  innerPanel_->setObjectName("InnerPanel");
  innerPanel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  innerPanel_->setAutoFillBackground(true);
  auto* inner = new QHBoxLayout(innerPanel_);
  inner->setContentsMargins(2, 2, 2, 2);
  inner->setSpacing(0);
  // The constructor needs the panel itself for its pointer; the box then moves into the inner
  // frame.
  paintBox_ = new TPaintBox(this);
  paintBox_->setParent(innerPanel_);
  paintBox_->setObjectName("PaintBox");
  noneLabel_ = new QLabel(kNoneText, innerPanel_);
  noneLabel_->setObjectName("NoneLabel");
  noneLabel_->setAlignment(Qt::AlignCenter);
  scrollBar_ = new QScrollBar(Qt::Vertical, innerPanel_);
  scrollBar_->setObjectName("PreviewScrollBar");
  // The box and the "(None)" label share this place with equal stretch; ShowState shows one and
  // hides the other.
  inner->addWidget(paintBox_, 1);
  inner->addWidget(noneLabel_, 1);
  inner->addWidget(scrollBar_);
  layout->addWidget(innerPanel_, 1);

  // activated leaves out changes made by code, so Initialize can set the row without starting a
  // load.
  connect(modeCombo_, &QComboBox::activated, this, &TFilePreviewPanel::PreviewModeChange);
  connect(previewButton_, &QToolButton::clicked, this, &TFilePreviewPanel::OpenPreviewWindow);
  // Scrolling repaints at a new offset and lays nothing out again.
  connect(scrollBar_, &QScrollBar::valueChanged, paintBox_, qOverload<>(&QWidget::update));
  ShowState();
}

TFilePreviewPanel::~TFilePreviewPanel() = default;

QWidget* TFilePreviewPanel::PaintBox() const { return paintBox_; }

void TFilePreviewPanel::Initialize() {
  // Limited to the last row, so a larger stored byte still selects one.
  modeCombo_->setCurrentIndex(std::min<int>(*mode_, pmPageLayout));
  modeCombo_->setVisible(!showsPictures_);
  initialized_ = true;
}

void TFilePreviewPanel::PreviewModeChange(int index) {
  if (!initialized_ || index < 0) return;
  // Clearing loaded_ makes UpdatePreview load the same file again, in the new layout.
  if (index != *mode_) loaded_ = false;
  *mode_ = static_cast<uint8_t>(index);
  UpdatePreview(lastFileName_);
}

// The margins of 2 match those of the inner layout, so this is the room inside the frame, scroll
// bar included.
QRect TFilePreviewPanel::AvailableRect() const { return innerPanel_->contentsRect().adjusted(2, 2, -2, -2); }

void TFilePreviewPanel::UpdatePreview(const std::string& fileName) {
  // A call that arrives while a load is running is dropped.
  if (updating_) return;
  updating_ = true;
  // Clears the flag on every way out, an exception included; left set, it would block all later
  // updates and painting.
  struct TClear {
    bool& flag;
    ~TClear() { flag = false; }
  } clear{updating_};
  const QRect available = AvailableRect();
  // Nothing is loaded with the preview off, without a name, or for the file already shown. If that
  // file has since vanished, the load does run, finds nothing and so empties the preview.
  const bool skip = (*mode_ == pmNone && !showsPictures_) || fileName.empty() ||
                    (fileName == lastFileName_ && loaded_ && IsRegularFile(fileName));
  if (!skip) {
    ++loadCount_;
    if (showsPictures_)
      LoadPicture(fileName);
    else
      LoadDocument(fileName);
  } else if (fileName.empty() && !lastFileName_.empty()) {
    // Marks the preview empty; the old picture or document stays in memory until the next load.
    loaded_ = false;
  }
  // Set after a failed load too; loaded_ is then false, so the same name is tried again next time.
  lastFileName_ = fileName;
  // The same picture in a resized panel is only fitted again, not read again.
  if (loaded_ && showsPictures_ && available != lastRect_) FitPictureToPanel(available);
  lastRect_ = available;
  ShowState();
}

void TFilePreviewPanel::LoadPicture(const std::string& fileName) {
  scaledBitmap_.reset();
  picture_.reset();
  loaded_ = false;
  if (!IsRegularFile(fileName)) return;
  try {
    picture_ = TPictureRegistry::Instance().LoadFromFile(fileName);
    // A null or zero-sized picture counts as not loaded, which keeps sizes of 0 out of the
    // fitting.
    loaded_ = picture_ && picture_->Width() > 0 && picture_->Height() > 0;
    if (loaded_) FitPictureToPanel(AvailableRect());
  } catch (const std::exception&) {
    loaded_ = false;
  }
  // Tested after the fit as well, since FitPictureToPanel clears loaded_ when resampling fails.
  if (!loaded_) {
    picture_.reset();
    scaledBitmap_.reset();
  }
}

// Leaves scaledBitmap_ empty when the picture fits as it is; DrawPictureFitted then uses the
// picture itself.
void TFilePreviewPanel::FitPictureToPanel(const QRect& available) {
  scaledBitmap_.reset();
  if (!picture_) return;
  const int32_t w = picture_->Width(), h = picture_->Height();
  if (FitsInto(w, h, available.width(), available.height())) return;
  try {
    scaledBitmap_ = ResampledPicture(*picture_, FittedBitmapSize(w, h, FitFactor(w, h, available.width(),
                                                                                available.height())));
  } catch (const std::exception&) {
    loaded_ = false;
  }
}

// The old documents go first and the new one is stored only after its layout succeeds, so a
// failure at any step leaves an empty preview.
void TFilePreviewPanel::LoadDocument(const std::string& fileName) {
  previewDocument_.reset();
  fullDocument_.reset();
  loaded_ = false;
  if (!IsRegularFile(fileName)) return;
  // Kept in a member so that OpenPreviewWindow reads the file in the same format, even if the
  // filter has changed since.
  documentFormat_ = DocumentFormatForLoad ? DocumentFormatForLoad() : kDetectFormat;
  std::unique_ptr<TDocument> document = LoadScratchDocument(fileName, documentFormat_);
  if (!document) return;
  try {
    if (*mode_ == pmPageLayout)
      LayoutPages(*document);
    else
      LayoutReadable(*document, AvailableRect());
  } catch (const std::exception&) {
    return;
  }
  scrollBar_->setValue(0);
  // Stored with the file name; RunDialog closes this record through EndDialogRun.
  PreviewedDocumentKey().Remember(fileName, document->EncipheredPassword);
  previewDocument_ = std::move(document);
  loaded_ = true;
}

// Turns each section into a sheet as wide as the panel and as tall as allowed, so the text reads
// as one column. This alters page sizes and object scales, which is why the larger window needs
// its own copy.
void TFilePreviewPanel::LayoutReadable(TDocument& document, const QRect& available) {
  const int32_t scrollWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // A panel 220 wide with a 16-pixel scroll bar gives 220 - 16 - 6 = 198; the floor of 16 keeps
  // the width positive in a very narrow panel.
  const int32_t pageWidth = std::max(available.width() - scrollWidth - 6, 16);
  const int32_t margin = document.ScreenPixelsToTwips(3);
  for (int32_t i = 0; i < document.SectionCount(); ++i) {
    TPageParams& page = document.Section(i).Page;
    page.PageWidth = document.ScreenPixelsToTwips(pageWidth);
    page.PageHeight = kMaxPageSize;
    page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = margin;
    page.MirrorMargins = 0;
  }
  // Pictures wider than the column shrink to it.
  const int32_t room = available.width();
  for (int32_t i = 0; i < document.Objects().Count(); ++i) {
    TDocObject& object = document.Objects().Object(i);
    const int32_t width = object.GetPixelSize().Width;
    // Objects without a width are skipped, which also keeps 0 out of the division below. The
    // product is taken in 64 bits so that a large picture cannot overflow it.
    if (width <= 0 || int64_t{width} * object.ScaleX / 100 <= room) continue;
    const int32_t scale = std::max<int32_t>(1, static_cast<int32_t>(int64_t{room} * 100 / width));
    // Must come before ScaleX is overwritten, because the ratio uses its old value. With room 200
    // and width 800 the scale is 25, and an object at 100 by 50 percent becomes 25 by 12.
    object.ScaleY = std::max<int32_t>(1, static_cast<int32_t>(int64_t{object.ScaleY} * scale / std::max(1, object.ScaleX)));
    object.ScaleX = scale;
  }
  document.FitMode = fmNone;
  document.SetZoom(100);
  document.UpdatePageMetrics();
  document.PaginateAll();
  // The range depends on the page height and count, so it is taken after the metrics and the
  // pagination.
  scrollRange_ = ReadablePreviewRange(document.LargestPage.HeightPx, document.PageCount());
}

void TFilePreviewPanel::LayoutPages(TDocument& document) {
  // The page size in pixels is needed to find the zoom; the metrics are updated again below, once
  // the zoom is set.
  document.UpdatePageMetrics();
  const int64_t pw = std::max(document.LargestPage.WidthPx, 1);
  const int64_t ph = std::max(document.LargestPage.HeightPx, 1);
  const QRect available = AvailableRect();
  const int64_t w = available.width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent), h = available.height();
  // The zoom that shows a whole page, as the window's fit mode finds it.
  int64_t zoom = (w - 20) * 100 / pw;
  // The width gives the first zoom and the height may lower it. For a page of 800 by 1100 and w =
  // 220 the zoom is 25 and the page 275 high: h = 300 leaves 280, enough, but h = 250 leaves 230,
  // so the zoom drops to 20.
  if (h - 20 < zoom * ph / 100) zoom = (h - 20) * 100 / ph;
  document.FitMode = fmNone;
  // A very small panel can give a zoom of zero or less; the clamp raises it to kMinZoom.
  document.SetZoom(static_cast<int32_t>(std::clamp<int64_t>(zoom, kMinZoom, kMaxZoom)));
  document.UpdatePageMetrics();
  document.PaginateAll();
  scrollRange_ = PageLayoutPreviewRange(document.LargestPage.HeightZoomed, document.PageCount());
}

// Loads nothing: it brings the label, button, scroll bar and background into line with loaded_ and
// the mode, so it can be called after any change.
void TFilePreviewPanel::ShowState() {
  const bool shown = loaded_ && (*mode_ != pmNone || showsPictures_);
  QPalette palette = innerPanel_->palette();
  if (shown) {
    previewButton_->show();
    if (showsPictures_ && picture_) {
      infoLabel_->setText(QString::fromUtf8(" (%1x%2), %3")
                              .arg(picture_->Width())
                              .arg(picture_->Height())
                              .arg(QString::fromStdString(FormatFileSizeOf(lastFileName_))));
    } else {
      infoLabel_->clear();
    }
    if (!showsPictures_) palette.setColor(QPalette::Window, Scheme(sePageBackground));
    noneLabel_->hide();
    paintBox_->show();
    const int32_t page = std::max(innerPanel_->height(), 1);
    scrollBar_->setSingleStep(std::max(1, page * 5 / 100));
    scrollBar_->setPageStep(std::max(1, page * 90 / 100));
    // A panel 300 high and a range of 1000 scroll from 0 to 700, in steps of 15 and pages of 270.
    scrollBar_->setRange(0, std::max(0, scrollRange_ - page));
    // A picture is fitted to the panel, so it has nothing to scroll.
    scrollBar_->setVisible(!showsPictures_);
    paintBox_->update();
  } else {
    infoLabel_->clear();
    previewButton_->hide();
    paintBox_->hide();
    scrollBar_->hide();
    noneLabel_->show();
    palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
  }
  innerPanel_->setPalette(palette);
}

// The buffer is kept between repaints and replaced only when the size changes. It is at least 1 by
// 1, since an empty image cannot be painted on.
QImage TFilePreviewPanel::RenderPreview() {
  const QSize size = paintBox_->size().expandedTo(QSize(1, 1));
  if (paintBuffer_.size() != size) paintBuffer_ = QImage(size, QImage::Format_RGB32);
  // Must come before PaintDocument, which uses previewDocument_ without testing it.
  if (!loaded_) {
    paintBuffer_.fill(QApplication::palette().color(QPalette::Button));
    return paintBuffer_;
  }
  if (showsPictures_) {
    paintBuffer_.fill(palette().color(QPalette::Window));
    QPainter painter(&paintBuffer_);
    DrawPictureFitted(painter, paintBuffer_.rect(), picture_.get(), scaledBitmap_ ? &*scaledBitmap_ : nullptr);
    return paintBuffer_;
  }
  PaintDocument(paintBuffer_);
  return paintBuffer_;
}

void TFilePreviewPanel::PaintDocument(QImage& buffer) {
  TDocument& document = *previewDocument_;
  const bool pages = *mode_ == pmPageLayout;
  buffer.fill(Scheme(pages ? seInterpageSpace : sePageBackground));
  const int32_t height = buffer.height();
  // The bar's range was set from the frame's height, so the value is limited again for the height
  // really painted.
  const int32_t offset = std::clamp(scrollBar_->value(), 0, std::max(0, scrollRange_ - height));
  try {
    const std::unique_ptr<TCanvas> canvas = CreateImageCanvas(buffer);
    TPagePainter painter(document, *canvas);
    for (int32_t i = 0; i < document.PageCount(); ++i) {
      TPage& page = *document.Pages[static_cast<size_t>(i)];
      TRect band;
      if (pages) {
        const int32_t pw = document.LargestPage.WidthZoomed, ph = document.LargestPage.HeightZoomed;
        const int32_t left = std::max(0, (buffer.width() - pw) / 2);
        // With pages 275 high and a gap of 10, page 0 runs from 10 to 285 and page 1 starts at
        // 295. In the readable mode below, the bands follow each other without a gap.
        const int32_t top = kPageGap + i * (ph + kPageGap);
        band = {left, top, left + pw, top + ph};
      } else {
        const int32_t h = document.LargestPage.HeightPx;
        band = {0, i * h, buffer.width(), (i + 1) * h};
      }
      // Bands run downwards, so the first one below the view ends the loop, while those above it
      // are passed over.
      if (band.Top >= offset + height) break;
      if (band.Bottom <= offset) continue;
      const TRect at = band.Offset(0, -offset);
      // The frame fills the page's background, so it has to come before the text.
      if (pages) PaintPreviewPageFrame(buffer, QRect(at.Left, at.Top, at.Width(), at.Height()));
      painter.Paint(page, at.Left, at.Top);
    }
  } catch (const std::exception&) {
    // A page that cannot be painted leaves what was painted so far.
  }
}

void TFilePreviewPanel::OpenPreviewWindow() {
  if (!loaded_) return;
  if (showsPictures_) {
    if (picture_) ShowPicturePreview(*picture_, lastFileName_, true, window());
    return;
  }
  if (!previewDocument_) return;
  if (!fullDocument_) {
    // Loaded at the first opening and kept until LoadDocument drops it. The password found for the
    // preview is passed along, so the user need not be asked twice.
    fullDocument_ = LoadScratchDocument(lastFileName_, documentFormat_, previewDocument_->EncipheredPassword);
    if (!fullDocument_) return;
    fullDocument_->FitMode = fmNone;
    fullDocument_->SetZoom(100);
    fullDocument_->UpdatePageMetrics();
  }
  ShowDocumentPreview(*fullDocument_, window());
}

// Only pictures are fitted again here; a document keeps its layout. Recording the rectangle spares
// UpdatePreview a second fit.
void TFilePreviewPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (initialized_ && loaded_ && showsPictures_) {
    FitPictureToPanel(AvailableRect());
    lastRect_ = AvailableRect();
    paintBox_->update();
  }
}

// Border and shadow lie outside the page rectangle. A page at 10, 10 of 100 by 200 covers columns
// 10 to 109; the border takes columns 9 and 110, and the right shadow columns 111 to 114, starting
// 4 rows below the page's top.
void PaintPreviewPageFrame(QImage& image, const QRect& page) {
  const QColor frame = Scheme(sePageBorderAndShadow);
  QPainter painter(&image);
  painter.fillRect(page, Scheme(sePageBackground));
  painter.setPen(frame);
  painter.drawRect(page.adjusted(-1, -1, 0, 0));
  painter.fillRect(QRect(page.right() + 2, page.top() + kShadow, kShadow, page.height() + 1), frame);
  painter.fillRect(QRect(page.left() + kShadow, page.bottom() + 2, page.width() + 1, kShadow), frame);
}

// Takes the ready scaled bitmap if there is one, else the picture itself if it fits, else
// resamples it on the spot. A missing or empty picture, or a failure on the way, shows the
// "(None)" text.
void DrawPictureFitted(QPainter& painter, const QRect& rect, const TGraphic* graphic, const TBitmap* scaled) {
  if (!graphic || graphic->Width() <= 0 || graphic->Height() <= 0) {
    painter.drawText(rect, Qt::AlignCenter, kNoneText);
    return;
  }
  QImage image;
  try {
    if (scaled && !scaled->IsEmpty()) {
      image = ToQImage(*scaled);
    } else if (FitsInto(graphic->Width(), graphic->Height(), rect.width(), rect.height())) {
      image = PictureImage(*graphic);
    } else {
      const double factor = FitFactor(graphic->Width(), graphic->Height(), rect.width(), rect.height());
      image = ToQImage(ResampledPicture(*graphic, FittedBitmapSize(graphic->Width(), graphic->Height(), factor)));
    }
  } catch (const std::exception&) {
    painter.drawText(rect, Qt::AlignCenter, kNoneText);
    return;
  }
  // Centres the image: 150 pixels in a rectangle of 200 leave 25 on either side.
  painter.drawImage(rect.left() + (rect.width() - image.width()) / 2, rect.top() + (rect.height() - image.height()) / 2,
                    image);
}

}  // namespace tavelmir
