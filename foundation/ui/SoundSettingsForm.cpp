/*
 * Lets the user edit a sound manager's settings, which hold the state, not the widgets: a handler
 * writes to manager_.Settings, then has the controls redrawn from there. After a change of scheme
 * RefreshScheme runs first, because it makes the manager load the scheme whose sounds RefreshIcons
 * and RefreshEvent then ask about. The refreshing_ flag mutes the list and the enable controls
 * while code changes them. OK marks the settings as changed; Cancel copies saved_ back and loads
 * the scheme again.
 */
#include "foundation/ui/SoundSettingsForm.h"

#include <QFileDialog>
#include <QPainter>

#include "foundation/FileRoutines.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ProgramEvents.h"
#include "foundation/services/SoundManager.h"

namespace tavelmir {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Cuts at the last '/' only: "/snd/horn.qsn" gives "horn.qsn", a name without a slash comes back
// whole, and a path ending in a slash gives an empty string.
std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The five icons of the list, drawn here: a speaker, struck through when
// the event is disabled, blue for a scheme sound, green for a custom one.
QIcon MakeIcon(int kind) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor colour = kind == 0 ? QColor(128, 128, 128) : kind <= 2 ? QColor(40, 90, 200) : QColor(30, 150, 60);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  const QPointF cone[] = {{2, 6}, {6, 6}, {11, 2}, {11, 14}, {6, 10}, {2, 10}};
  p.drawPolygon(cone, 6);
  // In SoundEventIcon's numbering the even kinds are the disabled ones: 2 is the blue speaker of 1
  // with the red stroke laid over it.
  if (kind == 0 || kind == 2 || kind == 4) {
    p.setPen(QPen(QColor(200, 30, 30), 2));
    p.drawLine(1, 15, 15, 1);
  }
  return QIcon(pixmap);
}

}  // namespace

// The order of the tests sets the precedence. Without a loaded scheme there is no icon, even for a
// custom or disabled event; after that a custom sound hides the scheme's. With a scheme loaded,
// both sounds present and the event disabled, the result is 4, not 2.
int SoundEventIcon(bool schemeLoaded, bool hasOverride, bool hasSchemeSound, bool disabled) {
  if (!schemeLoaded) return -1;
  if (hasOverride) return disabled ? 4 : 3;
  if (hasSchemeSound) return disabled ? 2 : 1;
  return disabled ? 0 : -1;
}

TSoundSettingsForm::TSoundSettingsForm(TSoundManager& manager) : manager_(manager) {
  setWindowTitle(QStringLiteral("Sounds"));
  setFixedSize(440, 470);
  SetHelpTopic(23000);
  saved_.Assign(manager_.Settings);

  SchemeLabel = new QLabel(QStringLiteral("Sound sche&me:"), this);
  SchemeLabel->setGeometry(8, 10, 100, 16);
  SchemeEdit = new QLineEdit(this);
  SchemeEdit->setReadOnly(true);
  SchemeEdit->setGeometry(8, 28, 250, 22);
  SchemeLabel->setBuddy(SchemeEdit);
  BrowseBtn = new QPushButton(QStringLiteral("&Browse..."), this);
  BrowseBtn->setGeometry(266, 27, 80, 24);
  RemoveBtn = new QPushButton(QStringLiteral("&Remove"), this);
  RemoveBtn->setGeometry(352, 27, 80, 24);
  DescriptionLabel = new QLabel(QStringLiteral("&Description:"), this);
  DescriptionLabel->setGeometry(8, 56, 100, 16);
  DescriptionMemo = new QPlainTextEdit(this);
  DescriptionMemo->setReadOnly(true);
  DescriptionMemo->setGeometry(8, 74, 424, 56);
  DescriptionLabel->setBuddy(DescriptionMemo);
  EventGroupBox = new QGroupBox(QStringLiteral("Events"), this);
  EventGroupBox->setGeometry(8, 138, 424, 290);
  EventListBox = new QListWidget(EventGroupBox);
  EventListBox->setGeometry(8, 20, 250, 262);
  CustSndLbl = new QLabel(QStringLiteral("Custom sound:"), EventGroupBox);
  CustSndLbl->setGeometry(266, 20, 150, 16);
  CustSndEdit = new QLineEdit(EventGroupBox);
  CustSndEdit->setReadOnly(true);
  CustSndEdit->setGeometry(266, 38, 150, 22);
  CustSndBrowseBtn = new QPushButton(QStringLiteral("Br&owse..."), EventGroupBox);
  CustSndBrowseBtn->setGeometry(266, 66, 72, 24);
  CustSndClearBtn = new QPushButton(QStringLiteral("C&lear"), EventGroupBox);
  CustSndClearBtn->setGeometry(344, 66, 72, 24);
  PlayBtn = new QPushButton(QStringLiteral("&Play"), EventGroupBox);
  PlayBtn->setGeometry(266, 104, 150, 24);
  EnableCheckBox = new QCheckBox(QStringLiteral("&Enabled"), EventGroupBox);
  EnableCheckBox->setGeometry(266, 140, 150, 20);
  EnableAllBtn = new QPushButton(QStringLiteral("Enable &All"), EventGroupBox);
  EnableAllBtn->setGeometry(266, 226, 150, 24);
  DisableAllBtn = new QPushButton(QStringLiteral("Di&sable All"), EventGroupBox);
  DisableAllBtn->setGeometry(266, 256, 150, 24);
  // The base constructor placed the button row before the form had its fixed size, so the row is
  // placed again here.
  DlgButtons()->PlaceButtons();

  // The handlers call through this member, so it can be replaced after construction. A cancelled
  // dialog gives a null QString, which becomes the empty string they take as no choice.
  ChooseFile = [this](const QString& title, const QString& filter, const QString& folder) {
    return QFileDialog::getOpenFileName(this, title, folder, filter, nullptr, QFileDialog::DontUseNativeDialog)
        .toStdString();
  };

  connect(BrowseBtn, &QPushButton::clicked, this, &TSoundSettingsForm::BrowseBtnClick);
  connect(RemoveBtn, &QPushButton::clicked, this, &TSoundSettingsForm::RemoveBtnClick);
  connect(CustSndBrowseBtn, &QPushButton::clicked, this, &TSoundSettingsForm::CustSndBrowseBtnClick);
  connect(CustSndClearBtn, &QPushButton::clicked, this, &TSoundSettingsForm::CustSndClearBtnClick);
  connect(PlayBtn, &QPushButton::clicked, this, &TSoundSettingsForm::PlayBtnClick);
  connect(EventListBox, &QListWidget::itemDoubleClicked, this, &TSoundSettingsForm::PlayBtnClick);
  // setChecked does not emit clicked, so RefreshEvent can set the box without flipping the setting
  // again.
  connect(EnableCheckBox, &QCheckBox::clicked, this, [this] { EnableControlClick(EnableCheckBox); });
  connect(EnableAllBtn, &QPushButton::clicked, this, [this] { EnableControlClick(EnableAllBtn); });
  connect(DisableAllBtn, &QPushButton::clicked, this, [this] { EnableControlClick(DisableAllBtn); });
  connect(EventListBox, &QListWidget::currentRowChanged, this, [this] {
    if (!refreshing_) RefreshEvent();
  });

  RefreshScheme();
  // Choosing row 0 emits currentRowChanged; muted, it leaves the refresh to the end, when the
  // items carry their event numbers and icons.
  refreshing_ = true;
  for (const auto& [event, name] : LoadEventDisplayNames()) {
    auto* item = new QListWidgetItem(Q(name), EventListBox);
    item->setData(Qt::UserRole, event);
  }
  if (EventListBox->count() > 0) EventListBox->setCurrentRow(0);
  refreshing_ = false;
  RefreshIcons();
  RefreshEvent();
}

int32_t TSoundSettingsForm::SelectedEvent() const {
  const QListWidgetItem* item = EventListBox->currentItem();
  return item ? item->data(Qt::UserRole).toInt() : -1;
}

void TSoundSettingsForm::RefreshScheme() {
  manager_.LoadScheme();
  const std::string& file = manager_.Settings.SchemeFile;
  if (!file.empty()) {
    SchemeEdit->setText(Q(BaseName(file)));
    RemoveBtn->setEnabled(true);
    // A scheme file can be set while the manager has no scheme or plugin to show for it; the name
    // then still appears and can be removed, with an empty description.
    const TDataPlugin* plugin = manager_.Scheme() ? manager_.Scheme()->Plugin() : nullptr;
    DescriptionMemo->setPlainText(plugin ? Q(plugin->GetAuthorInfo()) : QString());
    DescriptionMemo->setEnabled(true);
  } else {
    SchemeEdit->setText(QStringLiteral("(None)"));
    RemoveBtn->setEnabled(false);
    DescriptionMemo->clear();
    DescriptionMemo->setEnabled(false);
  }
  // blockCount counts paragraphs, not wrapped lines: author info with three line breaks makes four
  // blocks and turns the bar on.
  DescriptionMemo->setVerticalScrollBarPolicy(DescriptionMemo->blockCount() >= 4 ? Qt::ScrollBarAlwaysOn
                                                                                : Qt::ScrollBarAlwaysOff);
}

void TSoundSettingsForm::RefreshIcons() {
  // Built on the first call and shared by later dialogs. At namespace level they would be built
  // before the application object that pixmaps need.
  static const QIcon icons[5] = {MakeIcon(0), MakeIcon(1), MakeIcon(2), MakeIcon(3), MakeIcon(4)};
  // Events without an icon keep the cell, so that every name starts in one column.
  static const QIcon none = [] {
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    return QIcon(blank);
  }();
  const TSoundSettings& settings = manager_.Settings;
  for (int i = 0; i < EventListBox->count(); ++i) {
    QListWidgetItem* item = EventListBox->item(i);
    const int32_t event = item->data(Qt::UserRole).toInt();
    const int icon = SoundEventIcon(manager_.SchemeLoaded(), !settings.GetOverride(event).empty(),
                                    manager_.SchemeHasSound(event), settings.IsDisabled(event));
    item->setIcon(icon < 0 ? none : icons[icon]);
  }
}

void TSoundSettingsForm::RefreshEvent() {
  // The flag is cleared at the end, not restored, so a caller that had set it loses its guard on
  // return.
  refreshing_ = true;
  const int32_t event = SelectedEvent();
  const std::string custom = event < 0 ? std::string() : manager_.Settings.GetOverride(event);
  CustSndEdit->setText(Q(custom));
  CustSndEdit->setEnabled(!custom.empty());
  CustSndClearBtn->setEnabled(!custom.empty());
  // The disabled state is not tested: a disabled event can still be played here as long as it has
  // a sound.
  PlayBtn->setEnabled(event >= 0 && (!custom.empty() || manager_.SchemeHasSound(event)));
  EnableCheckBox->setChecked(event >= 0 && !manager_.Settings.IsDisabled(event));
  refreshing_ = false;
}

void TSoundSettingsForm::BrowseBtnClick() {
  PushCurrentFolder();
  const std::string file = ChooseFile(QStringLiteral("Choose Sound Scheme"),
                                      QStringLiteral("Sound Schemes (*.qsn);;All Files (*)"),
                                      Q(manager_.Setup().ProgramFolder));
  // Popped before the test for a cancelled choice, so that the push is matched on both ways out.
  PopCurrentFolder();
  if (file.empty()) return;
  manager_.Settings.SchemeFile = file;
  RefreshScheme();
  RefreshIcons();
  RefreshEvent();
}

void TSoundSettingsForm::RemoveBtnClick() {
  manager_.Settings.SchemeFile.clear();
  RefreshScheme();
  RefreshIcons();
  RefreshEvent();
}

void TSoundSettingsForm::CustSndBrowseBtnClick() {
  const int32_t event = SelectedEvent();
  if (event < 0) return;
  PushCurrentFolder();
  const std::string file =
      ChooseFile(QStringLiteral("Choose Sound File"), QStringLiteral("Sound Files (*.wav);;All Files (*)"), QString());
  PopCurrentFolder();
  if (file.empty()) return;
  manager_.Settings.SetOverride(event, file);
  RefreshIcons();
  RefreshEvent();
}

void TSoundSettingsForm::CustSndClearBtnClick() {
  const int32_t event = SelectedEvent();
  if (event < 0) return;
  // An empty path stands for no override; the icons, the edit and playing then fall back to the
  // scheme's sound, if it has one.
  manager_.Settings.SetOverride(event, "");
  RefreshIcons();
  RefreshEvent();
}

// A double-click in the list arrives here even when the Play button is disabled, so the event and
// its sounds are checked again. Nothing to play returns quietly; the warning is kept for a sound
// that was found but failed to play.
void TSoundSettingsForm::PlayBtnClick() {
  const int32_t event = SelectedEvent();
  if (event < 0) return;
  const std::string custom = manager_.Settings.GetOverride(event);
  bool played;
  if (!custom.empty()) {
    played = manager_.Play(custom, nullptr);
  } else if (manager_.SchemeHasSound(event)) {
    played = manager_.Play({}, manager_.Scheme()->GetWave(event));
  } else {
    return;
  }
  if (!played) ShowWarning("Unable to play sound");
}

void TSoundSettingsForm::EnableControlClick(QObject* sender) {
  if (refreshing_) return;
  TSoundSettings& settings = manager_.Settings;
  if (sender == EnableCheckBox) {
    const int32_t event = SelectedEvent();
    // Flips the stored flag instead of reading the box, since RefreshEvent keeps the two in step.
    // With no event selected, that refresh unchecks the box again.
    if (event >= 0) settings.SetDisabled(event, !settings.IsDisabled(event));
  } else if (sender == EnableAllBtn) {
    settings.DisabledEvents.clear();
  } else if (sender == DisableAllBtn) {
    // Emptied first so that an event already disabled is not entered twice.
    settings.DisabledEvents.clear();
    for (int i = 0; i < EventListBox->count(); ++i)
      settings.DisabledEvents.push_back(EventListBox->item(i)->data(Qt::UserRole).toInt());
  }
  RefreshIcons();
  RefreshEvent();
}

void TSoundSettingsForm::DlgButtonClick(QObject* sender) {
  if (auto* button = qobject_cast<TDlgButton*>(sender)) {
    if (button->Kind() == dbkOK) {
      manager_.Settings.Changed = true;
    } else if (button->Kind() == dbkCancel) {
      // The settings go back first, so that LoadScheme works from the restored file name. Esc and
      // the close box also come this way when the row has a Cancel button, because the base form
      // clicks it for them.
      manager_.Settings.Assign(saved_);
      manager_.LoadScheme();
    }
  }
  TStandardDialogForm::DlgButtonClick(sender);
}

bool ExecuteSoundSettingsDialog(TSoundManager& manager) { return ExecuteDialog<TSoundSettingsForm>(manager); }

}  // namespace tavelmir
