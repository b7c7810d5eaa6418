/*
 * Shows the format palette in two windows, an editing dialog and a floating list, which share one
 * list class and one row painter. Both reach the palette through a reference to the owner's
 * pointer, so the pointer must outlive them. In the dialog, a button changes the palette and then
 * calls Rebuild(), which refreshes the rows, lets ShowSelection() refill the other controls and
 * notifies the owner through OnEntriesChanged. Rows count from 0 and palette entries from 1, so
 * indexes are shifted by one wherever they cross over.
 */
#include "dialogs/FormatPaletteForms.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <filesystem>

#include "dialogs/FormatSamples.h"
#include "dialogs/core/FormatPalette.h"
#include "document/model/Document.h"
#include "document/painting/PagePaintColors.h"
#include "editing/formatting/FormatDialogs.h"
#include "foundation/EntryGuard.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/fonts-styles/StyleDescriptions.h"
#include "foundation/fonts-styles/Styles.h"
#include "platform/drawing/ImageCanvas.h"

namespace tavelmir {

namespace {

// Draws a row as the palette shows it: the sample, the frames of a selected row.
class TPaletteRowDelegate : public QStyledItemDelegate {
 public:
  // Binds to the caller's pointer itself, not to its present value, so a palette assigned later is
  // used at the next paint.
  TPaletteRowDelegate(TFormatPalette*& palette, QObject* parent) : QStyledItemDelegate(parent), palette_(palette) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int entry = index.row() + 1;
    // The list can briefly have more rows than the palette has entries, between a deletion and the
    // next Synchronize(); such rows are left unpainted.
    if (!palette_ || entry > palette_->EntryCount()) return;
    const TStyle& style = palette_->Entry(entry);
    const QRect r = option.rect;
    const int32_t defaultFont = FormatDefaults().Char[csFont];
    QImage row = PaintPaletteEntry(PaletteSampleFormat(style.CharFormat, defaultFont), style.Name, r.size());
    QPainter p(&row);
    p.setPen(ToQColor(SchemeColor(sePageMarginBorder)));
    // drawRect() covers one pixel more than the given size in each direction. For a 120 by 23 row
    // the size 117 by 20 puts the right edge at 118 and the bottom edge at 21, one pixel inside
    // the row.
    p.drawRect(QRect(QPoint(1, 1), r.size() - QSize(3, 3)));
    if (option.state & QStyle::State_Selected) {
      p.setPen(ToQColor(SchemeColor(sePageBorderAndShadow)));
      // Three nested one-pixel frames make a border three pixels thick. The one at inset 1 covers
      // the plain frame drawn above.
      for (int inset = 0; inset < 3; ++inset) p.drawRect(QRect(QPoint(inset, inset), r.size() - QSize(1 + 2 * inset, 1 + 2 * inset)));
    }
    // Painting on the image must be finished before the image is drawn elsewhere.
    p.end();
    painter->drawImage(r.topLeft(), row);
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {120, TFormatPalette::kRowHeight};
  }

 private:
  TFormatPalette*& palette_;
};

}  // namespace

TPaletteList::TPaletteList(TFormatPalette*& palette, QWidget* parent) : QListWidget(parent), palette_(palette) {
  setItemDelegate(new TPaletteRowDelegate(palette_, this));
  setUniformItemSizes(true);
}

// The items carry no text, as the delegate reads names and formats from the palette. Equal counts
// therefore need only a repaint, even after entries were renamed or swapped. The row is clamped:
// with 3 entries, -1 selects row 0 and 5 selects row 2. An empty or null palette leaves the list
// empty.
void TPaletteList::Synchronize(int row) {
  const int entries = palette_ ? palette_->EntryCount() : 0;
  if (count() != entries) {
    clear();
    for (int i = 0; i < entries; ++i) addItem(QString());
  }
  if (count() > 0) setCurrentRow(std::clamp(row, 0, count() - 1));
  viewport()->update();
}

TFormatPaletteForm::TFormatPaletteForm(TFormatPalette*& palette, QWidget* parent)
    : TTavelmirForm(parent), palette_(palette) {
  setWindowTitle(tr("Format Palette"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  // Stays modeless so that the user can work in the document while the palette is open.
  setModal(false);
  SetHelpTopic(10500);
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(tr("Available &formats:"), this), 0, 0);
  List = new TPaletteList(palette_, this);
  layout->addWidget(List, 1, 0, 8, 1);
  UpBtn = new QPushButton(tr("&Up"), this);
  DownBtn = new QPushButton(tr("&Down"), this);
  auto* arrows = new QHBoxLayout;
  arrows->addWidget(UpBtn);
  arrows->addWidget(DownBtn);
  layout->addLayout(arrows, 9, 0);
  layout->addWidget(new QLabel(tr("&Name:"), this), 0, 1);
  NameEdit = new QLineEdit(this);
  layout->addWidget(NameEdit, 1, 1);
  layout->addWidget(new QLabel(tr("Charac&teristics:"), this), 2, 1);
  CharacteristicsMemo = new QPlainTextEdit(this);
  CharacteristicsMemo->setReadOnly(true);
  layout->addWidget(CharacteristicsMemo, 3, 1);
  ChangeBtn = new QPushButton(tr("&Change Characteristics..."), this);
  layout->addWidget(ChangeBtn, 4, 1);
  AddBtn = new QPushButton(tr("&Add New Format"), this);
  PickerBtn = new QPushButton(tr("Format &Picker"), this);
  DeleteBtn = new QPushButton(tr("D&elete Selected Format"), this);
  LoadBtn = new QPushButton(tr("&Load From Custom Palette..."), this);
  ResetBtn = new QPushButton(tr("&Reset to Default"), this);
  SaveBtn = new QPushButton(tr("&Save As Custom Palette..."), this);
  FloatingBox = new QCheckBox(tr("F&loating palette"), this);
  CloseBtn = new QPushButton(tr("Close"), this);
  int row = 5;
  for (QWidget* w : std::initializer_list<QWidget*>{AddBtn, PickerBtn, DeleteBtn, LoadBtn, ResetBtn, SaveBtn, FloatingBox})
    layout->addWidget(w, row++, 1);
  layout->addWidget(CloseBtn, row, 1, Qt::AlignRight);

  connect(List, &QListWidget::currentRowChanged, this, [this](int r) {
    GuardEntry([&] {
      // Rows changed by the form's own code also raise this signal. Without the check, refilling
      // the list would overwrite selected_ halfway through.
      if (updating_) return;
      selected_ = r;
      ShowSelection();
    });
  });
  connect(List, &QListWidget::itemDoubleClicked, this, [this] { GuardEntry([&] { ChangeBtnClick(); }); });
  connect(UpBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { MoveSelected(-1); }); });
  connect(DownBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { MoveSelected(1); }); });
  // textEdited comes from typing only, so the setText() in ShowSelection() does not rename
  // anything.
  connect(NameEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
    GuardEntry([&] {
      // An empty box is not stored. Erasing "Bold" from the end leaves the entry named "B" until
      // something new is typed.
      if (updating_ || selected_ < 0 || text.isEmpty()) return;
      palette_->RenameEntry(selected_ + 1, text.toStdString());
      // A repaint is enough here. ShowSelection() would set the text again and throw the cursor to
      // the end while the user types.
      List->viewport()->update();
      if (OnEntriesChanged) OnEntriesChanged();
    });
  });
  connect(ChangeBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { ChangeBtnClick(); }); });
  connect(AddBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { AddBtnClick(); }); });
  connect(PickerBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { PickerBtnClick(); }); });
  connect(DeleteBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { DeleteBtnClick(); }); });
  connect(ResetBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { ResetBtnClick(); }); });
  connect(LoadBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { LoadBtnClick(); }); });
  connect(SaveBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { SaveBtnClick(); }); });
  connect(FloatingBox, &QCheckBox::clicked, this, [this](bool on) {
    GuardEntry([&] {
      if (!updating_ && ToggleFloating) ToggleFloating(on);
    });
  });
  // Hiding keeps the form and its selected row for the next opening.
  connect(CloseBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { hide(); }); });
  // Comes after the connections and with no callbacks set yet, so the first fill notifies nobody.
  Rebuild(0);
  resize(520, 420);
}

// Call after entries are added, removed, swapped or reloaded. selected_ is read back from the list
// because Synchronize() may have clamped the row, and it becomes -1 when there are no entries.
void TFormatPaletteForm::Rebuild(int row) {
  updating_ = true;
  List->Synchronize(row);
  selected_ = List->count() > 0 ? List->currentRow() : -1;
  // Cleared before ShowSelection(), which raises and clears the same flag itself; it is a plain
  // switch and does not nest.
  updating_ = false;
  ShowSelection();
  if (OnEntriesChanged) OnEntriesChanged();
}

void TFormatPaletteForm::ShowSelection() {
  updating_ = true;
  // selected_ is checked against the list before it is used as an entry index, so an empty palette
  // ends up with cleared fields and disabled buttons.
  const bool any = selected_ >= 0 && selected_ < List->count();
  if (any) List->setCurrentRow(selected_);
  NameEdit->setEnabled(any);
  ChangeBtn->setEnabled(any);
  if (any) {
    const TStyle& style = palette_->Entry(selected_ + 1);
    NameEdit->setText(QString::fromStdString(style.Name));
    CharacteristicsMemo->setPlainText(
        QString::fromStdString(DescribeFormatting(style, false, TPlainStyleDescriptionServices{})));
  } else {
    NameEdit->clear();
    CharacteristicsMemo->clear();
  }
  UpBtn->setEnabled(any && selected_ > 0);
  DownBtn->setEnabled(any && selected_ < List->count() - 1);
  DeleteBtn->setEnabled(any);
  SaveBtn->setEnabled(any);
  // The callback may be unset, as it is during construction, and the box then shows as unticked.
  FloatingBox->setChecked(FloatingEnabled && FloatingEnabled());
  List->viewport()->update();
  updating_ = false;
}

void TFormatPaletteForm::AddBtnClick() {
  palette_->AddEntry();
  // The new entry is expected at the end of the palette, so the last row is selected and its name
  // is ready for typing.
  Rebuild(palette_->EntryCount() - 1);
  NameEdit->setFocus();
}

void TFormatPaletteForm::PickerBtnClick() {
  // The dialog gets out of the way before the picker starts. It returns through AddFormatEntry()
  // of the palette commands, which shows it again.
  hide();
  if (OnPickFormat) OnPickFormat();
}

void TFormatPaletteForm::DeleteBtnClick() {
  if (selected_ < 0) return;
  palette_->DeleteEntry(selected_ + 1);
  // The selection stays at the same position, or moves up if the last entry went. With 5 entries
  // and row 4 deleted, 4 remain and row 3 is selected. Deleting the only entry gives -1, meaning
  // no selection.
  const int row = std::min(selected_, palette_->EntryCount() - 1);
  Rebuild(row);
  if (row < 0) {
    selected_ = -1;
    ShowSelection();
  }
}

void TFormatPaletteForm::MoveSelected(int delta) {
  const int target = selected_ + delta;
  // Moves past either end are ignored. From row 2 with delta -1, entries 3 and 2 change places and
  // row 1 is selected, so the selection follows the moved entry.
  if (selected_ < 0 || target < 0 || target >= palette_->EntryCount()) return;
  palette_->ExchangeEntries(selected_ + 1, target + 1);
  Rebuild(target);
}

void TFormatPaletteForm::ChangeBtnClick() {
  if (selected_ < 0) return;
  TStyle& style = palette_->Entry(selected_ + 1);
  // The dialog works on a copy, so cancelling it leaves the entry untouched.
  TCharFormat format = style.CharFormat;
  if (FormatDialogs().ShowFontFormatDialog(format, 1, 9100)) {
    style.CharFormat = format;
    // The number and order of entries are unchanged, so the fields and rows are refreshed without
    // a full Rebuild().
    ShowSelection();
    if (OnEntriesChanged) OnEntriesChanged();
  }
}

void TFormatPaletteForm::ResetBtnClick() {
  palette_->LoadDefaults();
  // Set after loading, so that LoadDefaults() cannot leave the flag cleared.
  palette_->Changed = true;
  Rebuild(0);
}

void TFormatPaletteForm::LoadBtnClick() {
  const QString file = QFileDialog::getOpenFileName(this, tr("Load From Custom Palette"), QString(),
                                                    tr("Format Palettes (*.fpl);;All Files (*.*)"));
  // An empty name means the user cancelled, and the present palette stays.
  if (file.isEmpty()) return;
  palette_->LoadFile(file.toStdString());
  // The old row means nothing in the loaded palette, so selection starts at the top.
  Rebuild(0);
}

void TFormatPaletteForm::SaveBtnClick() {
  const std::filesystem::path folder = std::filesystem::path(palette_->FileName()).parent_path();
  std::string proposed;
  // Proposes the first unused name in the palette's own folder: with "My Palette 1.fpl" and "My
  // Palette 2.fpl" present it offers number 3. The error_code form of exists() returns false on
  // failure, so an unreadable folder ends the search instead of throwing.
  for (int n = 1;; ++n) {
    proposed = (folder / ("My Palette " + std::to_string(n) + ".fpl")).string();
    std::error_code error;
    if (!std::filesystem::exists(proposed, error)) break;
  }
  QString file = QFileDialog::getSaveFileName(this, tr("Save As Custom Palette"), QString::fromStdString(proposed),
                                              tr("Format Palettes (*.fpl)"));
  if (file.isEmpty()) return;
  // "Mine" becomes "Mine.fpl", while "Mine.FPL" is kept as typed.
  if (!file.endsWith(".fpl", Qt::CaseInsensitive)) file += ".fpl";
  palette_->SaveToFile(file.toStdString());
}

TFloatingFormatPaletteForm::TFloatingFormatPaletteForm(TFormatPalette*& palette, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setWindowTitle(tr("Format Palette"));
  auto* layout = new QVBoxLayout(this);
  // Without margins or a list frame the client height belongs entirely to the rows, which the
  // snapping in resizeEvent() relies on.
  layout->setContentsMargins(0, 0, 0, 0);
  List = new TPaletteList(palette, this);
  List->setFrameShape(QFrame::NoFrame);
  List->setMinimumHeight(TFormatPalette::kRowHeight);
  setMinimumHeight(TFormatPalette::kRowHeight);
  layout->addWidget(List);
  connect(List, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    GuardEntry([&] {
      if (OnEntryClicked) OnEntryClicked(List->row(item) + 1);
    });
  });
  List->Synchronize(-1);
}

void TFloatingFormatPaletteForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int snapped = SnapPaletteClientHeight(event->size().height());
  // Calling resize() here raises another resize event, so it is done only when the height really
  // has to change.
  if (snapped != event->size().height()) resize(event->size().width(), snapped);
}

// Runs when the window is closed, not when the owner calls hide(), so hiding it by command does
// not report a closing.
void TFloatingFormatPaletteForm::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (OnClosed) GuardEntry([&] { OnClosed(); });
}

}  // namespace tavelmir
