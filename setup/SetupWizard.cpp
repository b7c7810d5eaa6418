/*
 * Runs the installation as a dialog of ten numbered pages, from opening the payload to saving the
 * settings and the install log. GoToPage makes the page changes and first lets Arrive check the
 * page being left and do the work the next one depends on. StartInstall hands the copying to a
 * job, which Tick polls from a timer and, when it is done, follows with the move to page 7.
 * RunSetupProgram supplies the host's callbacks, runs the dialog and calls SaveInstallation after
 * it ends. The pages share settings_, log_ and page_.
 */
#include "setup/SetupWizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "foundation/FileRoutines.h"
#include "foundation/services/MessageBox.h"
#include "foundation/ui/MessageDialog.h"
#include "foundation/Errors.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "platform/SetupFiles.h"
#include "setup/SetupBackground.h"
#include "shell/startup/InstanceChannel.h"

namespace tavelmir {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Indexed by page_, so the order must be that in which Build adds the pages. The same numbers
// stand as literals in Arrive, GoToPage and Tick; a page put in between shifts them there too.
const char* const kTitles[10] = {
    "Welcome to the Tavelmir Marivane Setup",
    "License Agreement",
    "Add to the applications menu",
    "Choose Destination Folder",
    "Select Components",
    "Ready to Install",
    "Installing",
    "Associate With Document Types",
    "Create Shortcuts",
    "Installation Complete",
};

constexpr const char* kRunningMessage =
    "A copy of Tavelmir Marivane is already running on your system.\n"
    "Please close any running instance(s) of Tavelmir Marivane, then click OK in this dialog.";

// Strips spaces and tabs at both ends; text of nothing else gives an empty string. For "  /opt "
// the first kept index is 2 and the last 5, so 5 - 2 + 1 = 4 characters remain.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A submenu's name becomes a file name of the desktop's menus.
bool IsValidGroupName(const std::string& name) {
  // The limit counts UTF-8 bytes, while the edit field's 128 counts UTF-16 units: a name of 100
  // two-byte letters fits the field but makes 200 bytes and is refused.
  if (name == "." || name == ".." || name.size() > 128) return false;
  // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would otherwise compare as
  // -61 and be taken for a control character.
  for (char c : name)
    if (c == '/' || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

QLabel* Text(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  return label;
}

}  // namespace

// The settings must be loaded before Build, which fills the widgets from them. Payload and
// Registry are used through plain pointers to the very end, so their owners must outlive the
// wizard.
TSetupWizard::TSetupWizard(TSetupWizardHost host, QWidget* parent) : QDialog(parent), host_(std::move(host)) {
  setWindowTitle(kSetupTitle);
  if (host_.Registry) settings_.Load(*host_.Registry);
  // A prefix from the stored settings goes before this default.
  if (settings_.Prefix.empty()) settings_.Prefix = UserHomeFolder() + ".local";
  Build();
  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, &TSetupWizard::Tick);
  // The timer runs for the dialog's whole life; until StartInstall has made a job, Tick returns at
  // once.
  timer_->start(100);
  // Space freed elsewhere counts when the user comes back.
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive && page_ == 4) UpdateDiskSpace();
  });
  // Equal page numbers pass over Arrive and over the test for a closed dialog, which would
  // otherwise stop this call because the dialog is not visible yet.
  GoToPage(0, 0);
}

TSetupWizard::~TSetupWizard() = default;

// Creates the widgets once, with the stored choices already in the menu, folder and component
// pages. The association, shortcut and launch boxes are set later, by Arrive, when their pages
// come up.
void TSetupWizard::Build() {
  auto* layout = new QVBoxLayout(this);
  title_ = new QLabel(this);
  QFont bold = title_->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 3);
  title_->setFont(bold);
  layout->addWidget(title_);
  pages_ = new QStackedWidget(this);
  layout->addWidget(pages_, 1);
  // Appends an empty page to the stack; its index there is its page number, so the blocks below
  // must stay in page order.
  auto page = [this]() {
    auto* widget = new QWidget(pages_);
    auto* box = new QVBoxLayout(widget);
    pages_->addWidget(widget);
    return std::make_pair(widget, box);
  };
  {
    auto [w, box] = page();
    box->addWidget(Text("This program will install Tavelmir Marivane (version 1.5.3.1) on your computer.", w));
    box->addWidget(Text("Click Next to continue. Click Cancel to quit Setup.", w));
    box->addStretch();
  }
  {
    auto [w, box] = page();
    auto* label = Text("Please read the following &License Agreement:", w);
    licence_ = new QPlainTextEdit(w);
    licence_->setReadOnly(true);
    label->setBuddy(licence_);
    accept_ = new QRadioButton("I &accept all the terms of the above License Agreement", w);
    refuse_ = new QRadioButton("I do n&ot accept the terms of the above License Agreement", w);
    accept_->setChecked(true);
    box->addWidget(label);
    box->addWidget(licence_, 1);
    box->addWidget(accept_);
    box->addWidget(refuse_);
  }
  {
    auto [w, box] = page();
    groupBox_ = new QCheckBox("&Add Tavelmir to the applications menu", w);
    groupParts_ = new QWidget(w);
    auto* parts = new QVBoxLayout(groupParts_);
    auto* label = Text("Enter a na&me for the Tavelmir submenu of the applications menu.", groupParts_);
    groupEdit_ = new QLineEdit(groupParts_);
    groupEdit_->setMaxLength(128);
    label->setBuddy(groupEdit_);
    parts->addWidget(label);
    parts->addWidget(Text("All Tavelmir icons will be added to this submenu.", groupParts_));
    parts->addWidget(groupEdit_);
    box->addWidget(groupBox_);
    box->addWidget(groupParts_);
    box->addStretch();
    groupBox_->setChecked(settings_.CreateGroup);
    groupEdit_->setText(Q(settings_.Group));
    groupParts_->setVisible(settings_.CreateGroup);
    connect(groupBox_, &QCheckBox::toggled, this, [this](bool on) {
      groupParts_->setVisible(on);
      if (on) groupEdit_->setFocus();
    });
  }
  {
    auto [w, box] = page();
    auto* label = Text("Please specify the &folder where you want to install Tavelmir Marivane:", w);
    prefixEdit_ = new QLineEdit(Q(settings_.Prefix), w);
    label->setBuddy(prefixEdit_);
    auto* browse = new QPushButton("B&rowse...", w);
    connect(browse, &QPushButton::clicked, this, &TSetupWizard::ChooseFolder);
    auto* row = new QHBoxLayout;
    row->addWidget(prefixEdit_, 1);
    row->addWidget(browse);
    box->addWidget(label);
    box->addLayout(row);
    box->addWidget(Text("The program goes to its lib/tavelmir folder.", w));
    box->addStretch();
  }
  {
    auto [w, box] = page();
    auto* label = Text(
        "Uncheck boxes for the &components that you do not wish to install or upgrade (the required disk space is "
        "displayed on the right):",
        w);
    components_ = new QTreeWidget(w);
    components_->setColumnCount(2);
    components_->setHeaderHidden(true);
    components_->setRootIsDecorated(false);
    label->setBuddy(components_);
    // Bit i stands for component i. Setting bit 0 keeps the program chosen whatever the stored
    // letters say.
    const unsigned chosen = BitsOf(settings_.Components, kComponentCount) | 1u;
    for (int i = 0; i < kComponentCount; ++i) {
      auto* item = new QTreeWidgetItem(components_, {SetupComponents()[static_cast<size_t>(i)].Name, ""});
      item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
      item->setCheckState(0, chosen & (1u << i) ? Qt::Checked : Qt::Unchecked);
    }
    // The program itself is always installed.
    QTreeWidgetItem* program = components_->topLevelItem(0);
    program->setFlags(program->flags() & ~Qt::ItemIsUserCheckable);
    program->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
    components_->setCurrentItem(components_->topLevelItem(1));
    // Connected after the items are filled, so that filling them does not call the handler. Should
    // the program's box lose its tick, setting it again raises itemChanged once more, and that
    // second call goes on to the disk space.
    connect(components_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
      if (item == components_->topLevelItem(0) && item->checkState(0) != Qt::Checked) {
        item->setCheckState(0, Qt::Checked);
        return;
      }
      if (page_ == 4) UpdateDiskSpace();
    });
    required_ = new QLabel(w);
    available_ = new QLabel(w);
    auto* sizes = new QHBoxLayout;
    sizes->addWidget(new QLabel("Required disk space:", w));
    sizes->addWidget(required_);
    sizes->addStretch();
    sizes->addWidget(new QLabel("Available disk space:", w));
    sizes->addWidget(available_);
    box->addWidget(label);
    box->addWidget(components_, 1);
    box->addLayout(sizes);
  }
  {
    auto [w, box] = page();
    box->addWidget(Text("You are now ready to install Tavelmir Marivane.", w));
    box->addWidget(Text("Click Next to begin installation. Click Back if you want to review or change installation "
                        "settings.",
                        w));
    box->addStretch();
  }
  {
    auto [w, box] = page();
    box->addWidget(Text("Installing", w));
    componentName_ = new QLabel(w);
    QFont font = componentName_->font();
    font.setBold(true);
    componentName_->setFont(font);
    box->addWidget(componentName_);
    box->addWidget(Text("Please wait...", w));
    progress_ = new QProgressBar(w);
    box->addWidget(progress_);
    box->addStretch();
  }
  {
    auto [w, box] = page();
    box->addWidget(Text("Please check the document types that you want to associate with Tavelmir Marivane:", w));
    const char* names[3] = {"&Rich Text Format Documents (RTF)", "&Encrypted Documents (COD)",
                            "MS &Word Documents (DOC)"};
    for (int i = 0; i < 3; ++i) box->addWidget(assoc_[i] = new QCheckBox(names[i], w));
    box->addStretch();
  }
  {
    auto [w, box] = page();
    box->addWidget(Text("Please specify which Tavelmir shortcuts you would like to create:", w));
    box->addWidget(shortcut_[0] = new QCheckBox("Create a shortcut on the &Desktop", w));
    box->addWidget(shortcut_[1] = new QCheckBox("Create a shortcut in the &applications menu", w));
    box->addStretch();
  }
  {
    auto [w, box] = page();
    box->addWidget(Text("Tavelmir Marivane 1.5.3.1 has been installed on your computer. Click Finish to end the "
                        "setup.",
                        w));
    box->addWidget(launch_ = new QCheckBox("&Launch Tavelmir Marivane", w));
    box->addStretch();
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  back_ = new QPushButton("< &Back", this);
  next_ = new QPushButton("&Next >", this);
  cancel_ = new QPushButton("Cancel", this);
  next_->setDefault(true);
  buttons->addWidget(back_);
  buttons->addWidget(next_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  // Going back passes through Arrive as well, but its checks for pages 1 to 5 ask for the forward
  // step and so let this one through.
  connect(back_, &QPushButton::clicked, this, [this] { GoToPage(page_, page_ - 1); });
  connect(next_, &QPushButton::clicked, this, [this] {
    // Here the button reads Finish. accept() ends exec() with Accepted, which RunSetupProgram
    // turns into exit code 0.
    if (page_ == 9) {
      settings_.Launch = launch_->isChecked();
      if (settings_.Launch && host_.StartProgram) host_.StartProgram(InstallFolder() + "Tavelmir", {});
      closeWithoutAsking_ = true;
      accept();
      return;
    }
    GoToPage(page_, page_ + 1);
  });
  connect(cancel_, &QPushButton::clicked, this, &TSetupWizard::reject);
  resize(560, 420);
}

// The target folder as now typed, with a leading "~" replaced by the home folder and a separator
// at the end. "~/apps" gives the home folder plus "apps"; for "~" alone the min keeps substr at
// position 1, the end of the text, where 2 would throw.
std::string TSetupWizard::Prefix() const {
  std::string prefix = Trimmed(prefixEdit_->text().toStdString());
  if (prefix == "~" || prefix.rfind("~/", 0) == 0) prefix = UserHomeFolder() + prefix.substr(std::min<size_t>(2, prefix.size()));
  return IncludeTrailingSeparator(prefix);
}

// Worked out from the edit field at each call. Back is disabled from page 6 on, so the user cannot
// change the folder between the copying and the log.
std::string TSetupWizard::InstallFolder() const { return Prefix() + kInstallFolder; }

// One bit for each checked component, bit 0 being set in any case: components 0 and 1 together
// give 1 | 2 = 3.
unsigned TSetupWizard::ChosenComponents() const {
  unsigned bits = 1;
  for (int i = 0; i < kComponentCount; ++i)
    if (components_->topLevelItem(i)->checkState(0) == Qt::Checked) bits |= 1u << i;
  return bits;
}

// The dialog gives an empty name when cancelled, and the typed folder then stays.
void TSetupWizard::ChooseFolder() {
  const QString folder = QFileDialog::getExistingDirectory(this, "Choose Destination Folder", prefixEdit_->text());
  if (!folder.isEmpty()) prefixEdit_->setText(folder);
}

// Works out the sizes for the folder and ticks of the moment and lets Next follow from them.
// FreeSpace comes first because it can also set the cluster size that ComponentSize counts with;
// 4096 serves when the host has no such callback.
void TSetupWizard::UpdateDiskSpace() {
  int64_t freeBytes = 0, cluster = 4096;
  const bool known = host_.FreeSpace && host_.FreeSpace(Prefix(), freeBytes, cluster);
  sizes_.assign(kComponentCount, 0);
  int64_t required = 0;
  const std::vector<TPayloadEntry> none;
  const std::vector<TPayloadEntry>& entries = host_.Payload ? host_.Payload->Entries() : none;
  for (int i = 0; i < kComponentCount; ++i) {
    sizes_[static_cast<size_t>(i)] = ComponentSize(entries, SetupComponents()[static_cast<size_t>(i)], cluster);
    QTreeWidgetItem* item = components_->topLevelItem(i);
    // setText raises itemChanged, whose handler calls this method again on page 4; without the
    // blocker the two would call each other endlessly.
    const QSignalBlocker block(components_);
    item->setText(1, Q(FormatDiskSize(sizes_[static_cast<size_t>(i)])));
    if (item->checkState(0) == Qt::Checked) required += sizes_[static_cast<size_t>(i)];
  }
  required_->setText(Q(FormatDiskSize(required)));
  available_->setText(known ? Q(FormatDiskSize(freeBytes)) : QString("unknown"));
  // Unknown free space keeps Next disabled, just as too little does; space exactly equal to the
  // need is enough.
  if (page_ == 4) next_->setEnabled(known && freeBytes >= required);
}

// Does the work due between two pages and tells whether the move may go on. False leaves page_ as
// it was, either for the user to correct something or because reject() has closed the dialog.
// Conditions that name both pages run on the forward step alone.
bool TSetupWizard::Arrive(int from, int to) {
  // The empty text marks the first passage: once the licence is loaded, going back to page 0 and
  // forward again neither extracts it nor looks for a running program here.
  if (to == 1 && from == 0 && licence_->toPlainText().isEmpty()) {
    if (host_.ProgramRunning && host_.ProgramRunning()) {
      ShowMessageBox(kRunningMessage, mkInformation, kMsgOK);
      return false;
    }
    const TPayloadEntry* entry = host_.Payload ? host_.Payload->Find(kLicenseName) : nullptr;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // An empty string means success. No payload, no licence entry or no temporary folder each
    // count as a problem, which ends the setup without a question, so later pages can rely on
    // host_.Payload being there.
    const std::string problem = entry && !host_.TempFolder.empty()
                                    ? ExtractPayloadEntry(*host_.Payload, *entry, host_.TempFolder, "License.txt")
                                    : std::string("no licence");
    QApplication::restoreOverrideCursor();
    if (!problem.empty()) {
      closeWithoutAsking_ = true;
      reject();
      return false;
    }
    std::ifstream in(host_.TempFolder + "License.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    licence_->setPlainText(Q(text.str()));
    std::remove((host_.TempFolder + "License.txt").c_str());
  }
  if (to == 2 && from == 1 && refuse_->isChecked()) {
    // Without the licence there is nothing to install: quit, or think again on the licence page.
    if (ShowMessageBox("You have chosen not to accept the License Agreement. Setup cannot install Tavelmir Marivane "
                       "without your acceptance.\n\nDo you want to quit Setup?",
                       mkConfirmation, kMsgYesNo) == mrYes) {
      closeWithoutAsking_ = true;
      reject();
    }
    // Reached after either answer: Yes has already closed the dialog, and No stays on the licence
    // page.
    return false;
  }
  // An unchecked box leaves the name unchecked and settings_.Group as it was. A good name is
  // stored trimmed, and HandOver later takes it from there.
  if (to == 3 && from == 2 && groupBox_->isChecked()) {
    const std::string group = Trimmed(groupEdit_->text().toStdString());
    if (group.empty()) {
      ShowMessageBox("Please specify a name for the folder,\nor uncheck the \"Add Tavelmir to the applications menu\" box.",
                     mkWarning, kMsgOK);
      groupEdit_->setFocus();
      return false;
    }
    if (!IsValidGroupName(group)) {
      ShowMessageBox("The Folder name entry contains invalid characters. Please choose another folder name.", mkWarning,
                     kMsgOK);
      groupEdit_->setFocus();
      return false;
    }
    settings_.Group = group;
  }
  // Asked again because the program may have been started since page 1. It must come before
  // StartInstall, which at once makes folders and begins to copy.
  if (to == 6) {
    if (host_.ProgramRunning && host_.ProgramRunning()) {
      ShowMessageBox(kRunningMessage, mkInformation, kMsgOK);
      return false;
    }
    StartInstall();
  }
  // Tick sets no progress once the job is done, so the bar may still show the value of an earlier
  // poll; it is filled here.
  if (to == 7) {
    progress_->setValue(progress_->maximum());
    const unsigned types = BitsOf(settings_.Extensions, 3);
    for (int i = 0; i < 3; ++i) assoc_[i]->setChecked(types & (1u << i));
  }
  // HandOver reads the boxes of page 7 and must run before CreateShortcuts, which relies on the
  // CreateGroup value it stores.
  if (to == 8 && from == 7) {
    HandOver();
    const unsigned shortcuts = BitsOf(settings_.Shortcuts, 2);
    for (int i = 0; i < 2; ++i) shortcut_[i]->setChecked(shortcuts & (1u << i));
  }
  if (to == 9 && from == 8) {
    CreateShortcuts();
    launch_->setChecked(settings_.Launch);
  }
  return true;
}

// Shows page to if Arrive allows it; numbers outside 0 to 9 are ignored. Buttons, title and focus
// follow page_, so it is set before them.
void TSetupWizard::GoToPage(int from, int to) {
  if (to < 0 || to > 9) return;
  if (to != from && !Arrive(from, to)) return;
  // A dialog not yet closed can have the result Rejected too, as that is the starting value 0;
  // together with being hidden it means the dialog was closed meanwhile.
  if (result() == QDialog::Rejected && !isVisible() && from != to) return;
  page_ = to;
  back_->setVisible(page_ != 0);
  back_->setEnabled(page_ < 6);
  // On page 6 there is nothing to click: Tick leaves it when the job ends. For page 4
  // UpdateDiskSpace decides anew below, so its call must stay after this line.
  next_->setEnabled(page_ != 6);
  next_->setText(page_ == 9 ? "&Finish" : "&Next >");
  cancel_->setEnabled(page_ != 9);
  title_->setText(kTitles[page_]);
  pages_->setCurrentIndex(page_);
  if (page_ == 4) UpdateDiskSpace();
  QWidget* focus = page_ == 1 ? static_cast<QWidget*>(licence_)
                   : page_ == 2 ? static_cast<QWidget*>(groupEdit_)
                   : page_ == 3 ? static_cast<QWidget*>(prefixEdit_)
                   : page_ == 4 ? static_cast<QWidget*>(components_)
                   : page_ == 7 ? static_cast<QWidget*>(assoc_[0])
                                : static_cast<QWidget*>(next_);
  focus->setFocus();
}

// Makes the folders, plans the copying and starts the job. Arrive calls it on the way to page 6,
// when the licence step has already shown that there is a payload.
void TSetupWizard::StartInstall() {
  const std::string prefix = Prefix();
  // The prefix and its missing parents, parents first, go into the log.
  std::vector<std::string> missing;
  // The prefix ends with a separator, so the first parent_path just drops it. For "/opt/a/b/" with
  // "/opt" present, "/opt/a/b" and then "/opt/a" are put in front, and the list reads "/opt/a",
  // "/opt/a/b", the order in which they can be made.
  for (std::filesystem::path p = std::filesystem::path(prefix).parent_path(); !p.empty() && p != p.root_path();
       p = p.parent_path()) {
    std::error_code error;
    // symlink_status does not follow links, so a link counts as present even when its target is
    // missing.
    if (std::filesystem::exists(std::filesystem::symlink_status(p, error))) break;
    missing.insert(missing.begin(), p.string());
  }
  // Read before the first entry is added; SaveInstallation writes the log back to the same path.
  log_.Load(InstallFolder() + kInstallLogName);
  for (const std::string& folder : missing)
    if (FileSystem().MakeFolderIfMissing(folder, 0755)) log_.Add("Made Dir: " + IncludeTrailingSeparator(folder));
  // From here on files may have changed, so SaveInstallation records the installation even if the
  // user quits midway.
  started_ = true;
  const unsigned chosen = ChosenComponents();
  settings_.Components = LettersOf(chosen, kComponentCount);
  auto plan = PlanInstall(host_.Payload->Entries(), static_cast<uint8_t>(chosen), TargetDatesIn(prefix));
  // Must look at the plan before it is moved into the job below. The result waits for HandOver,
  // which passes it to the installed program.
  spellSystems_ = PlannedSpellCheckSystems(plan, prefix);
  // Component 1 has bit 2; the flag goes to InstallProgramGroup along with the menu's name.
  helpInstalled_ = (chosen & 2) != 0;
  job_ = std::make_unique<TInstallJob>(*host_.Payload, prefix, std::move(plan), log_);
  progress_->setRange(0, 1000);
  progress_->setValue(0);
  job_->Start();
}

// Takes the job's state over into the dialog on each timer tick: it shows progress, answers a
// failed write, or closes the job. The widgets are touched here and not by the job.
void TSetupWizard::Tick() {
  if (!job_) return;
  TInstallChannel& channel = job_->Channel();
  switch (channel.State()) {
    case TWorkerState::Running: {
      const int64_t total = job_->TotalBytes();
      // Thousandths, to match the range of 0 to 1000: 3 MB of 12 MB give 3 * 1000 / 12 = 250.
      // Multiplying first keeps the whole-number division from yielding 0, and an empty plan shows
      // 0 without dividing.
      progress_->setValue(total > 0 ? static_cast<int>(channel.Done() * 1000 / total) : 0);
      const int component = job_->ComponentAt(channel.Done());
      // The label is set when the component changes, not on each tick; a negative component leaves
      // the last name standing.
      if (component != shownComponent_ && component >= 0) {
        shownComponent_ = component;
        componentName_->setText(Q(QuoteDialogText(SetupComponents()[static_cast<size_t>(component)].Name)));
      }
      break;
    }
    case TWorkerState::Asking:
      if (const std::optional<TWriteQuestion> question = channel.PendingQuestion()) {
        const int16_t answer =
            ShowMessageBox(WriteFailureMessage(question->Target), mkError,
                           MsgButtonBit(mbAbort) | MsgButtonBit(mbRetry) | MsgButtonBit(mbIgnore));
        // Whatever is neither Retry nor Ignore counts as Abort, so that the job gets one of three
        // answers.
        channel.Answer(answer == mrRetry || answer == mrIgnore ? answer : static_cast<int16_t>(mrAbort));
      }
      break;
    case TWorkerState::Done:
      job_->Join();
      // The timer goes on running, so the state is put to Idle; left at Done, it would bring the
      // next tick back into this case.
      channel.SetState(TWorkerState::Idle);
      if (page_ == 6) {
        page_ = 6;
        GoToPage(6, 7);
      }
      break;
    // The failed job ends the setup without the question whether to quit, since there is no
    // installation left to go on with.
    case TWorkerState::Failed:
      job_->Join();
      channel.SetState(TWorkerState::Idle);
      closeWithoutAsking_ = true;
      reject();
      break;
    default:
      break;
  }
}

// True for Abort alone; another way out of the box counts as going on.
bool TSetupWizard::AskToQuit() {
  return ShowMessageBox(
             "Setup is not complete. If you quit this setup program now,\nTavelmir will not be correctly installed.\n\n"
             "You may relaunch the setup program at a later time\nto complete the installation of Tavelmir.\n\n"
             "To continue installing, click No.\nTo quit this setup program, click Abort.",
             mkConfirmation, MsgButtonBit(mbNo) | MsgButtonBit(mbAbort)) == mrAbort;
}

// The one way out for Cancel, Escape, the window's close button and the failures above.
// closeWithoutAsking_ is set beforehand where the question would be pointless.
void TSetupWizard::reject() {
  if (!closeWithoutAsking_) {
    // The install goes on while the question waits: a No loses nothing.
    if (!AskToQuit()) return;
    closeWithoutAsking_ = true;
  }
  // job_ is kept after the copying has ended, so quitting on a later page calls Abort and Join on
  // a job that Tick has already joined.
  if (job_) {
    job_->Channel().Abort();  // after the file in progress
    job_->Join();
  }
  QDialog::reject();
}

// The event is refused first because reject() hides the dialog itself, or leaves it open when the
// user answers No.
void TSetupWizard::closeEvent(QCloseEvent* event) {
  event->ignore();
  reject();
}

void TSetupWizard::LogMade(const std::vector<std::string>& files) {
  for (const std::string& file : files) log_.Add("Shell Link: " + file);
}

// Stores the document types, starts the installed program with them and the spell-check systems,
// then builds the submenu. With no arguments there is nothing to hand over, and the program is not
// started. The files made go into the log.
void TSetupWizard::HandOver() {
  unsigned types = 0;
  for (int i = 0; i < 3; ++i)
    if (assoc_[i]->isChecked()) types |= 1u << i;
  settings_.Extensions = LettersOf(types, 3);
  const std::vector<std::string> args =
      HandOverArguments(static_cast<uint8_t>(types), spellSystems_, host_.UserLanguage);
  if (!args.empty() && host_.StartProgram) host_.StartProgram(InstallFolder() + "Tavelmir", args);
  settings_.CreateGroup = groupBox_->isChecked();
  if (settings_.CreateGroup) {
    LogMade(InstallIcon(host_.Desktop, InstallFolder()));
    LogMade(InstallProgramGroup(host_.Desktop, settings_.Group, InstallFolder(), helpInstalled_));
  }
}

// Bit 0 is the desktop shortcut and bit 1 the menu entry, so both together give 3.
void TSetupWizard::CreateShortcuts() {
  unsigned chosen = 0;
  for (int i = 0; i < 2; ++i)
    if (shortcut_[i]->isChecked()) chosen |= 1u << i;
  settings_.Shortcuts = LettersOf(chosen, 2);
  // The shortcuts need the icon too; with a submenu HandOver has installed it already, and a
  // second call would log it twice.
  if (chosen && !settings_.CreateGroup) LogMade(InstallIcon(host_.Desktop, InstallFolder()));
  if (chosen & 1) LogMade(InstallDesktopShortcut(host_.Desktop, InstallFolder()));
  if (chosen & 2) LogMade(InstallMenuEntry(host_.Desktop, InstallFolder()));
}

// Called once the dialog has ended, while its widgets still exist. Quitting before StartInstall
// leaves the registry and the log untouched.
void TSetupWizard::SaveInstallation() {
  if (!started_) return;
  // Stored as typed, so "~/apps" keeps its "~"; Prefix() expands it when a path is needed.
  settings_.Prefix = Trimmed(prefixEdit_->text().toStdString());
  if (host_.Registry) {
    settings_.Save(*host_.Registry);
    WriteUninstallEntry(*host_.Registry, InstallFolder());
    // A failed commit is passed over so that the log is still written below.
    try {
      host_.Registry->Commit();
    } catch (const EError&) {
    }
  }
  log_.Save(InstallFolder() + kInstallLogName);
}

// Returns null when the payload cannot be opened, after telling the console the reason and the
// user a general message. The message boxes must be installed by then.
std::unique_ptr<TPayload> OpenSetupPayload(const std::string& setupFile) {
  std::string problem;
  std::unique_ptr<TPayload> payload = TPayload::Open(setupFile, &problem);
  if (!payload) {
    std::cerr << "tavelsetup: " << problem << "\n";
    ShowMessageBox(kCorruptSetupMessage, mkError, kMsgOK);
  }
  return payload;
}

// Returns 0 when the wizard was finished, 1 when the payload could not be opened and 2 when the
// user quit or the installation failed.
int RunSetupProgram(const std::string& setupFile, const std::string& deleteAfterwards) {
  TQtMessageDialog dialog;
  TMessageBoxes boxes(dialog);
  // boxes lives in this function, so both ways out take the pointer back before returning.
  InstallMessageBoxes(&boxes);
  int code = 0;
  {
    // The inner block destroys the wizard, the temporary folder and the payload before
    // deleteAfterwards is removed. Within it the wizard is declared last and so goes first, ahead
    // of the objects its host points to.
    std::unique_ptr<TPayload> payload = OpenSetupPayload(setupFile);
    if (!payload) {
      InstallMessageBoxes(nullptr);
      return 1;
    }
    TPrivateTempFolder temp;
    std::unique_ptr<IRegistry> registry = OpenUserRegistry();
    TSetupWizardHost host;
    host.Payload = payload.get();
    host.Registry = registry.get();
    host.TempFolder = temp.Path();
    host.Desktop = SetupDesktopOfUser(temp.Path());
    host.ProgramRunning = [] {
      TSocketInstanceFinder finder;
      return finder.AnyInstanceRunning();
    };
    host.FreeSpace = [](const std::string& path, int64_t& freeBytes, int64_t& cluster) {
      return FreeSpaceOf(path, freeBytes, cluster);
    };
    host.StartProgram = [](const std::string& program, const std::vector<std::string>& args) {
      QStringList list;
      for (const std::string& arg : args) list << Q(arg);
      // Detached, so that the started program outlives the setup.
      QProcess::startDetached(Q(program), list);
    };
    host.UserLanguage = UserLanguageFromLocale();
    TSetupBackground background;
    background.showMaximized();
    // The wizard is a window of its own in front of the background, which takes no input.
    TSetupWizard wizard(std::move(host));
    wizard.show();
    wizard.raise();
    wizard.activateWindow();
    code = wizard.exec() == QDialog::Accepted ? 0 : 2;
    // Needs the wizard's edit field and the registry, so it must stay inside the block and after
    // exec().
    wizard.SaveInstallation();
    background.AllowClosing();
    background.close();
  }
  if (!deleteAfterwards.empty()) std::remove(deleteAfterwards.c_str());
  InstallMessageBoxes(nullptr);
  return code;
}

}  // namespace tavelmir
