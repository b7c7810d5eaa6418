/*
 * Asks how a printer handles two-sided work, through four stacked pages of two radio buttons each,
 * and turns the answers into a TTwoSidedSettings. The constructor builds the four pages at once
 * and checks their buttons from the settings passed in, so a page the user does not visit keeps
 * its earlier answer. Next and Back change the page index, and Update then brings the heading and
 * the buttons into line with it. The way forks on the first page: a duplex printer leads to the
 * binding page, another one to the input page and then the output page.
 */
#include "document/ui/TwoSidePrnOptForm.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <optional>
#include <utility>

#include "document/ui/TwoSidedPictures.h"
#include "foundation/services/MessageBox.h"

namespace tavelmir {

namespace {

constexpr char kDuplexTop[] =
    "Duplex printers allow to print double-sided documents in two ways. Please select the appropriate radio "
    "button below.";
constexpr char kMainTop[] =
    "In order to print the document pages in the correct order, Tavelmir requires the following information about "
    "your printer (please click on the appropriate radio button below).";
constexpr char kHelpText[] =
    "To determine which way your printer works, you might want to conduct this little printing test:||||1) place a "
    "sheet of paper in the input tray of your printer. Pencil a cross or any mark on the upper surface of that "
    "sheet.||2) create a new document in Tavelmir, and type a few words.||3) call the Tavelmir Print dialog up "
    "(File | Print...)||4) print the document.||||Now take a look at the resulting page.||||a) Did the document "
    "text get printed on the same side as the pencilled cross or mark? Then this printer prints on the front side "
    "of sheets from the input tray.||||b) Did the document text get printed on the blank side of the sheet (no "
    "pencilled cross or mark)? This printer prints on the reverse side of sheets from the input tray.";

using TPicture = std::optional<TTwoSidedPicture>;

// A page of two exclusive choices, each with its picture (the binding choices have none).
QWidget* ChoicePage(QWidget* parent, QRadioButton*& first, const char* firstText, TPicture firstPicture,
                    QRadioButton*& second, const char* secondText, TPicture secondPicture,
                    QPushButton** help = nullptr) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  // The buttons go back to the caller through the reference parameters, which is how the form's
  // radio members get their values while its pages are built. A '\r' in a text marks a line break
  // and becomes the '\n' that Qt breaks lines at.
  first = new QRadioButton(QString::fromUtf8(firstText).replace('\r', '\n'), page);
  second = new QRadioButton(QString::fromUtf8(secondText).replace('\r', '\n'), page);
  auto* group = new QButtonGroup(page);
  group->addButton(first);
  group->addButton(second);
  for (const auto& [radio, picture] : {std::pair{first, firstPicture}, std::pair{second, secondPicture}}) {
    auto* row = new QHBoxLayout;
    if (picture) {
      // The label is given the row's radio button, so a click on the picture counts as a click on
      // the choice beside it.
      QLabel* label = TwoSidedPictureLabel(TwoSidedPictureOverlays(*picture), radio, page);
      label->setObjectName("Picture");
      row->addWidget(label);
    }
    row->addWidget(radio, 1);
    layout->addLayout(row);
  }
  if (help) {
    *help = new QPushButton(QObject::tr("&Help..."), page);
    layout->addWidget(*help, 0, Qt::AlignLeft);
  }
  layout->addStretch();
  return page;
}

}  // namespace

TTwoSidePrnOptFrm::TTwoSidePrnOptFrm(const std::string& printer, const TTwoSidedSettings& settings, QWidget* parent)
    : TTavelmirForm(parent) {
  setWindowTitle(QString::fromStdString("Two-sided Printing Options for \"" + printer + "\""));
  auto* layout = new QVBoxLayout(this);
  TopLabel = new QLabel(this);
  TopLabel->setWordWrap(true);
  layout->addWidget(TopLabel);
  Pages = new QStackedWidget(this);
  // The pages must be added in the order of TPage: QStackedWidget numbers them 0 to 3 as they
  // come, and Next, Back and Update use the enumerators as those indexes.
  Pages->addWidget(ChoicePage(Pages, NotDuplexRadio,
                              "This is not a duplex printer, ie it cannot print on both sides of a paper sheet "
                              "automatically.\rOr this is a duplex printer but you want to print in single-sided mode.",
                              TTwoSidedPicture::NotDuplex, DuplexRadio,
                              "This is a duplex printer, ie it has full support for automatic double-sided printing "
                              "(please check in your printer's manual).",
                              TTwoSidedPicture::Duplex));
  // This page alone asks for a help button. HelpBtn gets its value here, before the connect
  // further down uses it.
  Pages->addWidget(ChoicePage(Pages, FrontRadio, "This printer prints on the front side of sheets from the input tray",
                              TTwoSidedPicture::PrintsFront, ReverseRadio,
                              "This printer prints on the reverse side of sheets from the input tray",
                              TTwoSidedPicture::PrintsReverse, &HelpBtn));
  Pages->addWidget(ChoicePage(Pages, FaceUpRadio,
                              "This printer sends sheets to the output tray with the printed side facing UP",
                              TTwoSidedPicture::DeliversFaceUp, FaceDownRadio,
                              "This printer sends sheets to the output tray with the printed side facing DOWN",
                              TTwoSidedPicture::DeliversFaceDown));
  Pages->addWidget(ChoicePage(
      Pages, BookRadio,
      "Binding or stapling can be done either along the short or long edge of pages. With Tavelmir, the choice of "
      "short or long-edge book binding is actually determined by the page orientation.",
      std::nullopt, TabletRadio,
      "You want to print tablets with the binding along the short edge of the pages. This option reverses the back "
      "side of the page so that the pages can be read calendar-style.",
      std::nullopt));
  layout->addWidget(Pages);
  auto* buttons = new QHBoxLayout;
  BackBtn = new QPushButton(tr("< &Back"), this);
  NextBtn = new QPushButton(tr("&Next >"), this);
  CancelBtn = new QPushButton(tr("Cancel"), this);
  buttons->addStretch();
  buttons->addWidget(BackBtn);
  buttons->addWidget(NextBtn);
  buttons->addWidget(CancelBtn);
  layout->addLayout(buttons);

  (settings.Duplex ? DuplexRadio : NotDuplexRadio)->setChecked(true);
  ((settings.Stacking & kStackingPrintsUpperSide) ? FrontRadio : ReverseRadio)->setChecked(true);
  ((settings.Stacking & kStackingDeliversFaceUp) ? FaceUpRadio : FaceDownRadio)->setChecked(true);
  (settings.Binding ? TabletRadio : BookRadio)->setChecked(true);

  connect(NextBtn, &QPushButton::clicked, this, &TTwoSidePrnOptFrm::Next);
  connect(BackBtn, &QPushButton::clicked, this, &TTwoSidePrnOptFrm::Back);
  connect(CancelBtn, &QPushButton::clicked, this, &TTwoSidePrnOptFrm::reject);
  connect(HelpBtn, &QPushButton::clicked, this, [] { ShowInformation(kHelpText); });
  // No page change has happened yet, so the first page's state has to be set by hand: Back
  // disabled, and the other button reading Next.
  Update();
}

// Reads the buttons of all four pages, visited or not. With a duplex printer the stacking answers
// are therefore still those the wizard was opened with. Stacking is built afresh from its two
// flags, so any other bit in the incoming value is not carried over.
TTwoSidedSettings TTwoSidePrnOptFrm::Settings() const {
  TTwoSidedSettings s;
  s.Duplex = DuplexRadio->isChecked() ? 1 : 0;
  s.Binding = TabletRadio->isChecked() ? 1 : 0;
  s.Stacking = (FrontRadio->isChecked() ? kStackingPrintsUpperSide : 0) | (FaceUpRadio->isChecked() ? kStackingDeliversFaceUp : 0);
  return s;
}

void TTwoSidePrnOptFrm::Next() {
  switch (Pages->currentIndex()) {
    // The branch is chosen at the moment of the click. A user who goes back to the first page and
    // changes the answer is led down the other path.
    case pgMain: Pages->setCurrentIndex(DuplexRadio->isChecked() ? pgDuplex : pgInput); break;
    case pgInput: Pages->setCurrentIndex(pgOutput); break;
    // The output page and the duplex page both end the wizard, each being the last of its branch.
    // Update is not called, as the page stays the same while the form closes.
    default:
      SetModalResult(kModalOK);
      accept();
      return;
  }
  Update();
}

void TTwoSidePrnOptFrm::Back() {
  // No history of visited pages is needed: the output page is reached from the input page, the
  // other two from the first. Taking 1 from the index would fail for the duplex page, since 3 - 1
  // is the output page, on the other branch.
  Pages->setCurrentIndex(Pages->currentIndex() == pgOutput ? pgInput : pgMain);
  Update();
}

void TTwoSidePrnOptFrm::Update() {
  const int page = Pages->currentIndex();
  TopLabel->setText(QString::fromUtf8(page == pgDuplex ? kDuplexTop : kMainTop));
  BackBtn->setEnabled(page != pgMain);
  // Must name the same last pages as the default case of Next; otherwise the button would read
  // Next on a page where it closes the wizard.
  NextBtn->setText(page == pgOutput || page == pgDuplex ? tr("OK") : tr("&Next >"));
}

bool ExecuteTwoSidedWizard(const std::string& printer, TTwoSidedSettings& settings) {
  TTwoSidePrnOptFrm form(printer, settings);
  // On Cancel the function leaves before the assignment, so the caller's settings keep their
  // values.
  if (form.exec() != QDialog::Accepted) return false;
  settings = form.Settings();
  return true;
}

}  // namespace tavelmir
