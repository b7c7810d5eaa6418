/*
 * Edits one character format through two tabs of controls with a live preview. format_ is the
 * single source of truth, with kMixed marking an undefined slot, and fontName_ holds the name text
 * beside the font number. A user change goes through manager_, whose callbacks read the controls
 * into format_ with GetDataFromControls and write it back with SetDataToControls, so linked
 * controls agree. Closing, copying and setting the default go through ValidateData first, because
 * a typed font name is not turned into a font number while typing.
 */
#include "dialogs/FontFormatForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dialogs/FormatItemDelegate.h"
#include "dialogs/FormatSamples.h"
#include "dialogs/core/DefaultTemplate.h"
#include "dialogs/core/FontFormatRules.h"
#include "foundation/fonts-styles/ColorManager.h"
#include "dialogs/UndefinedStateMenu.h"
#include "foundation/EntryGuard.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/Units.h"
#include "foundation/ui/ValidationEdit.h"

namespace tavelmir {

namespace {

constexpr int kSizes[] = {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// The order matters: the row chosen in these lists is cast straight to TSignedChoice.
const char* const kSignedItems[2][3] = {{"Normal", "Expanded", "Compressed"}, {"Normal", "Upper", "Lower"}};

TCheckState StateOf(const QCheckBox* box) {
  switch (box->checkState()) {
    case Qt::Checked: return csChecked;
    case Qt::PartiallyChecked: return csGrayed;
    default: return csUnchecked;
  }
}

// checkedValue lets two boxes share a slot. With csVertical at 2, superscript (1) shows unchecked
// and subscript (2) checked; kMixed greys both.
void ShowState(QCheckBox* box, int32_t slot, int32_t checkedValue) {
  if (slot == kMixed)
    box->setCheckState(Qt::PartiallyChecked);
  else
    box->setCheckState(slot == checkedValue ? Qt::Checked : Qt::Unchecked);
}

// Returns -1, which clears a combo box, for a mixed slot and for a value the list does not hold.
int IndexOfData(const QComboBox* list, int32_t value) {
  return value == kMixed ? -1 : list->findData(value);
}

// The font box's questions through the program's message boxes.
class TFontPrompts final : public TFontNamePrompts {
 public:
  void Warn(const std::string& text) override { ShowError(text); }
  bool AskOptional(int32_t number, const std::string& text) override {
    const int16_t answer = ShowOptionalMessageBox(text, mkConfirmation, number);
    // Anything but No or Cancel counts as agreement.
    return answer != mrNo && answer != mrCancel;
  }
};

}  // namespace

TFontFormatForm::TFontFormatForm(const TCharFormat& format, uint8_t flags, int32_t helpContext, std::string sample)
    : format_(format), flags_(flags), sample_(std::move(sample)) {
  setWindowTitle(tr("Font Format"));
  SetHelpTopic(helpContext);
  // A mixed font has no number to look up, so the name stays empty.
  if (format_[csFont] != kMixed) fontName_ = FontManager().GetFaceName(format_[csFont]);

  auto* layout = new QVBoxLayout(this);
  Tabs = new QTabWidget(this);
  layout->addWidget(Tabs);

  auto* fontPage = new QWidget(Tabs);
  auto* grid = new QGridLayout(fontPage);
  grid->addWidget(new QLabel(tr("&Name:"), fontPage), 0, 0);
  NameEdit = new QLineEdit(fontPage);
  grid->addWidget(NameEdit, 1, 0);
  NameList = new QListWidget(fontPage);
  for (const TFontNameItem& item : FontManager().FillFontNames(TFontListScope::FavoritesFirstThenAll))
    NameList->addItem(QString::fromStdString(item.Name));
  grid->addWidget(NameList, 2, 0, 4, 1);
  grid->addWidget(new QLabel(tr("Si&ze:"), fontPage), 0, 1);
  SizeEdit = new TValidationEdit(fontPage);
  grid->addWidget(SizeEdit, 1, 1);
  SizeList = new QListWidget(fontPage);
  for (int size : kSizes) {
    auto* item = new QListWidgetItem(QString::number(size), SizeList);
    // The slot counts half-points while the list shows points: the row "12" carries 24.
    item->setData(Qt::UserRole, size * 2);
  }
  grid->addWidget(SizeList, 2, 1, 4, 1);
  grid->addWidget(new QLabel(tr("&Font color:"), fontPage), 0, 2);
  ColorList = new QComboBox(fontPage);
  FillColourList(*ColorList);
  grid->addWidget(ColorList, 1, 2);
  grid->addWidget(new QLabel(tr("&Underline style:"), fontPage), 2, 2);
  UnderlineList = new QComboBox(fontPage);
  FillUnderlineList(*UnderlineList);
  grid->addWidget(UnderlineList, 3, 2);
  grid->addWidget(new QLabel(tr("Underline &color:"), fontPage), 4, 2);
  UnderlineColorList = new QComboBox(fontPage);
  FillColourList(*UnderlineColorList);
  grid->addWidget(UnderlineColorList, 5, 2);

  auto* effects = new QGridLayout;
  BoldBox = AddBox(fontPage, tr("&Bold"), csBold);
  ItalicBox = AddBox(fontPage, tr("&Italic"), csItalic);
  StrikeBox = AddBox(fontPage, tr("St&rikeout"), csStrike);
  DoubleStrikeBox = AddBox(fontPage, tr("Db&l. strikeout"), csDoubleStrike);
  // Superscript and subscript are given the same slot, so a format cannot hold both at once.
  SuperscriptBox = AddBox(fontPage, tr("Su&perscript"), csVertical);
  SubscriptBox = AddBox(fontPage, tr("Subscrip&t"), csVertical);
  SmallCapsBox = AddBox(fontPage, tr("&Small caps"), csSmallCaps);
  AllCapsBox = AddBox(fontPage, tr("&All caps"), csAllCaps);
  ShadowBox = AddBox(fontPage, tr("Shado&w"), csShadow);
  OutlineBox = AddBox(fontPage, tr("&Outline"), csOutline);
  EmbossBox = AddBox(fontPage, tr("&Emboss"), csEmboss);
  EngraveBox = AddBox(fontPage, tr("En&grave"), csEngrave);
  QCheckBox* boxes[] = {BoldBox,      ItalicBox,  StrikeBox, DoubleStrikeBox, SuperscriptBox, SubscriptBox,
                        SmallCapsBox, AllCapsBox, ShadowBox, OutlineBox,      EmbossBox,      EngraveBox};
  // Fills columns of four from top to bottom: box 5, subscript, lands in row 1 of column 1.
  for (int i = 0; i < 12; ++i) effects->addWidget(boxes[i], i % 4, i / 4);
  grid->addLayout(effects, 6, 0, 1, 3);
  Tabs->addTab(fontPage, tr("Font"));

  auto* spacingPage = new QWidget(Tabs);
  auto* sgrid = new QGridLayout(spacingPage);
  sgrid->addWidget(new QLabel(tr("S&cale:"), spacingPage), 0, 0);
  ScaleEdit = new TUpDownEdit(spacingPage);
  sgrid->addWidget(ScaleEdit, 0, 1);
  sgrid->addWidget(new QLabel(tr("&Spacing:"), spacingPage), 1, 0);
  SpacingList = new QComboBox(spacingPage);
  for (const char* item : kSignedItems[0]) SpacingList->addItem(tr(item));
  sgrid->addWidget(SpacingList, 1, 1);
  sgrid->addWidget(new QLabel(tr("&by"), spacingPage), 1, 2);
  SpacingEdit = new TUpDownEdit(spacingPage);
  sgrid->addWidget(SpacingEdit, 1, 3);
  sgrid->addWidget(new QLabel(tr("&Location:"), spacingPage), 2, 0);
  LocationList = new QComboBox(spacingPage);
  for (const char* item : kSignedItems[1]) LocationList->addItem(tr(item));
  sgrid->addWidget(LocationList, 2, 1);
  sgrid->addWidget(new QLabel(tr("b&y"), spacingPage), 2, 2);
  LocationEdit = new TUpDownEdit(spacingPage);
  sgrid->addWidget(LocationEdit, 2, 3);
  KerningBox = AddBox(spacingPage, tr("&Kerning:"), csKerning);
  sgrid->addWidget(KerningBox, 3, 0);
  KerningEdit = new TUpDownEdit(spacingPage);
  sgrid->addWidget(KerningEdit, 3, 1);
  sgrid->addWidget(new QLabel(tr("&points and greater"), spacingPage), 3, 2);
  sgrid->setRowStretch(4, 1);
  Tabs->addTab(spacingPage, tr("Spacing"));

  Preview = new QLabel(this);
  Preview->setFixedHeight(64);
  Preview->setMinimumWidth(360);
  Preview->setFrameShape(QFrame::Box);
  layout->addWidget(Preview);
  auto* row = new QHBoxLayout;
  DefaultBtn = new TDefaultTemplateButton(this);
  CopyBtn = new QPushButton(tr("Copy"), this);
  PasteBtn = new QPushButton(tr("Paste"), this);
  row->addWidget(DefaultBtn);
  row->addWidget(CopyBtn);
  row->addWidget(PasteBtn);
  row->addStretch(1);
  layout->addLayout(row);
  layout->addSpacing(40);  // the button row

  const TValidatedNumber size = FontSizeNumber();
  SizeEdit->SetNrOfDigitsAfterSeparator(size.Digits);
  SizeEdit->SetMin(size.Min);
  SizeEdit->SetMax(size.Max);
  // The limits are in the edit's smallest shown unit, so they depend on the digits set before
  // them. Scale has no decimals and runs from 1 to 600 percent in steps of 10.
  ScaleEdit->SetNrOfDigitsAfterSeparator(0);
  ScaleEdit->SetMin(1);
  ScaleEdit->SetMax(600);
  ScaleEdit->SetTailString("%");
  ScaleEdit->Increment = 10;
  // Two decimals make the value hundredths of a point: the limits are plus and minus 1000.00 pt
  // and a step is 0.10 pt.
  SpacingEdit->SetNrOfDigitsAfterSeparator(2);
  SpacingEdit->SetMin(-100000);
  SpacingEdit->SetMax(100000);
  SpacingEdit->SetTailString(" pt");
  SpacingEdit->Increment = 10;
  LocationEdit->SetNrOfDigitsAfterSeparator(0);
  LocationEdit->SetMin(-1000);
  LocationEdit->SetMax(1000);
  LocationEdit->SetTailString(" pt");
  LocationEdit->Increment = 1;
  // One decimal makes the value tenths of a point, so the minimum of 10 is 1.0 and a step of 10 is
  // one point.
  KerningEdit->SetNrOfDigitsAfterSeparator(1);
  KerningEdit->SetMin(10);
  KerningEdit->SetMax(10000);
  KerningEdit->Increment = 10;
  // Kerning starts from the font size: 24 half-points give 120, or 12.0 points. A mixed size gives
  // 10.0. The first SetDataToControls then shows the real slot.
  KerningEdit->SetValue(format_[csSize] == kMixed ? 100 : HalfPointsToTenthsPt(format_[csSize]));

  // Only callers that accept an undefined result get this menu. Where an edit and a list show one
  // slot, both offer it.
  if (flags_ & kAllowUndefined) {
    AttachUndefinedStateMenu(this, NameEdit, [this] { SetUndefined(csFont); });
    AttachUndefinedStateMenu(this, NameList, [this] { SetUndefined(csFont); });
    AttachUndefinedStateMenu(this, SizeEdit, [this] { SetUndefined(csSize); });
    AttachUndefinedStateMenu(this, SizeList, [this] { SetUndefined(csSize); });
    AttachUndefinedStateMenu(this, ColorList, [this] { SetUndefined(csColor); });
    AttachUndefinedStateMenu(this, UnderlineList, [this] { SetUndefined(csUnderline); });
    AttachUndefinedStateMenu(this, UnderlineColorList, [this] { SetUndefined(csUnderlineColor); });
    AttachUndefinedStateMenu(this, ScaleEdit, [this] { SetUndefined(csScale); });
    AttachUndefinedStateMenu(this, SpacingList, [this] { SetUndefined(csSpacing); });
    AttachUndefinedStateMenu(this, SpacingEdit, [this] { SetUndefined(csSpacing); });
    AttachUndefinedStateMenu(this, LocationList, [this] { SetUndefined(csOffset); });
    AttachUndefinedStateMenu(this, LocationEdit, [this] { SetUndefined(csOffset); });
    AttachUndefinedStateMenu(this, KerningEdit, [this] { SetUndefined(csKerning); });
  }

  // The casts give the list one element type, as four of these are up-down edits.
  for (TValidationEdit* edit : {SizeEdit, static_cast<TValidationEdit*>(ScaleEdit), static_cast<TValidationEdit*>(SpacingEdit),
                                static_cast<TValidationEdit*>(LocationEdit), static_cast<TValidationEdit*>(KerningEdit)}) {
    manager_.RegisterEdit(edit);
    manager_.ConnectControl(edit);
  }
  for (QComboBox* list : {ColorList, UnderlineList, UnderlineColorList, SpacingList, LocationList})
    manager_.ConnectControl(list);
  // Connected by hand because typing must set typingName_ while the change is processed;
  // SetDataToControls then leaves the list's current row alone. textEdited is not emitted by
  // setText, so a refresh cannot come back here.
  connect(NameEdit, &QLineEdit::textEdited, this, [this] {
    GuardEntry([&] {
      typingName_ = true;
      manager_.ControlChanged(NameEdit);
      typingName_ = false;
    });
  });
  // itemClicked comes from the user and not from setCurrentItem, so a refresh does not look like a
  // new choice.
  connect(NameList, &QListWidget::itemClicked, this, [this] { GuardEntry([&] { manager_.ControlChanged(NameList); }); });
  connect(SizeList, &QListWidget::itemClicked, this, [this] { GuardEntry([&] { manager_.ControlChanged(SizeList); }); });
  // A double click confirms the form. The list is passed as sender, which DlgButtonClick
  // recognises as not being a button.
  connect(NameList, &QListWidget::itemDoubleClicked, this, [this] { GuardEntry([&] { DlgButtonClick(NameList); }); });
  connect(SizeList, &QListWidget::itemDoubleClicked, this, [this] { GuardEntry([&] { DlgButtonClick(SizeList); }); });
  connect(DefaultBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { DefaultBtnClick(); }); });
  connect(CopyBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { CopyBtnClick(); }); });
  connect(PasteBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { PasteBtnClick(); }); });

  manager_.OnSetDataToControls = [this](TDlgFormManager*) { SetDataToControls(); };
  manager_.OnGetDataFromControls = [this](QObject* sender) { GetDataFromControls(sender); };
  adjustSize();
  // The first fill is called directly, since no control has changed yet.
  SetDataToControls();
}

void TFontFormatForm::SetUndefined(int slot) {
  format_[slot] = kMixed;
  // The name must go together with the number, or the edit would still show a font for an
  // undefined slot.
  if (slot == csFont) fontName_.clear();
  SetDataToControls();
}

void TFontFormatForm::SetDataToControls() {
  // Writing to the controls fires their change signals. Active stays false until the end so that
  // the manager does not take them for user input and start another round.
  manager_.Active = false;
  // Asks the manager before a control's value is overwritten, so that an edit frozen for invalid
  // text keeps what the user typed.
  const auto canRefresh = [this](const QObject* control) { return manager_.CanRefreshControl(control); };
  if (canRefresh(NameEdit)) NameEdit->setText(QString::fromStdString(fontName_));
  if (!typingName_) {
    // MatchFixedString compares whole names without regard to case, so "arial" finds "Arial". An
    // empty or unlisted name clears the selection.
    const QList<QListWidgetItem*> found = NameList->findItems(QString::fromStdString(fontName_), Qt::MatchFixedString);
    NameList->setCurrentItem(found.isEmpty() || fontName_.empty() ? nullptr : found.front());
  }
  const int32_t size = format_[csSize];
  if (canRefresh(SizeEdit)) {
    if (size == kMixed)
      SizeEdit->SetEmpty(true);
    else
      SizeEdit->SetValue(HalfPointsToTenthsPt(size));
  }
  // Cleared first because the size may have no row: 21 half-points, or 10.5 points, leaves nothing
  // selected.
  SizeList->setCurrentItem(nullptr);
  for (int i = 0; i < SizeList->count(); ++i)
    if (SizeList->item(i)->data(Qt::UserRole).toInt() == size) SizeList->setCurrentRow(i);

  if (canRefresh(ColorList)) ColorList->setCurrentIndex(IndexOfData(ColorList, format_[csColor]));
  if (canRefresh(UnderlineList)) UnderlineList->setCurrentIndex(IndexOfData(UnderlineList, format_[csUnderline]));
  if (canRefresh(UnderlineColorList))
    UnderlineColorList->setCurrentIndex(IndexOfData(UnderlineColorList, format_[csUnderlineColor]));
  // Entry 0 of the underline colours shows the current text colour as its swatch. A mixed or
  // out-of-range colour uses entry 0 of the table, which keeps the index within bounds.
  const int32_t text = format_[csColor] == kMixed ? 0 : format_[csColor];
  UnderlineColorList->setItemData(0, TextColors[text >= 0 && text < kTextColorCount ? text : 0],
                                  TFormatItemDelegate::kSwatchRole);
  // Mixed underline keeps the list enabled, since part of the text may be underlined. While
  // disabled the list is still read, so its colour is not lost.
  UnderlineColorList->setEnabled(format_[csUnderline] != 0);

  const std::pair<QCheckBox*, int> boxSlots[] = {{BoldBox, csBold},       {ItalicBox, csItalic},   {StrikeBox, csStrike},
                                              {DoubleStrikeBox, csDoubleStrike}, {SmallCapsBox, csSmallCaps},
                                              {AllCapsBox, csAllCaps}, {ShadowBox, csShadow},   {OutlineBox, csOutline},
                                              {EmbossBox, csEmboss},   {EngraveBox, csEngrave}};
  for (const auto& [box, slot] : boxSlots)
    if (canRefresh(box)) ShowState(box, format_[slot], 1);
  if (canRefresh(SuperscriptBox)) ShowState(SuperscriptBox, format_[csVertical], 1);
  if (canRefresh(SubscriptBox)) ShowState(SubscriptBox, format_[csVertical], 2);

  if (canRefresh(ScaleEdit)) {
    if (format_[csScale] == kMixed)
      ScaleEdit->SetEmpty(true);
    else
      ScaleEdit->SetValue(format_[csScale]);
  }
  // The list shows the direction and the edit the amount. Zero and mixed both leave the edit
  // empty, so the list has to tell them apart. 20 twips of spacing arrive here as 100 and read as
  // 1.00 pt.
  const auto showSigned = [&](QComboBox* list, TValidationEdit* edit, int32_t value, int32_t shown) {
    if (canRefresh(list)) list->setCurrentIndex(SignedChoiceOf(value));
    if (!canRefresh(edit)) return;
    if (value == 0 || value == kMixed)
      edit->SetEmpty(true);
    else
      edit->SetValue(shown);
  };
  // The mixed marker is no length and must not be converted; the 0 passed instead is never
  // displayed.
  showSigned(SpacingList, SpacingEdit, format_[csSpacing],
             format_[csSpacing] == kMixed ? 0 : TwipsToHundredthsPt(format_[csSpacing]));
  showSigned(LocationList, LocationEdit, format_[csOffset], format_[csOffset]);
  // One slot drives both controls: 0 unchecks the box and empties the edit, mixed greys the box
  // and empties the edit, and 24 checks it and shows 12.0.
  const int32_t kerning = format_[csKerning];
  if (canRefresh(KerningEdit)) {
    if (kerning == 0 || kerning == kMixed)
      KerningEdit->SetEmpty(true);
    else
      KerningEdit->SetValue(HalfPointsToTenthsPt(kerning));
  }
  if (canRefresh(KerningBox))
    KerningBox->setCheckState(kerning == kMixed ? Qt::PartiallyChecked : kerning ? Qt::Checked : Qt::Unchecked);
  // The format clipboard is shared beyond this form's own fields, so its state is read afresh on
  // each refresh.
  PasteBtn->setEnabled(CharFormatClipboard().HasFormat);
  PaintPreview();
  manager_.Active = true;
}

// The sender decides which control wins where several show one slot. A control with unusable text
// leaves its slot at the last good value.
void TFontFormatForm::GetDataFromControls(QObject* sender) {
  // Comes first so that the refresh after this call does not overwrite half-typed numbers.
  manager_.FreezeInvalidEdits();
  const bool allow = flags_ & kAllowUndefined;
  if (sender == NameEdit) {
    const QString typed = NameEdit->text();
    for (int i = 0; i < NameList->count() && !typed.isEmpty(); ++i) {
      const QString name = NameList->item(i)->text();
      // Compares over the shorter length: "Ar" finds the first name starting that way, and "Arial
      // N" also stops at "Arial". The list is only scrolled; nothing is selected.
      const int n = std::min(name.size(), typed.size());
      if (name.left(n).compare(typed.left(n), Qt::CaseInsensitive) == 0) {
        NameList->scrollToItem(NameList->item(i), QAbstractItemView::PositionAtTop);
        break;
      }
    }
  }
  if (sender == NameList && NameList->currentItem()) {
    fontName_ = NameList->currentItem()->text().toStdString();
    TFontManager& fonts = FontManager();
    // With no earlier font there is no character set to carry over, so a known font of that name
    // is used before a new one is registered.
    if (format_[csFont] == kMixed) {
      format_[csFont] = fonts.IndexOfFontName(fontName_);
      if (format_[csFont] < 0) format_[csFont] = fonts.RegisterFont(fontName_, kMixed, 0, false);
    } else {
      // A new name keeps the character set and pitch of the font it replaces.
      const TRegisteredFont& previous = fonts.RegisteredFonts[format_[csFont]];
      format_[csFont] = fonts.RegisterFont(fontName_, previous.Charset, previous.PitchAndFamily, false);
    }
  } else {
    // Only the text is taken over here; the font number stays that of the previous font until
    // ValidateData checks the name.
    fontName_ = NameEdit->text().toStdString();
    if (allow && fontName_.empty()) format_[csFont] = kMixed;
  }

  if (sender == SizeList && SizeList->currentItem()) {
    format_[csSize] = SizeList->currentItem()->data(Qt::UserRole).toInt();
    // The click supersedes whatever was typed, so the edit is released and the refresh can show
    // the chosen size even over invalid text.
    manager_.UnfreezeControl(SizeEdit);
  } else if (manager_.HasDefinedValue(SizeEdit) || (allow && SizeEdit->Empty())) {
    ReadFontSizeEdit(format_, SizeEdit->Empty(), SizeEdit->Value(), allow);
  } else if (allow && SizeEdit->text().isEmpty()) {
    format_[csSize] = kMixed;
  }

  // An empty choice becomes mixed only where undefined is allowed. Otherwise the slot keeps its
  // value, including a mixed one the caller passed in.
  const auto readList = [&](QComboBox* list, int slot) {
    if (list->currentIndex() >= 0)
      format_[slot] = list->currentData().toInt();
    else if (allow)
      format_[slot] = kMixed;
  };
  readList(ColorList, csColor);
  readList(UnderlineList, csUnderline);
  readList(UnderlineColorList, csUnderlineColor);

  format_[csBold] = CheckStateValue(StateOf(BoldBox));
  format_[csItalic] = CheckStateValue(StateOf(ItalicBox));
  // The two strikeouts affect each other, so a click goes through a rule that knows which one
  // changed. For other senders the boxes already agree and are simply read.
  if (sender == StrikeBox || sender == DoubleStrikeBox) {
    ApplyStrikeChange(format_, sender == StrikeBox ? csStrike : csDoubleStrike,
                      StateOf(static_cast<QCheckBox*>(sender)));
  } else {
    format_[csStrike] = CheckStateValue(StateOf(StrikeBox));
    format_[csDoubleStrike] = CheckStateValue(StateOf(DoubleStrikeBox));
  }
  // Read only on a click, because neither box alone can tell the shared slot's value.
  if (sender == SuperscriptBox || sender == SubscriptBox)
    ApplyVerticalChange(format_, sender == SubscriptBox, StateOf(static_cast<QCheckBox*>(sender)));
  if (sender == SmallCapsBox || sender == AllCapsBox)
    ApplyCapsChange(format_, sender == SmallCapsBox ? csSmallCaps : csAllCaps, StateOf(static_cast<QCheckBox*>(sender)));
  // The slot number is stored on the box as a property, so one loop serves the four effects; only
  // the clicked one is applied.
  for (QCheckBox* box : {ShadowBox, OutlineBox, EmbossBox, EngraveBox})
    if (sender == box) ApplyEffectChange(format_, box->property("slot").toInt(), StateOf(box));

  if (manager_.HasDefinedValue(ScaleEdit))
    format_[csScale] = ScaleEdit->Value();
  else if (allow && ScaleEdit->text().isEmpty())
    format_[csScale] = kMixed;

  // Spacing is read only when its own controls change. Its edit is empty for zero as well as for
  // mixed, so reading it after, say, a click on Bold would turn zero into mixed where undefined is
  // allowed.
  if (sender == SpacingList) {
    ApplySignedChoice(format_, csSpacing, static_cast<TSignedChoice>(SpacingList->currentIndex()), kFreshSpacing);
    // Choosing a direction gives a new amount, so the edit is released to show it in place of
    // invalid text.
    manager_.UnfreezeControl(SpacingEdit);
  } else if (sender == SpacingEdit) {
    // The edit's hundredths go back to twips: 1.50 pt is 150 and becomes 30.
    if (manager_.HasDefinedValue(SpacingEdit))
      format_[csSpacing] = HundredthsPtToTwips(SpacingEdit->Value());
    else if (allow && SpacingEdit->text().isEmpty())
      format_[csSpacing] = kMixed;
  }
  if (sender == LocationList) {
    ApplySignedChoice(format_, csOffset, static_cast<TSignedChoice>(LocationList->currentIndex()), kFreshLocation);
    manager_.UnfreezeControl(LocationEdit);
  } else if (sender == LocationEdit && manager_.HasDefinedValue(LocationEdit)) {
    format_[csOffset] = LocationEdit->Value();
  }
  // As with spacing, an empty edit can mean no kerning, so only kerning's own controls may change
  // the slot.
  if (sender == KerningBox) {
    ApplyKerningCheck(format_, StateOf(KerningBox));
    manager_.UnfreezeControl(KerningEdit);
  } else if (sender == KerningEdit) {
    if (manager_.HasDefinedValue(KerningEdit))
      format_[csKerning] = TenthsPtToHalfPoints(KerningEdit->Value());
    else if (allow && KerningEdit->text().isEmpty())
      format_[csKerning] = kMixed;
  }
}

// The name is checked first, and a rejected one ends the check before the number edits are looked
// at. Callers must not use the font number until this returns true.
bool TFontFormatForm::ValidateData() {
  TFontPrompts prompts;
  if (!FontManager().ValidateFontName(format_[csFont], fontName_, prompts)) return false;
  return manager_.ValidateEdits();
}

void TFontFormatForm::DlgButtonClick(QObject* sender) {
  auto* button = qobject_cast<TDlgButton*>(sender);
  // Cancel and other buttons leave without validation, so bad input cannot keep the form open.
  if (button && button->Kind() != dbkOK) return;
  if (!ValidateData()) {
    // Clearing the result keeps the form open for the user to correct the input.
    SetModalResult(kModalNone);
    return;
  }
  // A double click has no button to close the form, so the result is set and the form closed here.
  if (!button) {
    SetModalResult(kModalOK);
    CloseWithModalResult();
  }
}

void TFontFormatForm::DefaultBtnClick() {
  if (!DefaultBtn->Target() || !ValidateData()) return;
  // Validation may have settled the font, so the controls are brought in line before the format is
  // used.
  SetDataToControls();
  // The lambda refers to this local copy, which lives only until the end of this method; it must
  // run inside the call.
  const TCharFormat format = format_;
  ApplyToDefaultTemplate(*DefaultBtn->Target(), kDefaultFontQuestion,
                         [&format](TDocument& target) { ApplyCharFormatToTemplate(target, format); });
}

void TFontFormatForm::CopyBtnClick() {
  // Invalid input is not copied, so Paste receives a format that passed validation.
  if (!ValidateData()) return;
  CharFormatClipboard().Format = format_;
  // Must be set before the refresh, which enables Paste from it.
  CharFormatClipboard().HasFormat = true;
  SetDataToControls();
}

void TFontFormatForm::PasteBtnClick() {
  if (!CharFormatClipboard().HasFormat) return;
  format_ = CharFormatClipboard().Format;
  // The name is derived again from the pasted font number; keeping the old text would let the next
  // read or validation see a different font.
  fontName_ = format_[csFont] == kMixed ? std::string() : FontManager().GetFaceName(format_[csFont]);
  // The paste replaces the whole format, so edits frozen for invalid text are released to show
  // their new values.
  manager_.Frozen.clear();
  SetDataToControls();
}

void TFontFormatForm::PaintPreview() {
  // The label can still be tiny before the first layout, so the picture is at least 8 by 8 pixels.
  const QSize size = Preview->size().expandedTo(QSize(8, 8));
  // Uses the caller's text, then the font name, then a fixed word. While a name is being typed the
  // text follows it, but it is drawn in the previous font, as the number has not changed yet.
  std::string sample = sample_.empty() ? fontName_ : sample_;
  if (sample.empty()) sample = "Preview";
  preview_ = PaintFontSample(format_, sample, size);
  Preview->setPixmap(QPixmap::fromImage(preview_));
}

}  // namespace tavelmir
