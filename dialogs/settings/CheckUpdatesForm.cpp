/*
 * Guides the user through an online update: an introduction, a check with the server, an offer
 * with details, and a download. The network work runs on a worker thread, which talks to the form
 * through channel_. A timer calls Tick on the form's thread to show the worker's questions and
 * progress and to join it when it is done. The member phase_ decides which clicks count and which
 * handler follows a finished job, and busy_ holds off Tick and reject while a message box is open.
 * ShowCheckForUpdatesDialog runs the form and hands a fetched installer on for installation at
 * exit.
 */
#include "dialogs/settings/CheckUpdatesForm.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

#include "foundation/EntryGuard.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ProgramEventNumbers.h"
#include "foundation/services/ProgramEvents.h"
#include "foundation/text/Hyperlinks.h"
#include "shell/core/commands/PendingExitCommand.h"

namespace tavelmir {

namespace {

constexpr int kFormWidth = 447;
constexpr int kFormHeight = 280;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Handed to CheckForUpdate as its date formatter, so it may be called on the worker thread and
// touches no widgets. An invalid date gives an empty string.
std::string ShortDate(int32_t year, int32_t month, int32_t day) {
  return QLocale().toString(QDate(year, month, day), QLocale::ShortFormat).toStdString();
}

}  // namespace

TCheckUpdatesForm::TCheckUpdatesForm(TUpdateCheckServices services, bool remindMonthly, QWidget* parent)
    : TTavelmirForm(parent), services_(std::move(services)) {
  setWindowTitle("Check for Updates");
  resize(kFormWidth, kFormHeight);
  setMinimumSize(kFormWidth, kFormHeight);
  auto* layout = new QVBoxLayout(this);
  Intro = new QLabel(
      "Updating your copy of Tavelmir online is extremely easy and comfortable.\n\n\n"
      "When you press the Continue button below, Tavelmir will attempt to connect to our Web server to check for "
      "newer releases of Tavelmir.\n\n\n\n"
      "Click Continue to check for updates now,\n"
      "or click Cancel if you do not wish to do the checking at present.",
      this);
  Intro->setWordWrap(true);
  layout->addWidget(Intro);
  NewVersionLabel = new QLabel(this);
  NewVersionLabel->setWordWrap(true);
  layout->addWidget(NewVersionLabel);
  DetailsMemo = new QPlainTextEdit(this);
  DetailsMemo->setReadOnly(true);
  layout->addWidget(DetailsMemo, 1);
  ClickUpdate = new QLabel("Click Update to continue.", this);
  layout->addWidget(ClickUpdate);
  Preparing = new QLabel("Preparing the Tavelmir update. Please wait...", this);
  Preparing->setAlignment(Qt::AlignCenter);
  layout->addWidget(Preparing, 1);
  Progress = new QProgressBar(this);
  Progress->setRange(0, 1000);
  layout->addWidget(Progress);
  layout->addStretch();
  Remind = new QCheckBox("&Remind me to check for updates on a monthly basis", this);
  Remind->setChecked(remindMonthly);
  layout->addWidget(Remind);
  auto* buttons = new QHBoxLayout;
  MoreDetailsButton = new QPushButton("More Details...", this);
  ContinueButton = new QPushButton("Continue >", this);
  UpdateButton = new QPushButton("Update >", this);
  CloseButton = new QPushButton("Close", this);
  buttons->addWidget(MoreDetailsButton);
  buttons->addStretch();
  buttons->addWidget(ContinueButton);
  buttons->addWidget(UpdateButton);
  buttons->addWidget(CloseButton);
  layout->addLayout(buttons);
  // The widgets of the later steps exist from the start but stay hidden until their phase shows
  // them.
  for (QWidget* later : std::initializer_list<QWidget*>{NewVersionLabel, DetailsMemo, ClickUpdate, Preparing, Progress,
                                                        MoreDetailsButton, UpdateButton})
    later->hide();
  ContinueButton->setDefault(true);
  connect(ContinueButton, &QPushButton::clicked, this, [this] { GuardEntry([&] { ContinueClicked(); }); });
  connect(MoreDetailsButton, &QPushButton::clicked, this, [this] { GuardEntry([&] { MoreDetailsClicked(); }); });
  connect(UpdateButton, &QPushButton::clicked, this, [this] { GuardEntry([&] { UpdateClicked(); }); });
  // Close goes through the form's own reject, so it stops a running worker just as Esc does.
  connect(CloseButton, &QPushButton::clicked, this, &TCheckUpdatesForm::reject);
  connect(&timer_, &QTimer::timeout, this, [this] { GuardEntry([&] { Tick(); }); });
  // Ticks ten times a second; until a worker has been started, Tick returns at once.
  timer_.start(100);
}

// The worker uses this form's members, so it must have ended before they are destroyed. Destroying
// a thread that is still joinable would also terminate the program.
TCheckUpdatesForm::~TCheckUpdatesForm() {
  timer_.stop();
  StopWorker();
}

// Expects that the previous worker has been joined, since assigning to a joinable std::thread
// terminates the program. Running is set before the thread starts, so that it cannot overwrite the
// Done of a very quick job. Done comes after the job, when its result has been written.
void TCheckUpdatesForm::StartWorker(std::function<void()> job) {
  channel_.Reset();
  channel_.SetState(TWorkerState::Running);
  worker_ = std::thread([this, job = std::move(job)] {
    job();
    channel_.SetState(TWorkerState::Done);
  });
}

void TCheckUpdatesForm::StopWorker() {
  if (!worker_.joinable()) return;
  // A worker waiting for an answer gets none and ends, deleting its files.
  channel_.Abort();
  worker_.join();
}

void TCheckUpdatesForm::Tell(const std::string& message) {
  if (message.empty()) return;
  // A message box runs its own event loop, in which the timer goes on firing; busy_ keeps Tick
  // from acting meanwhile.
  busy_ = true;
  ShowMessageBox(message, message == kUpdateAbortNotice ? mkInformation : mkError, kMsgOK);
  busy_ = false;
}

void TCheckUpdatesForm::ContinueClicked() {
  // A repeated click must not start a second worker over the first.
  if (phase_ != TPhase::Start) return;
  phase_ = TPhase::Checking;
  CloseButton->setText("Cancel");
  ContinueButton->setEnabled(false);
  Remind->hide();
  Intro->setText(Q("Contacting remote host " + HostOfAddress(services_.ServerAddress) + ". Please wait..."));
  Intro->setAlignment(Qt::AlignCenter);
  // The worker writes check_, and the form reads it only after Tick has joined the thread.
  StartWorker([this] { check_ = CheckForUpdate(services_.ServerAddress, services_.RunningVersion, channel_, ShortDate); });
}

// Called from Tick once the worker is joined. A failed check, or one that finds no newer version,
// closes the form through the base class, as there is no worker left to stop or question to ask.
void TCheckUpdatesForm::CheckEnded() {
  if (!check_.Complete) {
    phase_ = TPhase::Ended;
    Tell(check_.Message);
    TTavelmirForm::reject();
    return;
  }
  const TUpdateAnswer& answer = check_.Answer;
  // Kind 4 is the answer that no newer version exists; other kinds lead to the offer.
  if (answer.Kind == 4) {
    phase_ = TPhase::Ended;
    busy_ = true;
    ShowMessageBox("Sorry. No newer version of Tavelmir is available.\nYou are using the latest version of "
                   "Tavelmir.\n\nPlease try checking at a later date.",
                   mkInformation, kMsgOK);
    busy_ = false;
    TTavelmirForm::reject();
    return;
  }
  phase_ = TPhase::Offer;
  Intro->hide();
  ContinueButton->hide();
  NewVersionLabel->setText(Q(std::string("A new ") + UpdateKindName(answer.Kind) + " of Tavelmir - " +
                             answer.NewestVersion +
                             " - is available.\nCompared to your current version of Tavelmir, this latest version "
                             "of Tavelmir contains the following new features and changes:"));
  NewVersionLabel->show();
  DetailsMemo->setPlainText(Q(answer.Details));
  DetailsMemo->show();
  ClickUpdate->show();
  MoreDetailsButton->setVisible(!answer.DetailsAddress.empty() && answer.Kind != 3);
  UpdateButton->show();
  UpdateButton->setDefault(true);
  UpdateButton->setFocus();
  NotifyEvent(ProgramEvent::InformationMsg);
}

void TCheckUpdatesForm::MoreDetailsClicked() {
  if (!check_.Answer.DetailsAddress.empty()) OpenHyperlink(check_.Answer.DetailsAddress);
}

void TCheckUpdatesForm::UpdateClicked() {
  if (phase_ != TPhase::Offer) return;
  phase_ = TPhase::Downloading;
  for (QWidget* done : std::initializer_list<QWidget*>{NewVersionLabel, DetailsMemo, ClickUpdate, MoreDetailsButton})
    done->hide();
  UpdateButton->setEnabled(false);
  Preparing->show();
  Progress->setValue(0);
  Progress->show();
  StartWorker([this] {
    // Verifier is dereferenced here, so it must be set before an update can be fetched.
    fetch_ = FetchUpdateInstaller(services_.ServerAddress, check_.Answer.InstallerPath, services_.TempFolder, channel_,
                                  *services_.Verifier);
  });
}

void TCheckUpdatesForm::DownloadEnded() {
  phase_ = TPhase::Ended;
  // An empty installer path means that the download brought nothing to install; the message, if
  // there is one, says why.
  if (fetch_.Installer.empty()) {
    Tell(fetch_.Message);
    TTavelmirForm::reject();
    return;
  }
  SetModalResult(kModalOK);
  CloseWithModalResult();
}

void TCheckUpdatesForm::Tick() {
  if (busy_ || !worker_.joinable()) return;
  // Questions come first, because a worker waiting for an answer makes no progress. Anything but
  // Retry is passed on as Abort.
  if (const auto question = channel_.PendingQuestion()) {
    busy_ = true;
    const int16_t answer = ShowMessageBox(question->Text, mkError, MsgButtonBit(mbAbort) | MsgButtonBit(mbRetry));
    busy_ = false;
    channel_.Answer(answer == mrRetry ? TDownloadAnswer::Retry : TDownloadAnswer::Abort);
    return;
  }
  // The bar counts in thousandths: 3000000 of 12000000 bytes gives 250. While the total is still 0
  // the bar stays put, which also avoids a division by zero.
  if (phase_ == TPhase::Downloading && channel_.Total() > 0)
    Progress->setValue(static_cast<int>(channel_.Done() * 1000 / channel_.Total()));
  if (channel_.State() != TWorkerState::Done) return;
  // Joining makes the worker's results visible here and leaves worker_ free for the next job. It
  // must precede the handlers, and later ticks then stop at the joinable test.
  worker_.join();
  if (phase_ == TPhase::Checking) CheckEnded();
  else if (phase_ == TPhase::Downloading) DownloadEnded();
}

// Abandoning a download needs a confirmation; a check in progress is stopped without one.
// Answering No leaves both the phase and the worker as they are.
void TCheckUpdatesForm::reject() {
  if (busy_) return;
  if (phase_ == TPhase::Downloading && worker_.joinable()) {
    busy_ = true;
    const int16_t answer = ShowMessageBox("Do you really want to abort updating Tavelmir?", mkConfirmation, kMsgYesNo);
    busy_ = false;
    if (answer != mrYes) return;
  }
  // This waits until the worker has really ended, so the form does not close under a running
  // thread.
  StopWorker();
  phase_ = TPhase::Ended;
  TTavelmirForm::reject();
}

void ShowCheckForUpdatesDialog(TUpdateCheckServices services, bool& remindMonthly, QWidget* parent) {
  // Copied out first, because services is moved into the form and the callback is needed after the
  // form is gone.
  auto install = services.InstallAtExit;
  std::string installer;
  {
    TCheckUpdatesForm form(std::move(services), remindMonthly, parent);
    form.exec();
    // The reminder choice is kept however the dialog ended. The inner block then destroys the form
    // before the closing question is asked.
    remindMonthly = form.RemindMonthly();
    installer = form.Installer();
  }
  if (installer.empty()) return;
  const int16_t answer = ShowMessageBox(
      "Tavelmir needs to be closed now for the update process to continue.\nThis will be done automatically after "
      "you have pressed the OK button.\nPlease stay connected to the Internet.",
      mkInformation, kMsgOK | MsgButtonBit(mbCancel));
  // On Cancel nothing is pending; the file stays in its private folder.
  if (answer == mrOk && install) install(installer);
}

}  // namespace tavelmir
