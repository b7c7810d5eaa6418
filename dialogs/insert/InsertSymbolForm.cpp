/*
 * Runs one symbol window in two modes. Normally it stays open above the others and inserts symbols
 * into whichever document the host calls active; through PickSymbol it becomes a modal chooser
 * that returns a code and edits nothing. The character map holds the current font, language and
 * symbol, and the combo boxes are made to follow it by SyncCombos, with syncing_ stopping their
 * signals from echoing back. Each path that changes the font ends in UpdateStatus, which sets the
 * Insert button and the host's status text. BeginPick and EndPick must come in pairs, as the
 * second undoes what the first changed.
 */
#include "dialogs/insert/InsertSymbolForm.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QSaveFile>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dialogs/insert/CharMapControl.h"
#include "dialogs/core/CharMapRules.h"
#include "dialogs/core/MemoryDocuments.h"
#include "document/model/Document.h"
#include "editing/EditEntry.h"
#include "formats/files/FormatTable.h"
#include "formats/files/SaveDocument.h"
#include "foundation/EntryGuard.h"
#include "foundation/Memory.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/settings/Options.h"
#include "foundation/text/Languages.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "platform/CodePages.h"
#include "platform/Files.h"
#include "shell/core/CommandNumbers.h"

namespace tavelmir {

// Display is a byte in code page 1252, used for drawing and for clips, while Command is what
// inserting runs. Two pairs of rows share a byte (0x2D and 0x93), so a row is identified by its
// position and never by its character. The constructor's loop repeats the size 17 and must change
// along with it.
const TSpecialSymbol kSpecialSymbols[17] = {
    {0x97, "Long Dash", cmd::INSERTLONGDASH},
    {0x96, "Short Dash", cmd::INSERTSHORTDASH},
    {0x2D, "Nonbreaking Hyphen", cmd::INSERTNONBREAKINGHYPHEN},
    {0x2D, "Optional Hyphen", cmd::INSERTOPTIONALHYPHEN},
    {0x20, "Nonbreaking Space", cmd::INSERTNONBREAKINGSPACE},
    {0xA9, "Copyright", cmd::COPYRIGHTSIGN},
    {0xAE, "Registered", cmd::REGISTEREDSIGN},
    {0x99, "Trademark", cmd::TRADEMARKSIGN},
    {0x85, "Dots", cmd::INSERTELLIPSIS},
    {0x91, "Left Quote", cmd::INSERTLEFTQUOTE},
    {0x92, "Right Quote", cmd::INSERTRIGHTQUOTE},
    {0x93, "Left Double Quote", cmd::INSERTLEFTDOUBLEQUOTE},
    {0x94, "Right Double Quote", cmd::INSERTRIGHTDOUBLEQUOTE},
    {0xAB, "Left French Quote", cmd::INSERTLEFTFRENCHQUOTE},
    {0xBB, "Right French Quote", cmd::INSERTRIGHTFRENCHQUOTE},
    {0x84, "Left German Quote", cmd::INSERTLEFTGERMANQUOTE},
    {0x93, "Right German Quote", cmd::INSERTRIGHTGERMANQUOTE},
};

namespace {

// Item data under this role is the row's index in kSpecialSymbols, which the delegate uses to find
// what to draw.
constexpr int kRowRole = Qt::UserRole;
constexpr int kPickShift = 15;

// Draws each row in three columns: the symbol in the first 50 pixels, the name in the next 230,
// and the hot key from 280 on. The text is taken from kSpecialSymbols, not from the item.
class TSpecialSymbolDelegate final : public QStyledItemDelegate {
 public:
  TSpecialSymbolDelegate(QObject* parent, std::function<std::string(int32_t)> keyText)
      : QStyledItemDelegate(parent), keyText_(std::move(keyText)) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const TSpecialSymbol& row = kSpecialSymbols[index.data(kRowRole).toInt()];
    const bool selected = option.state & QStyle::State_Selected;
    const QRect r = option.rect;
    painter->fillRect(r, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    // The conversion takes a view of bytes, so the code is first put into a local char: 0x97
    // becomes the long dash in UTF-8.
    const char byte = static_cast<char>(row.Display);
    // The symbol has its own font; the name and the key go back to the list's font below.
    painter->setFont(QFont("Times New Roman"));
    painter->drawText(QRect(r.left(), r.top(), 50, r.height()), Qt::AlignCenter,
                      QString::fromStdString(CodePageToUtf8(std::string_view(&byte, 1), 1252)));
    painter->setFont(option.font);
    painter->drawText(QRect(r.left() + 50, r.top(), 230, r.height()), Qt::AlignVCenter | Qt::AlignLeft, row.Name);
    // Without a key text function the third column stays blank. The width is held at 0 or more for
    // rows narrower than 280 pixels.
    if (keyText_)
      painter->drawText(QRect(r.left() + 280, r.top(), std::max(0, r.width() - 280), r.height()),
                        Qt::AlignVCenter | Qt::AlignLeft, QString::fromStdString(keyText_(row.Command)));
  }
  // The minimum width of 380 leaves 100 pixels for the hot key after the two fixed columns.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QStyledItemDelegate::sizeHint(option, index).expandedTo(QSize(380, 20));
  }

 private:
  std::function<std::string(int32_t)> keyText_;
};

}  // namespace

TInsertSymbolForm::TInsertSymbolForm(TSymbolWindowHost host, TInsertSymbolFormState& state)
    : host_(std::move(host)), state_(state) {
  setWindowTitle(tr("Symbols"));
  SetHelpTopic(7000);
  // Staying on top lets the user work in the document with the window open; BeginPick takes the
  // flag away for the modal run.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  auto* layout = new QVBoxLayout(this);
  Pages = new QTabWidget(this);
  SymbolsPage = new QWidget;
  auto* grid = new QGridLayout(SymbolsPage);
  FontLabel = new QLabel(tr("&Font:"), SymbolsPage);
  FontList = new QComboBox(SymbolsPage);
  FontList->setMaxVisibleItems(12);
  FontList->setMinimumWidth(200);
  LanguageLabel = new QLabel(tr("&Language:"), SymbolsPage);
  LanguageList = new QComboBox(SymbolsPage);
  LanguageList->setMaxVisibleItems(12);
  LanguageList->setMinimumWidth(200);
  grid->addWidget(FontLabel, 0, 0);
  grid->addWidget(FontList, 0, 1);
  grid->addWidget(LanguageLabel, 0, 2);
  grid->addWidget(LanguageList, 0, 3);
  CharMap = new TCharMapControl(SymbolsPage);
  grid->addWidget(CharMap, 1, 0, 1, 4, Qt::AlignHCenter);
  Pages->addTab(SymbolsPage, tr("Symbols"));
  SpecialPage = new QWidget;
  auto* special = new QGridLayout(SpecialPage);
  special->addWidget(new QLabel(tr("Symbol:"), SpecialPage), 0, 0);
  auto* hotKey = new QLabel(tr("Hot Key:"), SpecialPage);
  special->addWidget(hotKey, 0, 1);
  SpecialList = new QListWidget(SpecialPage);
  // The list is the delegate's parent and so deletes it. The function comes from host_, because
  // the host parameter has already been moved from.
  SpecialList->setItemDelegate(new TSpecialSymbolDelegate(SpecialList, host_.CommandKeyText));
  SpecialList->setUniformItemSizes(true);
  for (int row = 0; row < 17; ++row) {
    auto* item = new QListWidgetItem(tr(kSpecialSymbols[row].Name));
    item->setData(kRowRole, row);
    SpecialList->addItem(item);
  }
  SpecialList->setCurrentRow(0);
  special->addWidget(SpecialList, 1, 0, 1, 2);
  Pages->addTab(SpecialPage, tr("Special Symbols"));
  layout->addWidget(Pages);
  auto* buttons = new QHBoxLayout;
  AddClipBtn = new QPushButton(tr("Add to &Clip Library"), this);
  InsertBtn = new QPushButton(tr("Insert"), this);
  CloseBtn = new QPushButton(tr("Close"), this);
  InsertBtn->setDefault(true);
  buttons->addWidget(AddClipBtn);
  buttons->addStretch();
  buttons->addWidget(InsertBtn);
  buttons->addWidget(CloseBtn);
  layout->addLayout(buttons);
  BindLabelMnemonics(*this);

  CharMap->OnSelectSymbol = [this](int32_t) { UpdateStatus(); };
  CharMap->OnDoubleClick = [this] { InsertClick(); };
  connect(Pages, &QTabWidget::currentChanged, this, [this] { GuardEntry([&] { UpdateStatus(); }); });
  connect(FontList, &QComboBox::currentIndexChanged, this, [this] { GuardEntry([&] { FontChanged(false); }); });
  connect(LanguageList, &QComboBox::currentIndexChanged, this, [this] { GuardEntry([&] { FontChanged(true); }); });
  connect(SpecialList, &QListWidget::itemDoubleClicked, this, [this] { GuardEntry([&] { InsertClick(); }); });
  connect(InsertBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { InsertClick(); }); });
  connect(AddClipBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { AddToClipLibraryClick(); }); });
  connect(CloseBtn, &QPushButton::clicked, this, [this] {
    GuardEntry([&] {
      // A pick has to end its modal loop with a result, whereas in normal use the window is only
      // hidden and keeps its font and symbol for the next time.
      if (picking_) {
        SetModalResult(kModalCancel);
        CloseWithModalResult();
      } else {
        hide();
      }
    });
  });

  // The lists have to be filled before ShowSymbol, which looks up the font and language in them.
  RefreshLists();
  // A stored language of 0 or less counts as none, and the default language is used.
  ShowSymbol(state_.Font, state_.Lang > 0 ? state_.Lang : GetLanguageManager().DefaultLanguage(), state_.Symbol);
}

// Refills both boxes and then selects the map's font and language in them again. Clearing and
// adding change the current index, and without syncing_ the resulting signals would have
// FontChanged overwrite the map's font with the first in the list.
void TInsertSymbolForm::RefreshLists() {
  syncing_ = true;
  FontList->clear();
  for (const TFontNameItem& item : FontManager().FillFontNames(TFontListScope::FavoritesFirstThenAll))
    FontList->addItem(QString::fromStdString(item.Name));
  LanguageList->clear();
  // The language id goes along as item data; FontChanged and SyncCombos work with the id, not with
  // the name.
  for (const auto& [name, id] : GetLanguageManager().Languages) LanguageList->addItem(QString::fromStdString(name), id);
  syncing_ = false;
  // Comes after the flag is cleared, since SyncCombos sets and clears the same flag itself.
  SyncCombos();
}

// Copies in one direction, from the map to the boxes. It also decides which of them are visible,
// so it has to run after every change of font or of picking_.
void TInsertSymbolForm::SyncCombos() {
  syncing_ = true;
  const QString font = QString::fromStdString(CharMap->FontName);
  if (FontList->currentText().compare(font, Qt::CaseInsensitive) != 0) {
    int row = FontList->findText(font, Qt::MatchFixedString);
    // A font that is not in the list shows as Symbol in the box, while the map keeps its own font
    // name. If Symbol is not there either, the row is -1 and the box shows no selection.
    if (row < 0) row = FontList->findText("Symbol", Qt::MatchFixedString);
    FontList->setCurrentIndex(row);
  }
  FontLabel->setVisible(!picking_);
  FontList->setVisible(!picking_);
  const bool symbol = CharMap->IsSymbolFont();
  // A symbol font has no use for a language, so the box keeps its old selection and is hidden.
  if (!symbol) LanguageList->setCurrentIndex(LanguageList->findData(CharMap->Language));
  LanguageLabel->setVisible(!symbol && !picking_);
  LanguageList->setVisible(!symbol && !picking_);
  syncing_ = false;
}

// The argument tells which box changed: true for the language, false for the font. Only that value
// is copied to the map, so a font box showing a substitute can't replace the map's font when just
// the language changes.
void TInsertSymbolForm::FontChanged(bool language) {
  if (syncing_) return;
  if (!language && FontList->currentIndex() >= 0) CharMap->FontName = FontList->currentText().toStdString();
  if (language && LanguageList->currentIndex() >= 0) CharMap->Language = LanguageList->currentData().toInt();
  CharMap->UpdateFonts();
  CharMap->update();
  // The new font may be a symbol font or stop being one, which hides or shows the language box.
  SyncCombos();
  UpdateStatus();
}

// Font and language are set before UpdateFonts, and the character is selected last, so that it is
// chosen in the new font. The map's magnified state is carried over.
void TInsertSymbolForm::ShowSymbol(const std::string& fontName, int32_t language, int32_t code) {
  CharMap->FontName = fontName;
  CharMap->Language = language;
  CharMap->UpdateFonts();
  CharMap->SelectChar(code, CharMap->Magnified());
  CharMap->update();
  Pages->setCurrentWidget(SymbolsPage);
  SyncCombos();
  UpdateStatus();
}

// Reads the map directly, so during a pick it gives the pick's font and not the one that EndPick
// will restore.
void TInsertSymbolForm::GetState(TInsertSymbolFormState& state) const {
  state.Font = CharMap->FontName;
  state.Lang = CharMap->Language;
  state.Symbol = CharMap->Selected();
}

void TInsertSymbolForm::UpdateStatus() {
  const bool symbols = Pages->currentWidget() == SymbolsPage;
  // The special symbols page can always insert; on the map page the selected character must be
  // allowed. This comes before the host test, because the button has to be right even without a
  // status function.
  InsertBtn->setEnabled(!symbols || CharMap->Allowed(CharMap->Selected()));
  if (!host_.ShowStatus) return;
  // The code is shown only while this window is active on the map page, for example Symbol code:
  // 169. In other cases an empty text clears it, so no old code is left in the host's status.
  if (isActiveWindow() && symbols)
    host_.ShowStatus("Symbol code: " + std::to_string(CharMap->Selected()));
  else
    host_.ShowStatus({});
}

// Gaining or losing activation changes what the status should show. The event is passed on to the
// base class in either case.
bool TInsertSymbolForm::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowDeactivate)
    GuardEntry([&] { UpdateStatus(); });
  return TTavelmirForm::event(e);
}

// Serves the Insert button and double clicks on both pages. Special symbols go through the host's
// command; map symbols either end a pick or become an edit in the active document.
void TInsertSymbolForm::InsertClick() {
  if (Pages->currentWidget() == SpecialPage) {
    const int row = SpecialList->currentRow();
    if (row >= 0 && host_.ExecuteCommand) host_.ExecuteCommand(kSpecialSymbols[row].Command);
    return;
  }
  const int32_t code = CharMap->Selected();
  if (picking_) {
    // Tested here as well as in UpdateStatus, since a double click on the map doesn't go through
    // the Insert button. A character that is not allowed leaves the pick open.
    if (CharMap->Allowed(code)) {
      SetModalResult(kModalOK);
      CloseWithModalResult();
    }
    return;
  }
  // The document is asked for at each insertion, because the user can switch documents while the
  // window stays open. With none active nothing happens.
  TDocument* document = host_.ActiveDocument ? host_.ActiveDocument() : nullptr;
  if (!document) return;
  TEditArgs args;
  args.Int1 = code;
  args.Text1 = CharMap->FontName;
  args.Int2 = CharMap->Charset();
  ExecuteEdit(*document, eoInsertSymbol, args);
}

// Makes a one-symbol RTF file in the Symbols folder of the clip library: an empty scratch document
// takes the symbol through the same edit that InsertClick uses and is then saved. Any step that
// fails returns quietly, and the host is told only about a finished file.
void TInsertSymbolForm::AddToClipLibraryClick() {
  const std::string base = host_.ClipLibraryFolder ? host_.ClipLibraryFolder() : std::string();
  if (base.empty()) return;
  // Both /clips and /clips/ lead to /clips/Symbols.
  const std::string folder = base + (base.back() == '/' ? "" : "/") + "Symbols";
  // Mode 0700 gives access to the owner alone.
  FileSystem().MakeFolderIfMissing(folder, 0700);
  static const char kEmpty[] = "{\\rtf1\\ansi\\pard\\par}";
  // The length leaves out the literal's closing zero byte, which is not part of the RTF.
  std::unique_ptr<TDocument> scratch = LoadRtfFromMemory(reinterpret_cast<const uint8_t*>(kEmpty), sizeof kEmpty - 1);
  if (!scratch) return;
  std::string name;
  if (Pages->currentWidget() == SpecialPage) {
    const int row = std::max(0, SpecialList->currentRow());
    // FIXME: the clip holds the character the list shows; the hyphens and the
    // space are not yet run through their commands on the scratch document.
    TEditArgs args;
    args.Int1 = kSpecialSymbols[row].Display == 0x20 ? 0xA0 : kSpecialSymbols[row].Display;
    args.Text1 = "Times New Roman";
    args.Int2 = 0;
    ExecuteEdit(*scratch, eoInsertSymbol, args);
    name = std::string(kSpecialSymbols[row].Name) + ".rtf";
  } else {
    TEditArgs args;
    args.Int1 = CharMap->Selected();
    args.Text1 = CharMap->FontName;
    args.Int2 = GetLanguageCharset(CharMap->Language, false);
    ExecuteEdit(*scratch, eoInsertSymbol, args);
    // The name is made from the font, code and language, so a clip added again under the same name
    // replaces the earlier file.
    name = SymbolClipFileName(CharMap->FontName, CharMap->Selected(), CharMap->IsSymbolFont(),
                              LanguageList->currentText().toStdString());
  }
  TMemory rtf;
  if (!SaveRangeToMemory(*scratch, WholeDocumentRange(*scratch), dfRtf, rtf)) return;
  const std::string path = folder + "/" + name;
  // QSaveFile writes to a temporary file and puts it in place on commit. A failure before that
  // leaves an existing clip as it was.
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(reinterpret_cast<const char*>(rtf.Data), rtf.Size);
  if (!file.commit()) return;
  if (host_.ClipAdded) host_.ClipAdded(path);
}

// Turns the window into a chooser. The mask is kept as a pointer, so the caller's data must stay
// valid until EndPick clears it.
void TInsertSymbolForm::BeginPick(const std::string& fontName, int32_t language, const uint8_t* mask) {
  hide();
  // Saved before the move below, so that EndPick can put the window back where the user had it.
  savedBounds_ = geometry();
  setWindowFlag(Qt::WindowStaysOnTopHint, false);
  if (QScreen* s = screen()) {
    const QRect area = s->availableGeometry();
    // Centred across the screen, with its middle a third of the way down: on a 1920 by 1080 area,
    // a window of 600 by 400 goes to 660, 160.
    move(area.left() + (area.width() - width()) / 2, area.top() + area.height() / 3 - height() / 2);
  }
  // Set before SyncCombos, which hides the font and language boxes because of it.
  picking_ = true;
  CharMap->Mask = mask;
  // state_ serves as the store for the user's own font and language during the pick, so they must
  // be saved before the map gets the pick's values.
  state_.Font = CharMap->FontName;
  state_.Lang = CharMap->Language;
  CharMap->FontName = fontName;
  CharMap->Language = language;
  CharMap->UpdateFonts();
  // Tab 1 is the special symbols page. Its rows run commands and have no code to return, so it is
  // hidden during a pick.
  Pages->setTabVisible(1, false);
  Pages->setCurrentWidget(SymbolsPage);
  SyncCombos();
  UpdateStatus();
}

// picking_ is cleared before SyncCombos so that the boxes show again, and the font and language
// return from state_. The window itself is not shown again here.
void TInsertSymbolForm::EndPick() {
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setGeometry(savedBounds_);
  CharMap->Mask = nullptr;
  picking_ = false;
  CharMap->FontName = state_.Font;
  CharMap->Language = state_.Lang;
  CharMap->UpdateFonts();
  Pages->setTabVisible(1, true);
  SyncCombos();
  UpdateStatus();
}

// Blocks until the user is done and returns the chosen code, or 0 for any result other than OK.
int32_t TInsertSymbolForm::PickSymbol(const std::string& fontName, int32_t language, const uint8_t* mask) {
  BeginPick(fontName, language, mask);
  // Clears the result, so that an OK left from an earlier pick can't be taken for this one.
  SetModalResult(kModalNone);
  exec();
  // Read before EndPick, which switches the map back to the former font.
  const int32_t code = ModalResult() == kModalOK ? CharMap->Selected() : 0;
  EndPick();
  return code;
}

}  // namespace tavelmir
