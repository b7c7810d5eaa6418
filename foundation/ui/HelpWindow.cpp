/*
 * Shows the help pages in a single window, made by the first ShowPage and kept for later pages.
 * InstallQtHelp makes the viewer, builds the help manager over it and routes help topics to that
 * manager; UninstallQtHelp takes the three down in reverse order.
 */
#include "foundation/ui/HelpWindow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "foundation/text/Hyperlinks.h"
#include "foundation/ui/TavelmirForm.h"

namespace tavelmir {

namespace {
std::unique_ptr<TQtHelpViewer> gViewer;
}  // namespace

THelpWindow::THelpWindow(QString helpFolder) : helpFolder_(std::move(helpFolder)) {
  setWindowTitle(QStringLiteral("Tavelmir Marivane Help"));
  setObjectName(QStringLiteral("HelpWindow"));
  resize(720, 560);
  browser_ = new QTextBrowser(this);
  // With its own link handling off, the browser only reports a click, and LinkClicked decides
  // where it leads.
  browser_->setOpenLinks(false);
  browser_->setSearchPaths({helpFolder_});
  auto* buttons = new QHBoxLayout;
  auto addButton = [&](const QString& caption, auto slot) {
    auto* button = new QPushButton(caption, this);
    connect(button, &QPushButton::clicked, this, slot);
    buttons->addWidget(button);
  };
  // File names are appended directly, so the folder has to end in a slash; InstallQtHelp adds a
  // missing one.
  addButton(QStringLiteral("&Contents"), [this] { browser_->setSource(QUrl::fromLocalFile(helpFolder_ + "contents.html")); });
  addButton(QStringLiteral("&Index"), [this] { browser_->setSource(QUrl::fromLocalFile(helpFolder_ + "index.html")); });
  addButton(QStringLiteral("&Back"), [this] { browser_->backward(); });
  addButton(QStringLiteral("&Forward"), [this] { browser_->forward(); });
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(browser_);
  connect(browser_, &QTextBrowser::anchorClicked, this, &THelpWindow::LinkClicked);
}

void THelpWindow::LinkClicked(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")) {
    OpenHyperlink(url.toString().toStdString());
    return;
  }
  // A relative link counts from the page being shown, so it has to be made absolute before its
  // folder can be checked.
  const QUrl resolved = browser_->source().resolved(url);
  // Only our own pages: a link that leaves the help folder is not followed.
  if (resolved.isLocalFile() && resolved.toLocalFile().startsWith(helpFolder_)) browser_->setSource(resolved);
}

TQtHelpViewer::TQtHelpViewer(std::string helpFolder) : helpFolder_(std::move(helpFolder)) {}
TQtHelpViewer::~TQtHelpViewer() = default;

bool TQtHelpViewer::IsOpen() { return window_ && window_->isVisible(); }

void TQtHelpViewer::ShowPage(const std::string& fileName, const std::string& anchor) {
  if (!window_) window_ = std::make_unique<THelpWindow>(QString::fromStdString(helpFolder_));
  QUrl url = QUrl::fromLocalFile(QString::fromStdString(fileName));
  if (!anchor.empty()) url.setFragment(QString::fromStdString(anchor));
  window_->Browser()->setSource(url);
  if (!window_->isVisible()) window_->show();
  window_->raise();
  window_->activateWindow();
}

void TQtHelpViewer::SetPlacement(const TWindowPlacement& placement) {
  // Before the first page is shown there is no window to place, and the placement is dropped.
  if (!window_) return;
  const TSettingsRect& r = placement.Normal;
  // Right and Bottom lie just past the window: Left 100 and Right 820 give a width of 720.
  window_->setGeometry(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  // The normal geometry is set first, so the window has a size to return to when it is restored
  // from maximized.
  if (placement.ShowCmd == 3) window_->showMaximized();
}

TWindowPlacement TQtHelpViewer::Placement() {
  TWindowPlacement placement;
  if (!window_) return placement;
  // A maximized window reports its restored geometry, so the screen-filling size is not taken for
  // the normal one.
  const QRect g = window_->isMaximized() ? window_->normalGeometry() : window_->geometry();
  // Left plus width is used because QRect::right() is one less; this way SetPlacement gets the
  // same width back.
  placement.Normal = {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
  placement.ShowCmd = window_->isMaximized() ? 3 : 1;
  return placement;
}

void InstallQtHelp(const std::string& helpFolder, TOptions* options) {
  std::string folder = helpFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  gViewer = std::make_unique<TQtHelpViewer>(folder);
  InstallHelpManager(std::make_unique<THelpManager>(folder, *gViewer, options));
  SetHelpTopicHandler([](int32_t topic) {
    if (THelpManager* help = HelpManager()) help->ShowTopic(topic);
  });
}

void UninstallQtHelp() {
  // The manager was built over the viewer, so the viewer goes last, after nothing routes topics to
  // the manager any more.
  SetHelpTopicHandler({});
  InstallHelpManager(nullptr);
  gViewer.reset();
}

TQtHelpViewer* InstalledQtHelpViewer() { return gViewer.get(); }

}  // namespace tavelmir
