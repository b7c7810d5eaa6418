/*
 * Lets the user edit one paragraph format on two tabs, working on the copy in format_. The
 * constructor builds the controls, sets their ranges and does the first fill. From then on
 * manager_ calls GetDataFromControls to read the controls into format_ and SetDataToControls to
 * show format_ again. The first-line and line spacing lists have handlers of their own, which
 * change format_ and then refresh. manager_.Active is false during a fill, and these handlers do
 * nothing then. OK, Default and Copy go on only when the edits are valid.
 */
#include "dialogs/ParFormatForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dialogs/core/DefaultTemplate.h"
#include "dialogs/core/FontFormatRules.h"
#include "dialogs/UndefinedStateMenu.h"
#include "foundation/EntryGuard.h"
#include "foundation/settings/MeasurementsManager.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/fonts-styles/TabTables.h"
#include "foundation/Units.h"
#include "foundation/ui/ValidationEdit.h"

namespace tavelmir {

namespace {

// The order matters: a list's index is stored directly as psAlignment or cast to TFirstLineChoice
// or TLineSpacingChoice. Picking "Right", for example, puts 2 into format_[psAlignment].
const char* const kAlignments[] = {"Left", "Centered", "Right", "Justified"};
const char* const kFirstLines[] = {"(none)", "Indent", "Outdent"};
const char* const kLineSpacings[] = {"Single", "1.5 lines", "Double", "At least", "Exactly", "Multiple"};

int32_t BoxValue(const QCheckBox* box) {
  switch (box->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return kMixed;
    default: return 0;
  }
}

// kMixed is a marker and not a length, so it is shown as an empty field and never as a number.
void ShowValue(TValidationEdit* edit, int32_t value) {
  if (value == kMixed)
    edit->SetEmpty(true);
  else
    edit->SetValue(value);
}

}  // namespace

// Both format and page are copied. The initialisers must set flags_ and format_ before the body
// runs, because AddBox reads them while the boxes are built.
TParFormatForm::TParFormatForm(const TParFormat& format, const TPageParams& page, uint8_t flags, int32_t helpContext)
    : format_(format), page_(page), flags_(flags) {
  setWindowTitle(tr("Paragraph Format"));
  SetHelpTopic(helpContext);
  const TMeasurementsManager& units = MeasurementsManager();
  const std::string suffix = units.GetUnitSuffix();

  auto* layout = new QVBoxLayout(this);
  Tabs = new QTabWidget(this);
  layout->addWidget(Tabs);
  auto* indents = new QWidget(Tabs);
  auto* grid = new QGridLayout(indents);
  grid->addWidget(new QLabel(tr("&Alignment:"), indents), 0, 0);
  AlignmentList = new QComboBox(indents);
  for (const char* item : kAlignments) AlignmentList->addItem(tr(item));
  grid->addWidget(AlignmentList, 0, 1);
  grid->addWidget(new QLabel(tr("&Left:"), indents), 1, 0);
  LeftEdit = new TUpDownEdit(indents);
  grid->addWidget(LeftEdit, 1, 1);
  grid->addWidget(new QLabel(tr("&Right:"), indents), 2, 0);
  RightEdit = new TUpDownEdit(indents);
  grid->addWidget(RightEdit, 2, 1);
  grid->addWidget(new QLabel(tr("&First line:"), indents), 1, 2);
  FirstLineList = new QComboBox(indents);
  for (const char* item : kFirstLines) FirstLineList->addItem(tr(item));
  grid->addWidget(FirstLineList, 1, 3);
  grid->addWidget(new QLabel(tr("a&t:"), indents), 2, 2);
  FirstLineEdit = new TUpDownEdit(indents);
  grid->addWidget(FirstLineEdit, 2, 3);
  grid->addWidget(new QLabel(tr("&Before:"), indents), 3, 0);
  BeforeEdit = new TUpDownEdit(indents);
  grid->addWidget(BeforeEdit, 3, 1);
  grid->addWidget(new QLabel(tr("Aft&er:"), indents), 4, 0);
  AfterEdit = new TUpDownEdit(indents);
  grid->addWidget(AfterEdit, 4, 1);
  grid->addWidget(new QLabel(tr("Line &spacing:"), indents), 3, 2);
  LineSpacingList = new QComboBox(indents);
  for (const char* item : kLineSpacings) LineSpacingList->addItem(tr(item));
  grid->addWidget(LineSpacingList, 3, 3);
  LineSpacingEdit = new TUpDownEdit(indents);
  grid->addWidget(LineSpacingEdit, 4, 3);
  Tabs->addTab(indents, tr("Indents && Intervals"));

  auto* breaks = new QWidget(Tabs);
  auto* column = new QVBoxLayout(breaks);
  KeepNextBox = AddBox(breaks, tr("Keep with &next paragraph"), psKeepNext);
  KeepIntactBox = AddBox(breaks, tr("Keep &intact"), psKeepTogether);
  PageBreakBox = AddBox(breaks, tr("Page &break before"), psPageBreakBefore);
  WidowBox = AddBox(breaks, tr("&Widow/Orphan control"), psWidowControl);
  NoHyphenBox = AddBox(breaks, tr("Do not &hyphenate"), psNoHyphenation);
  for (QCheckBox* box : {KeepNextBox, KeepIntactBox, PageBreakBox, WidowBox, NoHyphenBox}) column->addWidget(box);
  column->addStretch(1);
  Tabs->addTab(breaks, tr("Line and Page Breaks"));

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

  // Limits are whole numbers with two implied decimals. A twip is a twentieth of a point, so a
  // page height of 15840 twips is 792 pt and becomes 79200.
  const int32_t width = units.TwipsToUnits(page_.TextWidth);
  const int32_t height = TwipsToHundredthsPt(page_.PageHeight);
  // Left and right indents may be negative, down to a full text width. The first-line field starts
  // at 0 because its direction comes from the list. An increment of 10 is 0.10 of a unit.
  for (TUpDownEdit* edit : {LeftEdit, RightEdit, FirstLineEdit}) {
    edit->SetNrOfDigitsAfterSeparator(2);
    edit->SetTailString(suffix);
    edit->SetMin(edit == FirstLineEdit ? 0 : -width);
    edit->SetMax(width);
    edit->Increment = 10;
  }
  for (TUpDownEdit* edit : {BeforeEdit, AfterEdit}) {
    edit->SetNrOfDigitsAfterSeparator(2);
    edit->SetTailString(" pt");
    edit->SetMin(0);
    edit->SetMax(height);
    edit->Increment = 100;
  }
  LineSpacingEdit->SetNrOfDigitsAfterSeparator(2);
  // SetDataToControls switches the unit only when it differs from pointsMode_, which starts as
  // false. Without this call a format measured in lines would leave the edit without its range.
  SetLineSpacingUnit(false);
  LineSpacingEdit->SetValue(300);

  // Both first-line controls share one slot. The line spacing controls differ: the list makes both
  // spacing slots undefined, the edit just the amount.
  if (flags_ & kAllowUndefined) {
    AttachUndefinedStateMenu(this, AlignmentList, [this] { SetUndefined(psAlignment); });
    AttachUndefinedStateMenu(this, LeftEdit, [this] { SetUndefined(psLeftIndent); });
    AttachUndefinedStateMenu(this, RightEdit, [this] { SetUndefined(psRightIndent); });
    AttachUndefinedStateMenu(this, FirstLineList, [this] { SetUndefined(psFirstIndent); });
    AttachUndefinedStateMenu(this, FirstLineEdit, [this] { SetUndefined(psFirstIndent); });
    AttachUndefinedStateMenu(this, BeforeEdit, [this] { SetUndefined(psSpaceBefore); });
    AttachUndefinedStateMenu(this, AfterEdit, [this] { SetUndefined(psSpaceAfter); });
    AttachUndefinedStateMenu(this, LineSpacingList, [this] { SetUndefined(psLineMultiple); });
    AttachUndefinedStateMenu(this, LineSpacingEdit, [this] { SetUndefined(psLineSpacing); });
  }

  for (TUpDownEdit* edit : {LeftEdit, RightEdit, FirstLineEdit, BeforeEdit, AfterEdit, LineSpacingEdit}) {
    manager_.RegisterEdit(edit);
    manager_.ConnectControl(edit);
  }
  manager_.ConnectControl(AlignmentList);
  // These lists bypass manager_ because a new choice has to be applied to format_ by its own rule.
  // Qt sends activated for the user's choices and not for setCurrentIndex, so a fill does not
  // trigger them.
  connect(FirstLineList, &QComboBox::activated, this, [this] { GuardEntry([&] { FirstLineListChange(); }); });
  connect(LineSpacingList, &QComboBox::activated, this, [this] { GuardEntry([&] { LineSpacingListChange(); }); });
  connect(DefaultBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { DefaultBtnClick(); }); });
  connect(CopyBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { CopyBtnClick(); }); });
  connect(PasteBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { PasteBtnClick(); }); });
  manager_.OnSetDataToControls = [this](TDlgFormManager*) { SetDataToControls(); };
  manager_.OnGetDataFromControls = [this](QObject* sender) { GetDataFromControls(sender); };

  // A value already outside a range is shown, and refused at OK.
  for (TValidationEdit* edit : manager_.Edits) edit->SetCheckRange(false);
  SetDataToControls();
  for (TValidationEdit* edit : manager_.Edits) edit->SetCheckRange(true);
  adjustSize();
}

// Sets the range and suffix but does not convert the number, so a fitting value has to be written
// afterwards. In lines the range is 0.10 to 20.00; in points it ends at the page height.
void TParFormatForm::SetLineSpacingUnit(bool points) {
  pointsMode_ = points;
  if (points) {
    LineSpacingEdit->SetMin(10);
    LineSpacingEdit->SetMax(TwipsToHundredthsPt(page_.PageHeight));
    LineSpacingEdit->SetTailString(" pt");
  } else {
    LineSpacingEdit->SetMin(10);
    LineSpacingEdit->SetMax(2000);
    LineSpacingEdit->SetTailString("");
  }
  LineSpacingEdit->Increment = 10;
}

void TParFormatForm::SetUndefined(int slot) {
  if (slot == psLineMultiple || slot == psLineSpacing) {
    if (slot == psLineMultiple) format_[psLineSpacing] = kMixed;
    format_[slot] = kMixed;
  } else if (slot == psFirstIndent) {
    // An outdent is a negative first indent. It is folded into the left indent while its amount is
    // still known: left 720 and first -360 give left 360. A kMixed left indent is skipped, since
    // adding to it would destroy the marker.
    if (FirstLineChoiceOf(format_[psFirstIndent]) == flOutdent && format_[psLeftIndent] != kMixed)
      format_[psLeftIndent] += format_[psFirstIndent];
    format_[psFirstIndent] = kMixed;
  } else {
    format_[slot] = kMixed;
  }
  manager_.Frozen.clear();
  SetDataToControls();
}

// Shows format_ in the controls, except those that manager_ holds back, so a frozen field keeps
// its text. Active must be true again at the end, or the list handlers would ignore the user's
// next choice.
void TParFormatForm::SetDataToControls() {
  manager_.Active = false;
  const TMeasurementsManager& units = MeasurementsManager();
  const auto canRefresh = [this](const QObject* control) { return manager_.CanRefreshControl(control); };
  const auto inUnits = [&](int32_t twips) { return twips == kMixed ? kMixed : units.TwipsToUnits(twips); };
  const auto inPoints = [&](int32_t twips) { return twips == kMixed ? kMixed : TwipsToHundredthsPt(twips); };
  if (canRefresh(AlignmentList)) AlignmentList->setCurrentIndex(format_[psAlignment] == kMixed ? -1 : format_[psAlignment]);
  if (canRefresh(LeftEdit)) ShowValue(LeftEdit, inUnits(LeftEdgeOf(format_)));
  const TFirstLineChoice first = FirstLineChoiceOf(format_[psFirstIndent]);
  // A typed first-line value does not move the list's choice.
  if (canRefresh(FirstLineList) && manager_.ChangedControl != FirstLineEdit) FirstLineList->setCurrentIndex(first);
  // The amount is shown without its sign: a stored -360 appears as the same length as 360, and the
  // list tells the direction. No indent and an undefined one both leave the field empty.
  if (canRefresh(FirstLineEdit)) {
    if (first == flUndefined || first == flNone)
      FirstLineEdit->SetEmpty(true);
    else
      FirstLineEdit->SetValue(units.TwipsToUnits(std::abs(format_[psFirstIndent])));
  }
  if (canRefresh(RightEdit)) ShowValue(RightEdit, inUnits(format_[psRightIndent]));
  if (canRefresh(BeforeEdit)) ShowValue(BeforeEdit, inPoints(format_[psSpaceBefore]));
  if (canRefresh(AfterEdit)) ShowValue(AfterEdit, inPoints(format_[psSpaceAfter]));

  const TLineSpacingChoice spacing =
      LineSpacingChoiceOf(format_, static_cast<TLineSpacingChoice>(LineSpacingList->currentIndex()));
  if (canRefresh(LineSpacingList)) LineSpacingList->setCurrentIndex(spacing);
  // The unit changes before the value is written, so that the number meets the range and suffix
  // that belong to it.
  if (LineSpacingInPoints(spacing) != pointsMode_) SetLineSpacingUnit(LineSpacingInPoints(spacing));
  if (canRefresh(LineSpacingEdit)) {
    if (LineSpacingHasValue(spacing))
      LineSpacingEdit->SetValue(LineSpacingEditValue(format_, spacing));
    else
      LineSpacingEdit->SetEmpty(true);
  }
  const std::pair<QCheckBox*, int> boxSlots[] = {{KeepNextBox, psKeepNext},
                                                 {KeepIntactBox, psKeepTogether},
                                                 {PageBreakBox, psPageBreakBefore},
                                                 {WidowBox, psWidowControl},
                                                 {NoHyphenBox, psNoHyphenation}};
  for (const auto& [box, slot] : boxSlots) {
    if (!canRefresh(box)) continue;
    const int32_t value = format_[slot];
    // kMixed is tested first because it is not 0 and would otherwise show as a plain check mark.
    box->setCheckState(value == kMixed ? Qt::PartiallyChecked : value ? Qt::Checked : Qt::Unchecked);
  }
  PasteBtn->setEnabled(ParFormatClipboard().HasFormat);
  manager_.Active = true;
}

// Reads the controls into format_. An empty edit sets its slot to kMixed only if it is the sender
// and undefined values are allowed; otherwise the slot keeps its value. Invalid edits are frozen
// first, so that a refresh leaves their text for the user to correct.
void TParFormatForm::GetDataFromControls(QObject* sender) {
  manager_.FreezeInvalidEdits();
  const bool allow = flags_ & kAllowUndefined;
  const TMeasurementsManager& units = MeasurementsManager();
  if (AlignmentList->currentIndex() >= 0)
    format_[psAlignment] = AlignmentList->currentIndex();
  else if (allow)
    format_[psAlignment] = kMixed;

  const auto choice = static_cast<TFirstLineChoice>(FirstLineList->currentIndex());
  if (manager_.HasDefinedValue(FirstLineEdit))
    ReadFirstLineEdit(format_, choice, units.UnitsToTwips(FirstLineEdit->Value()));
  else if (sender == FirstLineEdit && allow && FirstLineEdit->text().isEmpty())
    format_[psFirstIndent] = kMixed;

  const auto readEdit = [&](TValidationEdit* edit, auto store) {
    if (manager_.HasDefinedValue(edit))
      store(edit->Value());
    else if (sender == edit && allow && edit->text().isEmpty())
      store(kMixed);
  };
  // The field shows the left edge, not the stored indent, so it goes back through SetLeftEdge.
  // That happens after the first-line field is read, when format_ already has the new first
  // indent.
  readEdit(LeftEdit, [&](int32_t v) {
    if (v == kMixed)
      format_[psLeftIndent] = kMixed;
    else
      SetLeftEdge(format_, units.UnitsToTwips(v));
  });
  readEdit(RightEdit, [&](int32_t v) { format_[psRightIndent] = v == kMixed ? kMixed : units.UnitsToTwips(v); });
  readEdit(BeforeEdit, [&](int32_t v) { format_[psSpaceBefore] = v == kMixed ? kMixed : HundredthsPtToTwips(v); });
  readEdit(AfterEdit, [&](int32_t v) { format_[psSpaceAfter] = v == kMixed ? kMixed : HundredthsPtToTwips(v); });
  const auto spacing = static_cast<TLineSpacingChoice>(LineSpacingList->currentIndex());
  // Spacing is read only when its own edit changed, so a change in another field does not rewrite
  // it from the number on display.
  if (manager_.HasDefinedValue(LineSpacingEdit) && sender == LineSpacingEdit) {
    // A value typed under a fixed choice makes it "Multiple" in lines.
    ReadLineSpacingEdit(format_, LineSpacingInPoints(spacing) ? spacing : lsMultiple, LineSpacingEdit->Value());
  }
  for (QCheckBox* box : {KeepNextBox, KeepIntactBox, PageBreakBox, WidowBox, NoHyphenBox})
    format_[box->property("slot").toInt()] = BoxValue(box);
}

// Passes the typed amount on to the new choice, or 0 with defined as false when there is none.
// Unfreezing the edit lets the refresh replace invalid text with the resulting amount.
void TParFormatForm::FirstLineListChange() {
  if (!manager_.Active) return;
  const bool defined = manager_.HasDefinedValue(FirstLineEdit);
  ApplyFirstLineChoice(format_, static_cast<TFirstLineChoice>(FirstLineList->currentIndex()), defined,
                       defined ? MeasurementsManager().UnitsToTwips(FirstLineEdit->Value()) : 0);
  manager_.UnfreezeControl(FirstLineEdit);
  SetDataToControls();
}

// The edit is unfrozen so that it can show the new choice's value. The list is frozen just for
// this refresh, which keeps the user's pick even if the format would lead to another item; later
// refreshes may set it again.
void TParFormatForm::LineSpacingListChange() {
  if (!manager_.Active) return;
  const auto choice = static_cast<TLineSpacingChoice>(LineSpacingList->currentIndex());
  ApplyLineSpacingChoice(format_, choice);
  manager_.UnfreezeControl(LineSpacingEdit);
  manager_.Frozen.push_back(LineSpacingList);
  SetDataToControls();
  manager_.UnfreezeControl(LineSpacingList);
}

// Validates for OK, and also when sender is not a TDlgButton; other buttons pass unchecked.
// Resetting the modal result after a refused edit keeps the dialog open.
void TParFormatForm::DlgButtonClick(QObject* sender) {
  auto* button = qobject_cast<TDlgButton*>(sender);
  if (button && button->Kind() != dbkOK) return;
  if (!manager_.ValidateEdits()) SetModalResult(kModalNone);
}

void TParFormatForm::DefaultBtnClick() {
  if (!DefaultBtn->Target() || !manager_.ValidateEdits()) return;
  const TParFormat format = format_;
  ApplyToDefaultTemplate(*DefaultBtn->Target(), kDefaultParagraphQuestion,
                         [&format](TDocument& target) { ApplyParFormatToTemplate(target, format); });
}

// Invalid edits stop the copy. The refresh at the end is what enables the Paste button.
void TParFormatForm::CopyBtnClick() {
  if (!manager_.ValidateEdits()) return;
  ParFormatClipboard().ParFormat = format_;
  ParFormatClipboard().HasFormat = true;
  SetDataToControls();
}

// The assignment overwrites the whole format, so this paragraph's style and tab table are saved
// before it and put back after. Clearing the frozen controls lets the pasted values replace
// invalid text.
void TParFormatForm::PasteBtnClick() {
  if (!ParFormatClipboard().HasFormat) return;
  const int32_t style = format_[psStyle], tabs = format_[psTabTable];
  format_ = ParFormatClipboard().ParFormat;
  format_[psStyle] = style;
  format_[psTabTable] = tabs;
  manager_.Frozen.clear();
  SetDataToControls();
}

}  // namespace tavelmir
