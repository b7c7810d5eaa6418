/*
 * Runs the Options dialog on a private copy of the live options. The constructor builds the pages
 * and wires the controls. After that SetDataToControls shows the copy, GetDataFromControls reads
 * the controls back into it, and manager_ calls the two when a connected control changes. Controls
 * whose meaning depends on others (All symbols, autosave, colours, schemes) have handlers that
 * change the copy first and then refresh. ShowOptionsDialog moves the copy into the holder on OK,
 * and on any other ending puts back what had already been changed live.
 */
#include "dialogs/settings/OptionsEditorForm.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/EntryGuard.h"
#include "foundation/Errors.h"
#include "foundation/fonts-styles/ColorManager.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/text/TextRoutines.h"
#include "foundation/text/UiTexts.h"
#include "foundation/ui/StringListEditForm.h"
#include "foundation/ui/ValidationEdit.h"

namespace tavelmir {

namespace {

// A check box of an options page, in its grid at (row, column), spanning `columns`.
QCheckBox* AddPageCheckBox(QWidget* page, QGridLayout* grid, const char* caption, int row, int column, int columns = 1) {
  // A free function has no tr() of its own, so the translation context is given by name and
  // matches the one tr() uses inside the form.
  auto* check = new QCheckBox(QCoreApplication::translate("TOptionsEditorForm", caption), page);
  grid->addWidget(check, row, column, 1, columns);
  return check;
}

constexpr int32_t kOptionsHelpTopic = 24000;
// Row of "Other..." in ColorComboBox. "System Color" is row 0 and the text colours from 1 up
// follow it, so this number must equal kTextColorCount; change the two together.
constexpr int kOtherColorItem = 17;
// The spell-check flag of each box, in box order; the set is rebuilt from these alone.
constexpr std::array<uint16_t, 10> kSpellCheckFlagBits = {0x400, 0x800, 0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x80, 0x100};
// The colour element selected last, for the next dialog.
int rememberedElement = 0;

QString Q(const char* text) { return QString::fromUtf8(text); }

// The lowest byte is red and the third is blue: 0xFF8000 gives red 0, green 128, blue 255.
QColor ToQColor(TColorValue bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// The inverse of ToQColor; alpha is dropped, so the result fits in 24 bits and can't collide with
// the negative value that stands for the system colour.
TColorValue FromQColor(const QColor& colour) {
  return static_cast<TColorValue>(colour.red()) | static_cast<TColorValue>(colour.green()) << 8 |
         static_cast<TColorValue>(colour.blue()) << 16;
}

// A swatch one item high minus 2 pixels, framed in black.
QIcon Swatch(TColorValue bgr, int side = 14) {
  QPixmap pixmap(side, side);
  pixmap.fill(ToQColor(bgr));
  QPainter painter(&pixmap);
  painter.setPen(Qt::black);
  // With a one-pixel pen drawRect covers one pixel more than its width and height, so a side of 14
  // needs 13 to keep the right and bottom edges inside the pixmap.
  painter.drawRect(0, 0, side - 1, side - 1);
  return QIcon(pixmap);
}

}  // namespace

// The order matters here: pages first, since everything below uses their controls; then lists and
// ranges; then signals, so that filling the lists sets off no handler; and last the first
// SetDataToControls, which needs a selected colour element and the complete scheme list.
TOptionsEditorForm::TOptionsEditorForm(TOptionsHolder& holder, TOptionsDialogServices& services, int32_t page)
    : holder_(holder), services_(services), copy_(holder.Options) {
  setWindowTitle(tr("Options"));
  SetHelpTopic(kOptionsHelpTopic);
  // Favourite fonts are edited on a copy too. A null pointer means the caller offers no such list,
  // and the button is disabled further down.
  if (services_.FavoriteFonts) favorites_ = *services_.FavoriteFonts;
  auto* layout = new QVBoxLayout(this);
  Pages = new QTabWidget(this);
  layout->addWidget(Pages);
  BuildGeneralPage();
  BuildViewPage();
  BuildEditPage();
  BuildLoadSavePage();
  BuildCalculatorPage();
  BuildColorsPage();
  BuildSpellCheckPage();
  auto* bottom = new QHBoxLayout;
  SaveSettingsBtn = new QPushButton(tr("Save Settings to File..."), this);
  bottom->addWidget(SaveSettingsBtn);
  bottom->addStretch(1);
  layout->addLayout(bottom);
  layout->addSpacing(40);  // the button row
  connect(SaveSettingsBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { SaveSettingsBtnClick(); }); });

  // The scheme list: the built-in schemes, then copies of the user's.
  for (size_t i = 0; i + 1 < BuiltInColorSchemes.size(); i += 2) {
    TColorScheme scheme;
    // BuiltInColorSchemes is a flat list of pairs, with the name at an even index and the scheme's
    // text right after it.
    scheme.Name = BuiltInColorSchemes[i];
    scheme.LoadFromText(BuiltInColorSchemes[i + 1]);
    schemes_.push_back(scheme);
  }
  // User schemes must follow the built-in ones: an index below kBuiltInSchemeCount is taken as
  // built-in everywhere else. Rows of ColorSchemeComboBox match indexes in schemes_, so both have
  // to be changed together.
  for (const TColorScheme& scheme : copy_.UserSchemes) schemes_.push_back(scheme);
  for (const TColorScheme& scheme : schemes_) ColorSchemeComboBox->addItem(QString::fromStdString(scheme.Name));
  for (const char* name : SchemeElementNames) ColorElementListBox->addItem(Q(name));
  // The remembered row comes from an earlier dialog, so it is clamped to the present list.
  ColorElementListBox->setCurrentRow(std::clamp(rememberedElement, 0, ColorElementListBox->count() - 1));
  ColorComboBox->addItem(tr("System Color"));
  // Starts at 1 because row 0 is "System Color"; after that row i stands for TextColors[i], which
  // ColorToComboItem and ColorComboBoxClick rely on.
  for (int i = 1; i < kTextColorCount; ++i) ColorComboBox->addItem(Swatch(TextColors[i]), Q(TextColorNames[i]));
  ColorComboBox->addItem(tr("Other..."));

  for (TUpDownEdit* edit : {NrOfDocsToMemorizeUpDownEdit, AutoSavingTimeIntervalUpDownEdit, DigitsBeforePointUpDownEdit,
                            DigitsAfterPointUpDownEdit}) {
    // These four edits take whole numbers, stepped by one and checked against the ranges set
    // below. Registering them lets manager_ validate them before OK or a save to file.
    edit->SetNrOfDigitsAfterSeparator(0);
    edit->Increment = 1;
    edit->SetCheckRange(true);
    manager_.RegisterEdit(edit);
  }
  // Zero is a legal number of documents to remember; for autosaving, zero in the copy means that
  // it is off.
  NrOfDocsToMemorizeUpDownEdit->SetMin(0);
  NrOfDocsToMemorizeUpDownEdit->SetMax(30);
  AutoSavingTimeIntervalUpDownEdit->SetMin(0);
  AutoSavingTimeIntervalUpDownEdit->SetMax(120);
  for (TUpDownEdit* edit : {DigitsBeforePointUpDownEdit, DigitsAfterPointUpDownEdit}) {
    edit->SetMin(1);
    edit->SetMax(18);
  }
  // Every plain control reads into the copy and writes the copy back to the others.
  for (QWidget* control : findChildren<QWidget*>()) {
    // These four have handlers of their own. Through the manager, a click on All would first be
    // read back from the five separate symbol boxes, which still hold the old state, and the click
    // would be lost.
    if (control == ViewAllSymbChkBx || control == AutoSavingCheckBox || control == ColorSchemeComboBox ||
        control == ColorComboBox)
      continue;
    if (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control) ||
        dynamic_cast<TValidationEdit*>(control) != nullptr || qobject_cast<QComboBox*>(control))
      manager_.ConnectControl(control);
  }
  // A plain line edit isn't caught by the type test above, so it is wired by hand. textEdited
  // fires for typing but not for setText, so a refresh doesn't come back as an edit.
  if (UserNameEdt) connect(UserNameEdt, &QLineEdit::textEdited, this, [this] { manager_.ControlChanged(UserNameEdt); });
  manager_.OnSetDataToControls = [this](TDlgFormManager*) { SetDataToControls(); };
  manager_.OnGetDataFromControls = [this](QObject* sender) { GetDataFromControls(sender); };
  // clicked and activated report user actions, not setChecked or setCurrentIndex, so the refresh
  // at the end of these handlers doesn't call them again.
  connect(ViewAllSymbChkBx, &QCheckBox::clicked, this, [this] { GuardEntry([&] { ViewAllSymbChkBxClick(); }); });
  connect(AutoSavingCheckBox, &QCheckBox::clicked, this, [this] { GuardEntry([&] { AutoSavingCheckBoxClick(); }); });
  connect(ColorSchemeComboBox, &QComboBox::activated, this, [this] { GuardEntry([&] { ColorSchemeComboBoxChange(); }); });
  connect(ColorComboBox, &QComboBox::activated, this, [this] { GuardEntry([&] { ColorComboBoxClick(); }); });
  // currentRowChanged also fires for changes made in code, and for keyboard moves. The refresh is
  // needed because the colour box shows the colour of the selected element.
  connect(ColorElementListBox, &QListWidget::currentRowChanged, this, [this] { GuardEntry([&] { SetDataToControls(); }); });
  connect(ColorElementListBox, &QListWidget::itemDoubleClicked, this,
          [this] { GuardEntry([&] { ColorElementListBoxDblClick(); }); });
  connect(SaveColSchemeAsBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { SaveColSchemeAsBtnClick(); }); });
  connect(DelColSchemeAsBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { DelColSchemeAsBtnClick(); }); });
  connect(ApplyColorsBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { ApplyColorsBtnClick(); }); });
  connect(BrowseFolderBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { BrowseFolderBtnClick(); }); });
  connect(FavFnt, &QPushButton::clicked, this, [this] { GuardEntry([&] { FavFntBtnClick(); }); });
  const auto open = [this](QPushButton* button, std::function<void()> action) {
    // The action is captured by value, since the parameter and the local helper are gone by the
    // time the button is clicked.
    connect(button, &QPushButton::clicked, this, [action] { GuardEntry(action); });
  };
  open(OptionalMsgBtn, [this] {
    // No copy is passed here or to the address books and spell-check systems; ShowOptionsDialog
    // deals with the messages and address-book settings that such dialogs change in the live
    // options.
    if (services_.EditOptionalMessages) services_.EditOptionalMessages(this);
  });
  open(FormatsAndTemplatesBtn, [this] {
    // Works on the dialog's copy, so the templates take effect with OK and are dropped on Cancel.
    // The refresh afterwards shows whatever the nested dialog changed.
    if (services_.EditDocumentFormats) services_.EditDocumentFormats(this, copy_.General.Templates);
    SetDataToControls();
  });
  open(BackupFilesBtn, [this] {
    if (services_.EditBackups) services_.EditBackups(this, copy_.LoadSave);
    SetDataToControls();
  });
  open(AdrBkBtn, [this] {
    if (services_.EditAddressBooks) services_.EditAddressBooks(this);
  });
  open(SpellCheckSystemsBtn, [this] {
    if (services_.EditSpellCheckSystems) services_.EditSpellCheckSystems(this);
  });
  // A button without a service behind it is greyed out. The actions test the callback again before
  // they call it.
  OptionalMsgBtn->setEnabled(static_cast<bool>(services_.EditOptionalMessages));
  FormatsAndTemplatesBtn->setEnabled(static_cast<bool>(services_.EditDocumentFormats));
  BackupFilesBtn->setEnabled(static_cast<bool>(services_.EditBackups));
  AdrBkBtn->setEnabled(static_cast<bool>(services_.EditAddressBooks));
  SpellCheckSystemsBtn->setEnabled(static_cast<bool>(services_.EditSpellCheckSystems));
  FavFnt->setEnabled(services_.FavoriteFonts != nullptr);

  // A negative page means the one that was open when the dialog last closed. Clamping guards
  // against a stored or passed number beyond the last tab.
  const int32_t shown = page < 0 ? holder_.Options.Internal.OptionsPage : page;
  Pages->setCurrentIndex(std::clamp(shown, 0, Pages->count() - 1));
  // The keys start on the page tabs: Ctrl+Tab and the arrows turn the pages.
  Pages->setFocus();
  SetDataToControls();
  adjustSize();
}

// The body runs before the base class deletes the child widgets, so the list can still be asked.
// With no selection the row is -1, which is remembered as 0.
TOptionsEditorForm::~TOptionsEditorForm() { rememberedElement = std::max(0, SelectedElement()); }

void TOptionsEditorForm::BuildGeneralPage() {
  // Created without a parent; addTab at the end of the method hands the page to the tab widget,
  // which then owns it. The other page builders do the same.
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  const auto box = [&](const char* caption, int row, int column) { return AddPageCheckBox(page, grid, caption, row, column); };
  CreateNewDocAtStartUpCheckBox = box("Create a &new document at startup", 0, 0);
  NewDocsContinuousNumerationCheckBox = box("&Continuous numeration", 1, 0);
  ShowSplashChkBx = box("Sho&w splash screen at startup", 2, 0);
  FullPathsCheckBox = box("Always show &full paths", 3, 0);
  AlwaysShowTemplatesWndCheckBox = box("Always show tem&plates window", 4, 0);
  UpdateFldsChkBx = box("&Update fields on print", 5, 0);
  OfferDocPropCheckBox = box("Offer document prop&erties on saving", 6, 0);
  FavFntChkBx = box("Use M&y Favorite Fonts only", 7, 0);
  grid->addWidget(new QLabel(tr("&Remember documents:"), page), 0, 1);
  NrOfDocsToMemorizeUpDownEdit = new TUpDownEdit(page);
  grid->addWidget(NrOfDocsToMemorizeUpDownEdit, 0, 2);
  grid->addWidget(new QLabel(tr("&Measurement system:"), page), 1, 1);
  MeasurementsSystemComboBox = new QComboBox(page);
  // The item order is the stored value: 0 is centimetres and 4 is millimetres. Reordering the list
  // would change the meaning of saved settings.
  for (const char* unit : {"Centimeters", "Inches", "Points", "Picas", "Millimeters"}) MeasurementsSystemComboBox->addItem(tr(unit));
  grid->addWidget(MeasurementsSystemComboBox, 1, 2);
  grid->addWidget(new QLabel(tr("U&ser name:"), page), 2, 1);
  UserNameEdt = new QLineEdit(page);
  grid->addWidget(UserNameEdt, 2, 2);
  FavFnt = new QPushButton(tr("My Fa&vorite Fonts..."), page);
  OptionalMsgBtn = new QPushButton(tr("Option&al Messages..."), page);
  FormatsAndTemplatesBtn = new QPushButton(tr("F&ormats && Templates..."), page);
  AdrBkBtn = new QPushButton(tr("Address &Books..."), page);
  // The four buttons take rows 4 to 7 of the right column; the empty row 8 then absorbs the spare
  // height, so that the rows above stay together.
  int row = 4;
  for (QPushButton* button : {FavFnt, OptionalMsgBtn, FormatsAndTemplatesBtn, AdrBkBtn}) grid->addWidget(button, row++, 2);
  grid->setRowStretch(8, 1);
  Pages->addTab(page, tr("General"));
}

void TOptionsEditorForm::BuildViewPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  auto* window = new QGroupBox(tr("Document window:"), page);
  auto* windowLayout = new QVBoxLayout(window);
  // These boxes go into the group boxes' own layouts rather than the page grid, so AddPageCheckBox
  // doesn't fit here.
  const auto box = [](QWidget* parent, QBoxLayout* into, const char* caption) {
    auto* check = new QCheckBox(tr(caption), parent);
    into->addWidget(check);
    return check;
  };
  RulerChkBx = box(window, windowLayout, "Horizontal r&uler");
  VerRulerChkBx = box(window, windowLayout, "V&ertical ruler");
  HorScrollBarCheckBox = box(window, windowLayout, "&Horizontal scrollbar");
  VerScrollBarCheckBox = box(window, windowLayout, "&Vertical scrollbar");
  DocButtonBarCheckBox = box(window, windowLayout, "D&ocument bar");
  StatusBarCheckBox = box(window, windowLayout, "Status &bar");
  grid->addWidget(window, 0, 0, 2, 1);
  auto* pictures = new QGroupBox(tr("Picture drawing:"), page);
  auto* picturesLayout = new QVBoxLayout(pictures);
  NormalPicturePaintingTypeRadioBtn = new QRadioButton(tr("&Normal"), pictures);
  DraftPicturePaintingTypeRadioBtn = new QRadioButton(tr("Use placehol&ders"), pictures);
  picturesLayout->addWidget(NormalPicturePaintingTypeRadioBtn);
  picturesLayout->addWidget(DraftPicturePaintingTypeRadioBtn);
  grid->addWidget(pictures, 0, 1);
  auto* symbols = new QGroupBox(tr("Special symbols:"), page);
  auto* symbolsLayout = new QVBoxLayout(symbols);
  // The order gives the bits of SpecSymbTypes: tabs are bit 0 (1), spaces bit 1 (2), up to
  // bookmark delimiters at bit 4 (16).
  const char* names[] = {"&Tab characters", "&Spaces", "&Paragraph end marks", "Optional h&yphens", "Book&mark delimiters"};
  for (size_t i = 0; i < SpecialSymbolBoxes.size(); ++i) SpecialSymbolBoxes[i] = box(symbols, symbolsLayout, names[i]);
  // Kept out of SpecialSymbolBoxes because it has no bit of its own; it sums up the other five.
  ViewAllSymbChkBx = box(symbols, symbolsLayout, "&All");
  grid->addWidget(symbols, 1, 1);
  grid->addWidget(new QLabel(tr("&Field shading:"), page), 2, 0);
  FieldShadingCmbBx = new QComboBox(page);
  // The row number is stored as FldShading, so 0 is never and 2 is always.
  for (const char* item : {"Never", "When the \"Special Symbols\" mode is on", "Always"}) FieldShadingCmbBx->addItem(tr(item));
  grid->addWidget(FieldShadingCmbBx, 2, 1);
  Pages->addTab(page, tr("View"));
}

void TOptionsEditorForm::BuildEditPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  const auto box = [&](const char* caption, int row, int column) { return AddPageCheckBox(page, grid, caption, row, column); };
  ReplaceSelectionOnInputCheckBox = box("&Replace selection on input", 0, 0);
  UseTextDraggingCheckBox = box("Enable &Drag && Drop", 1, 0);
  GroupUndoCheckBox = box("&Group undo", 2, 0);
  UndoAfterSaveCheckBox = box("Undo &after save", 3, 0);
  FindWordAtCursorCheckBox = box("&Find word at cursor", 4, 0);
  SelectWholeWordsCheckBox = box("Select w&hole words automatically", 5, 0);
  StepLikeRectangularBlockCheckBox = box("&Zigzag block selection mode", 0, 1);
  WiseCutAndPasteCheckBox = box("&Smart Cut && Paste", 1, 1);
  DiscreteVerticalScrollingCheckBox = box("A&nticipatory scrolling", 2, 1);
  FormatWithoutSelectionCheckBox = box("F&ormat without selection", 3, 1);
  TreatURLsAsWordsCheckBox = box("&Treat Internet addresses as words", 4, 1);
  ClickTypeCheckBox = box("Enable &Click && Type", 5, 1);
  auto* links = new QGroupBox(tr("Default formatting for hyperlinks"), page);
  auto* linkLayout = new QHBoxLayout(links);
  linkLayout->addWidget(new QLabel(tr("Color:"), links));
  HLinkColorComboBox = new QComboBox(links);
  // Colour 0 stands for the automatic colour, so its swatch is painted with what the current
  // palette shows for it instead of TextColors[0].
  const TColorValue automatic = ColorManager().CurrentPalette->Items[0].Color;
  // Unlike the box on the Colors page, this list includes entry 0 and has no "Other..." row; the
  // row number itself is the hyperlink's colour number.
  for (int i = 0; i < kTextColorCount; ++i)
    HLinkColorComboBox->addItem(Swatch(i == 0 ? automatic : TextColors[i]), Q(TextColorNames[i]), i);
  linkLayout->addWidget(HLinkColorComboBox);
  HLinkULineChkBx = new QCheckBox(tr("&Underline"), links);
  linkLayout->addWidget(HLinkULineChkBx);
  grid->addWidget(links, 6, 0, 1, 2);
  Pages->addTab(page, tr("Edit"));
}

void TOptionsEditorForm::BuildLoadSavePage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  // Spans all three columns, so that a long caption doesn't widen the first column of the document
  // folder row.
  const auto box = [&](const char* caption, int row) { return AddPageCheckBox(page, grid, caption, row, 0, 3); };
  SuperCompactSavingCheckBox = box("Save s&upercompact RTF documents", 0);
  GetFileNameFromDocCheckBox = box("E&xtract file name from document", 1);
  SaveCaretPosCheckBox = box("Save cursor &position", 2);
  ReloadDocsCheckBox = box("Re&load open documents at startup", 3);
  // The box, the number and the words after it read as one sentence, so they share a row layout of
  // their own.
  auto* autoSave = new QHBoxLayout;
  AutoSavingCheckBox = new QCheckBox(tr("&Safeguard every"), page);
  AutoSavingTimeIntervalUpDownEdit = new TUpDownEdit(page);
  autoSave->addWidget(AutoSavingCheckBox);
  autoSave->addWidget(AutoSavingTimeIntervalUpDownEdit);
  autoSave->addWidget(new QLabel(tr("minutes (against system failure && crashes)"), page));
  autoSave->addStretch(1);
  grid->addLayout(autoSave, 4, 0, 1, 3);
  UseDocFolderCheckBox = new QCheckBox(tr("Use &Document Folder:"), page);
  DocFolderEdit = new QLineEdit(page);
  // The folder changes through Browse alone, which also keeps its closing separator in order;
  // typed text would bypass that.
  DocFolderEdit->setReadOnly(true);
  BrowseFolderBtn = new QPushButton(tr("B&rowse..."), page);
  grid->addWidget(UseDocFolderCheckBox, 5, 0);
  grid->addWidget(DocFolderEdit, 5, 1);
  grid->addWidget(BrowseFolderBtn, 5, 2);
  HLinkChkBx = box("Open &hyperlinks to supported documents in Tavelmir", 6);
  BackupFilesBtn = new QPushButton(tr("&Backup Files..."), page);
  grid->addWidget(BackupFilesBtn, 7, 0);
  grid->setRowStretch(8, 1);
  Pages->addTab(page, tr("Load / Save"));
}

void TOptionsEditorForm::BuildCalculatorPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  AllowAutodetectionCheckBox = new QCheckBox(tr("Enable auto&detection of expressions"), page);
  grid->addWidget(AllowAutodetectionCheckBox, 0, 0, 1, 2);
  auto* format = new QGroupBox(tr("Format of result"), page);
  auto* formatLayout = new QGridLayout(format);
  DigitsBeforePointUpDownEdit = new TUpDownEdit(format);
  DigitsAfterPointUpDownEdit = new TUpDownEdit(format);
  formatLayout->addWidget(DigitsBeforePointUpDownEdit, 0, 0);
  formatLayout->addWidget(new QLabel(tr("digits &before point"), format), 0, 1);
  formatLayout->addWidget(DigitsAfterPointUpDownEdit, 1, 0);
  formatLayout->addWidget(new QLabel(tr("digits &after point"), format), 1, 1);
  grid->addWidget(format, 1, 0);
  auto* after = new QGroupBox(tr("After successful calculation"), page);
  auto* afterLayout = new QVBoxLayout(after);
  SuccessfullEvaluationBeepCheckBox = new QCheckBox(tr("B&eep after successful calculation"), after);
  afterLayout->addWidget(SuccessfullEvaluationBeepCheckBox);
  // The position of each caption is the value stored in ResHandling, from 0 for the clipboard to 2
  // for replacing the expression.
  const char* captions[] = {"put result to &clipboard", "&insert result after calculated expression",
                            "&replace calculated expression with result"};
  for (size_t i = 0; i < ResultHandlingButtons.size(); ++i) {
    ResultHandlingButtons[i] = new QRadioButton(tr(captions[i]), after);
    afterLayout->addWidget(ResultHandlingButtons[i]);
  }
  grid->addWidget(after, 1, 1);
  grid->setRowStretch(2, 1);
  Pages->addTab(page, tr("RidEzedadovov"));
}

void TOptionsEditorForm::BuildColorsPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  grid->addWidget(new QLabel(tr("Color &Scheme:"), page), 0, 0);
  ColorSchemeComboBox = new QComboBox(page);
  grid->addWidget(ColorSchemeComboBox, 0, 1);
  SaveColSchemeAsBtn = new QPushButton(tr("Sa&ve As..."), page);
  DelColSchemeAsBtn = new QPushButton(tr("&Delete"), page);
  grid->addWidget(SaveColSchemeAsBtn, 0, 2);
  grid->addWidget(DelColSchemeAsBtn, 0, 3);
  grid->addWidget(new QLabel(tr("&Item:"), page), 1, 0);
  ColorElementListBox = new QListWidget(page);
  grid->addWidget(ColorElementListBox, 1, 1, 3, 1);
  grid->addWidget(new QLabel(tr("&Color:"), page), 1, 2);
  ColorComboBox = new QComboBox(page);
  grid->addWidget(ColorComboBox, 1, 3);
  SmrtClrsChkBx = new QCheckBox(tr("Opti&mize onscreen contrast of text colors"), page);
  grid->addWidget(SmrtClrsChkBx, 4, 0, 1, 3);
  ApplyColorsBtn = new QPushButton(tr("&Apply"), page);
  grid->addWidget(ApplyColorsBtn, 4, 3);
  Pages->addTab(page, tr("Colors"));
}

void TOptionsEditorForm::BuildSpellCheckPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  // Must stay in the order of kSpellCheckFlagBits, since box i is read and written with flag i.
  const char* captions[] = {"Check spelling as you &type",  "&Underline possible misspellings",
                            "Ignore &capitalized words",    "Ignore &all-caps words",
                            "Ignore words with &numbers",   "Ignore words with &mixed case",
                            "Ignore &Internet and file addresses", "Case &sensitive",
                            "Su&ggest split words",         "Report &doubled words"};
  for (size_t i = 0; i < SpellCheckBoxes.size(); ++i) {
    SpellCheckBoxes[i] = new QCheckBox(tr(captions[i]), page);
    // Boxes 0 and 1 fill rows 0 and 1; the other eight form two columns over rows 2 to 5. Box 7,
    // for example, gives (7 - 2) % 4 + 2 = row 3 in column 1, next to box 3.
    grid->addWidget(SpellCheckBoxes[i], static_cast<int>(i < 2 ? i : (i - 2) % 4 + 2), i < 6 ? 0 : 1);
  }
  auto* suggestions = new QGroupBox(tr("Suggestions"), page);
  auto* layout = new QVBoxLayout(suggestions);
  // The button's position is the stored SuggestQuality.
  const char* qualities[] = {"&Fast but less accurate", "M&oderately fast and accurate", "Slo&w but accurate"};
  for (size_t i = 0; i < SuggestionButtons.size(); ++i) {
    SuggestionButtons[i] = new QRadioButton(tr(qualities[i]), suggestions);
    layout->addWidget(SuggestionButtons[i]);
  }
  grid->addWidget(suggestions, 6, 0);
  SpellCheckSystemsBtn = new QPushButton(tr("Spellcheck S&ystems && Dictionaries ..."), page);
  grid->addWidget(SpellCheckSystemsBtn, 6, 1, Qt::AlignBottom);
  Pages->addTab(page, tr("Spellcheck"));
}

// Gives -1 when no row is selected; callers test for that before they index the colours.
int TOptionsEditorForm::SelectedElement() const { return ColorElementListBox->currentRow(); }

// Writes the whole copy to the controls and works out which of them are enabled. Handlers call it
// after changing the copy, so dependent controls follow without code of their own.
void TOptionsEditorForm::SetDataToControls() {
  const bool wasActive = manager_.Active;
  // While Active is false, the changes made below aren't taken for the user's edits. The old state
  // is restored at the end rather than set to true, so a call made while it was already off leaves
  // it off.
  manager_.Active = false;
  const TGeneralOptions& g = copy_.General;
  CreateNewDocAtStartUpCheckBox->setChecked(g.NewDocAtStartUp);
  NewDocsContinuousNumerationCheckBox->setChecked(g.NewDocsContNum);
  ShowSplashChkBx->setChecked(g.ShowSplash);
  FullPathsCheckBox->setChecked(g.FullPaths);
  AlwaysShowTemplatesWndCheckBox->setChecked(g.AlwaysShowTemplWnd);
  UpdateFldsChkBx->setChecked(g.UpdFlds);
  OfferDocPropCheckBox->setChecked(g.OfferDocProp);
  FavFntChkBx->setChecked(g.FavFonts);
  // The manager can hold back a refresh of an edit; its text then stays as the user typed it
  // instead of being replaced by the last good value.
  if (manager_.CanRefreshControl(NrOfDocsToMemorizeUpDownEdit)) NrOfDocsToMemorizeUpDownEdit->SetValue(g.DocsToKeep);
  // A stored value beyond the last unit shows as the last row.
  MeasurementsSystemComboBox->setCurrentIndex(std::min<int>(g.Measurements, 4));
  // setText moves the cursor to the end, so it is skipped when the text is already right;
  // otherwise typing in the middle of the name would throw the cursor out after each letter.
  if (manager_.CanRefreshControl(UserNameEdt) && UserNameEdt->text().toStdString() != g.UsrName)
    UserNameEdt->setText(QString::fromStdString(g.UsrName));

  const TViewOptions& v = copy_.View;
  RulerChkBx->setChecked(v.Ruler != 0);
  VerRulerChkBx->setChecked(v.VerRuler != 0);
  // Bit 0 is the horizontal bar and bit 1 the vertical one, so 3 ticks both boxes.
  HorScrollBarCheckBox->setChecked(v.ScrollBars == 1 || v.ScrollBars == 3);
  VerScrollBarCheckBox->setChecked(v.ScrollBars == 2 || v.ScrollBars == 3);
  DocButtonBarCheckBox->setChecked(v.DocBtnBar != 0);
  StatusBarCheckBox->setChecked(v.StatusBar != 0);
  // In full-screen mode these six settings can't be changed here. The boxes still show their
  // state, and reading them back returns the same values.
  const bool fullScreen = services_.FullScreen && services_.FullScreen();
  for (QCheckBox* box : {RulerChkBx, VerRulerChkBx, HorScrollBarCheckBox, VerScrollBarCheckBox, DocButtonBarCheckBox,
                         StatusBarCheckBox})
    box->setEnabled(!fullScreen);
  NormalPicturePaintingTypeRadioBtn->setChecked(v.PicDrawing == 0);
  DraftPicturePaintingTypeRadioBtn->setChecked(v.PicDrawing == 1);
  for (size_t i = 0; i < SpecialSymbolBoxes.size(); ++i) SpecialSymbolBoxes[i]->setChecked(v.SpecSymbTypes & (1u << i));
  // 31 is the five symbol bits together, so All is ticked exactly when the other five are.
  ViewAllSymbChkBx->setChecked(v.SpecSymbTypes == 31);
  FieldShadingCmbBx->setCurrentIndex(std::min<int>(v.FldShading, 2));

  const TEditOptions& e = copy_.Edit;
  ReplaceSelectionOnInputCheckBox->setChecked(e.ReplaceSel);
  UseTextDraggingCheckBox->setChecked(e.DragDrop);
  GroupUndoCheckBox->setChecked(e.GroupUndo);
  UndoAfterSaveCheckBox->setChecked(e.UndoAfterSave);
  FindWordAtCursorCheckBox->setChecked(e.FindWordAtCursor);
  SelectWholeWordsCheckBox->setChecked(e.SelWholeWords);
  StepLikeRectangularBlockCheckBox->setChecked(e.StepLikeColumns);
  WiseCutAndPasteCheckBox->setChecked(e.WiseCutPaste);
  DiscreteVerticalScrollingCheckBox->setChecked(e.DiscrVerScroll);
  FormatWithoutSelectionCheckBox->setChecked(e.FmtWithoutSel);
  TreatURLsAsWordsCheckBox->setChecked(e.TreatURLsAsWords);
  ClickTypeCheckBox->setChecked(e.ClickType);
  const int32_t linkColor = e.HyperlinkFormat[csColor];
  // A colour number outside the list selects no row. GetDataFromControls skips row -1, so such a
  // value survives until the user picks a colour.
  HLinkColorComboBox->setCurrentIndex(linkColor >= 0 && linkColor < kTextColorCount ? linkColor : -1);
  HLinkULineChkBx->setChecked(e.HyperlinkFormat[csUnderline] == 1);

  const TLoadSaveOptions& l = copy_.LoadSave;
  SuperCompactSavingCheckBox->setChecked(l.SuperCmpctSave);
  GetFileNameFromDocCheckBox->setChecked(l.GetFileNameFromDoc);
  SaveCaretPosCheckBox->setChecked(l.SaveCaretPos);
  ReloadDocsCheckBox->setChecked(l.ReloadDocs);
  AutoSavingCheckBox->setChecked(l.AutoSave != 0);
  if (manager_.CanRefreshControl(AutoSavingTimeIntervalUpDownEdit)) {
    // Zero means autosaving is off, which is shown as an empty edit, not as an interval of 0
    // minutes.
    if (l.AutoSave == 0)
      AutoSavingTimeIntervalUpDownEdit->SetEmpty(true);
    else
      AutoSavingTimeIntervalUpDownEdit->SetValue(l.AutoSave);
  }
  UseDocFolderCheckBox->setChecked(l.UseDocFolder);
  // Shown without its closing separator, but "/" stays itself.
  std::string folder = l.DocFolder;
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // For display alone: GetDataFromControls doesn't read this edit, so the copy keeps the folder
  // with its closing separator.
  DocFolderEdit->setText(QString::fromStdString(folder));
  DocFolderEdit->setToolTip(DocFolderEdit->text());
  DocFolderEdit->setEnabled(l.UseDocFolder);
  BrowseFolderBtn->setEnabled(l.UseDocFolder);
  HLinkChkBx->setChecked(l.OpenHLinksInPlace);

  const TCalculatorOptions& c = copy_.Calculator;
  AllowAutodetectionCheckBox->setChecked(c.Autodetect);
  SuccessfullEvaluationBeepCheckBox->setChecked(c.Beep);
  if (manager_.CanRefreshControl(DigitsBeforePointUpDownEdit)) DigitsBeforePointUpDownEdit->SetValue(c.DigitsBeforePoint);
  if (manager_.CanRefreshControl(DigitsAfterPointUpDownEdit)) DigitsAfterPointUpDownEdit->SetValue(c.DigitsAfterPoint);
  for (size_t i = 0; i < ResultHandlingButtons.size(); ++i) ResultHandlingButtons[i]->setChecked(c.ResHandling == i);

  // The scheme box names the first scheme with the edited colours, or none.
  const TColorScheme& edited = copy_.ColorScheme;
  // The row already selected is tried first. Two schemes may have the same colours, and without
  // this the box would jump from the user's choice to the earlier twin.
  int selected = ColorSchemeComboBox->currentIndex();
  if (selected < 0 || selected >= static_cast<int>(schemes_.size()) || !SameColors(schemes_[selected], edited)) {
    selected = -1;
    for (size_t i = 0; i < schemes_.size() && selected < 0; ++i)
      if (SameColors(schemes_[i], edited)) selected = static_cast<int>(i);
    ColorSchemeComboBox->setCurrentIndex(selected);
  }
  // The name Save As will offer. A built-in scheme gives none, as its name can't be reused. When
  // the colours match no scheme the old name stays, so a user who picks a scheme of their own and
  // alters a colour is offered that scheme's name again.
  if (selected >= 0) pendingName_ = selected < kBuiltInSchemeCount ? std::string() : schemes_[selected].Name;
  // Stays enabled for built-in schemes as well; the click then explains why they can't be deleted.
  DelColSchemeAsBtn->setEnabled(selected >= 0);
  const int element = SelectedElement();
  if (element >= 0) {
    const int32_t colour = edited.Colors[element];
    const int item = ColorToComboItem(colour);
    // "Other..." carries a swatch while the element has a colour outside the list, and loses it
    // again when a listed colour is chosen.
    ColorComboBox->setItemIcon(kOtherColorItem, item == kOtherColorItem ? Swatch(edited.GetColor(element)) : QIcon());
    // The system colour differs from element to element, so the swatch of row 0 is repainted for
    // the selected one.
    ColorComboBox->setItemIcon(0, Swatch(DefaultColorScheme().GetColor(element)));
    ColorComboBox->setCurrentIndex(item);
  }
  RepaintElements();
  SmrtClrsChkBx->setChecked(copy_.SmrtClrs);

  for (size_t i = 0; i < SpellCheckBoxes.size(); ++i)
    SpellCheckBoxes[i]->setChecked((copy_.SpellCheck.Flags & kSpellCheckFlagBits[i]) != 0);
  // Underlining depends on checking as you type, the 0x400 flag of box 0. The box is greyed out
  // but keeps its tick, so the setting isn't lost.
  SpellCheckBoxes[1]->setEnabled((copy_.SpellCheck.Flags & 0x400) != 0);
  for (size_t i = 0; i < SuggestionButtons.size(); ++i)
    SuggestionButtons[i]->setChecked(copy_.SpellCheck.SuggestQuality == i);
  manager_.Active = wasActive;
}

// Reads the controls into the copy, whichever of them changed. The document folder, the scheme
// colours and switching autosave off are left out: their handlers write them to the copy directly.
void TOptionsEditorForm::GetDataFromControls(QObject*) {
  // Comes before any reading, so that the refresh that may follow doesn't overwrite an edit with
  // an invalid number in it.
  manager_.FreezeInvalidEdits();
  TGeneralOptions& g = copy_.General;
  g.NewDocAtStartUp = CreateNewDocAtStartUpCheckBox->isChecked();
  g.NewDocsContNum = NewDocsContinuousNumerationCheckBox->isChecked();
  g.ShowSplash = ShowSplashChkBx->isChecked();
  g.FullPaths = FullPathsCheckBox->isChecked();
  g.AlwaysShowTemplWnd = AlwaysShowTemplatesWndCheckBox->isChecked();
  g.UpdFlds = UpdateFldsChkBx->isChecked();
  g.OfferDocProp = OfferDocPropCheckBox->isChecked();
  g.FavFonts = FavFntChkBx->isChecked();
  // An edit without a usable value leaves the last good number in the copy. The other numeric
  // edits below follow the same rule.
  if (manager_.HasDefinedValue(NrOfDocsToMemorizeUpDownEdit)) g.DocsToKeep = NrOfDocsToMemorizeUpDownEdit->Value();
  if (MeasurementsSystemComboBox->currentIndex() >= 0)
    g.Measurements = static_cast<uint8_t>(MeasurementsSystemComboBox->currentIndex());
  g.UsrName = UserNameEdt->text().toStdString();

  TViewOptions& v = copy_.View;
  v.Ruler = RulerChkBx->isChecked();
  v.VerRuler = VerRulerChkBx->isChecked();
  // Horizontal adds 1 and vertical adds 2, the encoding SetDataToControls takes apart.
  v.ScrollBars = static_cast<uint8_t>((HorScrollBarCheckBox->isChecked() ? 1 : 0) | (VerScrollBarCheckBox->isChecked() ? 2 : 0));
  v.DocBtnBar = DocButtonBarCheckBox->isChecked();
  v.StatusBar = StatusBarCheckBox->isChecked();
  v.PicDrawing = DraftPicturePaintingTypeRadioBtn->isChecked() ? 1 : 0;
  // Rebuilt from the five boxes, without looking at All: spaces and paragraph marks alone give 2 |
  // 4 = 6. The refresh then sets All to match.
  uint8_t symbols = 0;
  for (size_t i = 0; i < SpecialSymbolBoxes.size(); ++i)
    if (SpecialSymbolBoxes[i]->isChecked()) symbols |= static_cast<uint8_t>(1u << i);
  v.SpecSymbTypes = symbols;
  if (FieldShadingCmbBx->currentIndex() >= 0) v.FldShading = static_cast<uint8_t>(FieldShadingCmbBx->currentIndex());

  TEditOptions& e = copy_.Edit;
  e.ReplaceSel = ReplaceSelectionOnInputCheckBox->isChecked();
  e.DragDrop = UseTextDraggingCheckBox->isChecked();
  e.GroupUndo = GroupUndoCheckBox->isChecked();
  e.UndoAfterSave = UndoAfterSaveCheckBox->isChecked();
  e.FindWordAtCursor = FindWordAtCursorCheckBox->isChecked();
  e.SelWholeWords = SelectWholeWordsCheckBox->isChecked();
  e.StepLikeColumns = StepLikeRectangularBlockCheckBox->isChecked();
  e.WiseCutPaste = WiseCutAndPasteCheckBox->isChecked();
  e.DiscrVerScroll = DiscreteVerticalScrollingCheckBox->isChecked();
  e.FmtWithoutSel = FormatWithoutSelectionCheckBox->isChecked();
  e.TreatURLsAsWords = TreatURLsAsWordsCheckBox->isChecked();
  e.ClickType = ClickTypeCheckBox->isChecked();
  if (HLinkColorComboBox->currentIndex() >= 0) e.HyperlinkFormat[csColor] = HLinkColorComboBox->currentIndex();
  e.HyperlinkFormat[csUnderline] = HLinkULineChkBx->isChecked() ? 1 : 0;

  TLoadSaveOptions& l = copy_.LoadSave;
  l.SuperCmpctSave = SuperCompactSavingCheckBox->isChecked();
  l.GetFileNameFromDoc = GetFileNameFromDocCheckBox->isChecked();
  l.SaveCaretPos = SaveCaretPosCheckBox->isChecked();
  l.ReloadDocs = ReloadDocsCheckBox->isChecked();
  // With the box cleared nothing is written here; AutoSavingCheckBoxClick has already put 0 in the
  // copy.
  if (AutoSavingCheckBox->isChecked() && manager_.HasDefinedValue(AutoSavingTimeIntervalUpDownEdit))
    l.AutoSave = AutoSavingTimeIntervalUpDownEdit->Value();
  l.UseDocFolder = UseDocFolderCheckBox->isChecked();
  l.OpenHLinksInPlace = HLinkChkBx->isChecked();

  TCalculatorOptions& c = copy_.Calculator;
  c.Autodetect = AllowAutodetectionCheckBox->isChecked();
  c.Beep = SuccessfullEvaluationBeepCheckBox->isChecked();
  if (manager_.HasDefinedValue(DigitsBeforePointUpDownEdit)) c.DigitsBeforePoint = DigitsBeforePointUpDownEdit->Value();
  if (manager_.HasDefinedValue(DigitsAfterPointUpDownEdit)) c.DigitsAfterPoint = DigitsAfterPointUpDownEdit->Value();
  // If no button is checked the stored choice stays as it was.
  for (size_t i = 0; i < ResultHandlingButtons.size(); ++i)
    if (ResultHandlingButtons[i]->isChecked()) c.ResHandling = static_cast<uint8_t>(i);

  copy_.SmrtClrs = SmrtClrsChkBx->isChecked();
  // Boxes 0 and 2 alone, for example, give 0x400 | 0x1 = 0x401.
  uint16_t flags = 0;
  for (size_t i = 0; i < SpellCheckBoxes.size(); ++i)
    if (SpellCheckBoxes[i]->isChecked()) flags |= kSpellCheckFlagBits[i];
  copy_.SpellCheck.Flags = flags;
  for (size_t i = 0; i < SuggestionButtons.size(); ++i)
    if (SuggestionButtons[i]->isChecked()) copy_.SpellCheck.SuggestQuality = static_cast<uint8_t>(i);
}

void TOptionsEditorForm::ViewAllSymbChkBxClick() {
  if (!manager_.Active) return;
  // Sets or clears all five bits at once; the refresh then carries the result to the separate
  // boxes.
  copy_.View.SpecSymbTypes = ViewAllSymbChkBx->isChecked() ? 31 : 0;
  SetDataToControls();
}

void TOptionsEditorForm::AutoSavingCheckBoxClick() {
  if (!manager_.Active) return;
  // Ticking the box starts with 3 minutes. An interval used before it was cleared isn't kept,
  // because clearing writes 0 over it.
  copy_.LoadSave.AutoSave = AutoSavingCheckBox->isChecked() ? 3 : 0;
  // Released before the refresh, so an invalid number left in the edit gives way to the new
  // interval, or to an empty edit.
  manager_.UnfreezeControl(AutoSavingTimeIntervalUpDownEdit);
  SetDataToControls();
}

void TOptionsEditorForm::BrowseFolderBtnClick() {
  if (!services_.BrowseFolder) return;
  std::string folder = services_.BrowseFolder(this, copy_.LoadSave.DocFolder);
  // An empty answer means that no folder was chosen, and the old one stays.
  if (folder.empty()) return;
  // The stored folder ends with a separator; SetDataToControls takes it off for display.
  if (folder.back() != '/') folder += '/';
  copy_.LoadSave.DocFolder = folder;
  // The edit is read-only and isn't connected to the manager, so the change is reported by hand.
  // The copy must hold the new folder before this, since the refresh shows it from there.
  manager_.ControlChanged(DocFolderEdit);
}

void TOptionsEditorForm::FavFntBtnClick() {
  std::vector<std::string> all = services_.AllFontNames ? services_.AllFontNames() : std::vector<std::string>{};
  // Edits a second copy, so cancelling the list leaves favorites_ as it was. The result reaches
  // the caller's list when the Options dialog itself ends with OK.
  std::vector<std::string> list = favorites_;
  if (EditStringList(list, &all, "Favorite Fonts", {}, {}, 0, "&Favorite Fonts:")) favorites_ = list;
}

// Searches backwards, so of several schemes with one name the last is found; -1 means none. With
// builtInOnly the search starts at the last built-in scheme, and std::min keeps the start inside a
// shorter list.
int TOptionsEditorForm::FindColorScheme(const std::string& name, bool builtInOnly) const {
  int from = builtInOnly ? kBuiltInSchemeCount - 1 : static_cast<int>(schemes_.size()) - 1;
  for (int i = std::min(from, static_cast<int>(schemes_.size()) - 1); i >= 0; --i)
    if (schemes_[i].Name == name) return i;
  return -1;
}

int TOptionsEditorForm::ColorToComboItem(int32_t color) {
  // The unsigned cast turns -1 into 0xFFFFFFFF, so one comparison sends negative values and
  // everything above 24 bits to "System Color".
  if (static_cast<uint32_t>(color) > 0xFFFFFF) return 0;
  // Starts at 1, so a colour equal to TextColors[0] isn't matched through that entry; a colour
  // found in no later entry belongs to "Other...".
  for (int i = 1; i < kTextColorCount; ++i)
    if (static_cast<TColorValue>(color) == TextColors[i]) return i;
  return kOtherColorItem;
}

// Tells the user what is wrong before it returns false, so callers just stop. The name of an
// existing user scheme passes, which lets Save As overwrite it.
bool TOptionsEditorForm::CheckSchemeName(const std::string& name) {
  if (name.empty()) {
    ShowInformation("Please specify name for the color scheme.");
    return false;
  }
  for (size_t i = 0; i + 1 < BuiltInColorSchemes.size(); i += 2)
    if (name == BuiltInColorSchemes[i]) {
      ShowInformation("\"" + name + "\" is the name of a built-in color scheme of Tavelmir.||You cannot modify built-in color schemes.");
      return false;
    }
  return true;
}

void TOptionsEditorForm::ColorSchemeComboBoxChange() {
  const int index = ColorSchemeComboBox->currentIndex();
  if (!manager_.Active || index < 0 || index >= static_cast<int>(schemes_.size())) return;
  // Takes over the colours of the scheme into the edited one. Later colour changes thus don't
  // alter the entry in schemes_ until the user saves.
  copy_.ColorScheme.AssignColors(schemes_[index]);
  SetDataToControls();
}

void TOptionsEditorForm::ColorComboBoxClick() {
  const int element = SelectedElement();
  if (!manager_.Active || element < 0) return;
  const int item = ColorComboBox->currentIndex();
  // A reference into the copy: each assignment below changes the edited scheme at once.
  int32_t& colour = copy_.ColorScheme.Colors[element];
  if (item == 0) {
    colour = -1;
  } else if (item == kOtherColorItem) {
    // The dialog opens on the present colour if that is a custom one, and otherwise on black.
    int32_t chosen = ColorToComboItem(colour) == kOtherColorItem ? colour : 0;
    // ChooseColor, when set, takes the place of the Qt dialog. Both return whether a colour was
    // picked and leave it in `chosen`; on Cancel the element's colour isn't touched.
    if (ChooseColor ? ChooseColor(this, chosen) : [&] {
          const QColor picked = QColorDialog::getColor(ToQColor(static_cast<TColorValue>(chosen)), this, QString(),
                                                       QColorDialog::DontUseNativeDialog);
          if (picked.isValid()) chosen = static_cast<int32_t>(FromQColor(picked));
          return picked.isValid();
        }())
      colour = chosen;
  } else if (item > 0) {
    colour = static_cast<int32_t>(TextColors[item]);
  }
  // Needed after Cancel too: the box already stands on "Other...", and the refresh moves it back
  // to the row of the colour still in force.
  SetDataToControls();
}

void TOptionsEditorForm::ColorElementListBoxDblClick() {
  const int element = SelectedElement();
  if (element < 0) return;
  // Starts from the colour the element really shows, so an element set to the system colour opens
  // on that colour and not on black. Picking one replaces the system setting with a fixed colour.
  int32_t chosen = static_cast<int32_t>(copy_.ColorScheme.GetColor(element));
  const bool picked = ChooseColor ? ChooseColor(this, chosen) : [&] {
    const QColor colour = QColorDialog::getColor(ToQColor(static_cast<TColorValue>(chosen)), this, QString(),
                                                 QColorDialog::DontUseNativeDialog);
    if (colour.isValid()) chosen = static_cast<int32_t>(FromQColor(colour));
    return colour.isValid();
  }();
  if (picked) copy_.ColorScheme.Colors[element] = chosen;
  SetDataToControls();
}

void TOptionsEditorForm::RepaintElements() {
  // Row i of the list is colour i of the scheme. All rows are repainted, since choosing a scheme
  // can change every one of them.
  for (int i = 0; i < ColorElementListBox->count(); ++i)
    ColorElementListBox->item(i)->setIcon(Swatch(copy_.ColorScheme.GetColor(i)));
}

void TOptionsEditorForm::SaveColSchemeAsBtnClick() {
  std::string name = pendingName_;
  // Without a name to offer, the first free number is used: if "Color Scheme 1" and "Color Scheme
  // 2" exist, the proposal is "Color Scheme 3".
  for (int n = 1; name.empty(); ++n) {
    const std::string proposal = "Color Scheme " + std::to_string(n);
    if (FindColorScheme(proposal, false) < 0) name = proposal;
  }
  const auto validate = [](const std::string& text) { return CheckSchemeName(text); };
  const bool confirmed = AskSchemeName ? AskSchemeName(this, name, validate)
                                       : EditString(name, "Save Color Scheme As", [&](const std::string& text) {
                                           return validate(text);
                                         });
  // The name is checked again here because AskSchemeName merely receives the validator and may
  // return a name without having used it.
  if (!confirmed || !CheckSchemeName(name)) return;
  // CheckSchemeName has turned down the built-in names, so a match here is a user scheme and may
  // be overwritten.
  const int existing = FindColorScheme(name, false);
  if (existing < 0) {
    TColorScheme scheme;
    scheme.AssignColors(copy_.ColorScheme);
    // Set after AssignColors, so the new scheme carries the name just entered whatever the
    // assignment does.
    scheme.Name = name;
    schemes_.push_back(scheme);
    const bool wasActive = manager_.Active;
    manager_.Active = false;
    ColorSchemeComboBox->addItem(QString::fromStdString(name));
    // The new row is selected before the refresh, which keeps the current row if its colours
    // match. Otherwise an older scheme with the same colours would be shown instead of the one
    // just saved.
    ColorSchemeComboBox->setCurrentIndex(ColorSchemeComboBox->count() - 1);
    manager_.Active = wasActive;
  } else {
    schemes_[existing].AssignColors(copy_.ColorScheme);
  }
  SetDataToControls();
}

void TOptionsEditorForm::DelColSchemeAsBtnClick() {
  const int index = ColorSchemeComboBox->currentIndex();
  // Also catches -1, when no scheme is selected, so the erase below gets a valid user index.
  if (index < kBuiltInSchemeCount) {
    ShowInformation("The built-in color schemes of Tavelmir cannot be deleted.");
    return;
  }
  const bool wasActive = manager_.Active;
  manager_.Active = false;
  // Removing the current row makes the combo box select another one, hence the switched-off
  // manager. The row and the entry in schemes_ go together, before the refresh compares them.
  ColorSchemeComboBox->removeItem(index);
  manager_.Active = wasActive;
  schemes_.erase(schemes_.begin() + index);
  // The edited colours stay as they are. The box goes to a remaining scheme with the same colours,
  // or to none.
  SetDataToControls();
}

// Shows the edited colours in the program while the dialog stays open. The palette changes, but
// the holder's options don't, so ShowOptionsDialog can go back to them on Cancel.
void TOptionsEditorForm::ApplyColorsBtnClick() {
  ColorManager().SchemePalette.ApplyScheme(copy_.ColorScheme);
  // The windows repaint with the dialog's contrast setting, then the live one comes back.
  const bool saved = holder_.Options.SmrtClrs;
  holder_.Options.SmrtClrs = copy_.SmrtClrs;
  if (services_.RefreshWindows) services_.RefreshWindows();
  holder_.Options.SmrtClrs = saved;
  // Tells ShowOptionsDialog that the palette has to be put back if the dialog doesn't end with OK.
  colorsApplied_ = true;
}

void TOptionsEditorForm::SaveSettingsBtnClick() {
  // Checked before a file is asked for, so the user doesn't pick a name in vain.
  if (!manager_.ValidateEdits()) return;
  const std::string folder = holder_.Environment().ProgramDataFolder();
  // ChooseIniFile, when set, replaces the file dialog; both return an empty string when the user
  // cancels.
  const std::string file = services_.ChooseIniFile ? services_.ChooseIniFile(this, folder) : [&] {
    QFileDialog dialog(this, tr("Save Settings to File..."), QString::fromStdString(folder), tr("INI files (*.ini)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("ini");
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().first().toStdString()
               : std::string();
  }();
  if (file.empty()) return;
  // Brings the copy up to date with the controls first. The file thus gets the settings as the
  // dialog shows them, before they are confirmed with OK.
  GetDataFromControls(nullptr);
  holder_.SaveToIniFile(copy_, file);
}

void TOptionsEditorForm::DlgButtonClick(QObject* sender) {
  // Only OK needs valid numbers. Clearing the result keeps the dialog open so that the user can
  // correct the edit; Cancel goes straight on.
  if (ModalResult() == kModalOK && !manager_.ValidateEdits()) {
    SetModalResult(kModalNone);
    return;
  }
  TStandardDialogForm::DlgButtonClick(sender);
}

bool ShowOptionsDialog(TOptionsHolder& holder, TOptionsDialogServices& services, int32_t page,
                       const std::function<void(TOptionsEditorForm&)>& onShown) {
  // Brings the stored answers up to date first, so that the snapshot below and the dialog's copy
  // both start from the messages as they are now.
  if (services.CurrentOptionalMessages) holder.Options.Internal.OptionalMsgs = services.CurrentOptionalMessages();
  // The messages dialog changes the live answers at once, so they are kept here for the case that
  // Options is cancelled.
  const TSettingsBlock answers = holder.Options.Internal.OptionalMsgs;
  auto form = std::make_unique<TOptionsEditorForm>(holder, services, page);
  // Queued, so it runs from the event loop that exec() starts, when the dialog is already open.
  // Capturing by reference is fine, as exec() returns before the form goes out of scope.
  if (onShown) QMetaObject::invokeMethod(form.get(), [&] { onShown(*form); }, Qt::QueuedConnection);
  form->exec();
  const bool ok = form->ModalResult() == kModalOK;
  if (ok) {
    if (services.FavoriteFonts) *services.FavoriteFonts = form->FavoriteFontsCopy();
    // The whole copy, with the answers as the messages dialog left them live.
    TOptions copy = form->Copy();
    // The form copied the options when it was opened. Without this and the Envelopes line,
    // assigning the copy would undo what the nested dialogs changed live in the meantime.
    copy.Internal.OptionalMsgs = holder.Options.Internal.OptionalMsgs;
    // The address books' folder and last choices, as the manager left them live.
    copy.Internal.Envelopes = holder.Options.Internal.Envelopes;
    // The form's list begins with the built-in schemes; skipping them stores just the user's, and
    // the next dialog adds the built-in ones again.
    copy.UserSchemes.assign(form->Schemes().begin() + kBuiltInSchemeCount, form->Schemes().end());
    holder.Options = std::move(copy);
    // The View page's bar settings go to the set of the mode in use, preview or document, and the
    // other set keeps its own.
    TViewBars& bars = services.InPrintPreview && services.InPrintPreview() ? holder.PreviewViewBars : holder.DocViewBars;
    const TViewOptions& view = holder.Options.View;
    bars.Ruler = view.Ruler;
    bars.VerRuler = view.VerRuler;
    bars.ScrollBars = view.ScrollBars;
    bars.DocBtnBar = view.DocBtnBar;
    bars.StatusBar = view.StatusBar;
    // Comes after the options and bars are in place, because it takes its values from the holder;
    // the toolbars and symbol lists are told last.
    holder.ApplyOptions();
    if (services.OnToolbarOptionsApplied) services.OnToolbarOptionsApplied();
    if (services.RefreshSymbolLists) services.RefreshSymbolLists();
  } else {
    // The rest of the copy is simply dropped; the answers and the palette are what may have
    // changed live and must be put back.
    holder.Options.Internal.OptionalMsgs = answers;
    if (services.OptionalMessagesRestored) services.OptionalMessagesRestored(answers);
    if (form->ColorsApplied()) {
      // Apply left the edited colours in the palette, so the unchanged scheme of the holder is
      // applied again and the windows are repainted.
      ColorManager().SchemePalette.ApplyScheme(holder.Options.ColorScheme);
      if (services.RefreshWindows) services.RefreshWindows();
    }
  }
  // Saved after OK and Cancel alike, and after the copy was moved in, which would otherwise
  // overwrite it with the page from before.
  holder.Options.Internal.OptionsPage = form->Pages->currentIndex();
  return ok;
}

}  // namespace tavelmir
