#pragma once

#include <QTextBrowser>
#include <QWidget>
#include <memory>
#include <string>

#include "foundation/services/HelpManager.h"

namespace tavelmir {

// The help window: our pages in a text browser with Contents, Index, Back
// and Forward. Web and mail links go to OpenHyperlink; nothing else leaves
// the help folder's pages.
class THelpWindow : public QWidget {
  Q_OBJECT

 public:
  explicit THelpWindow(QString helpFolder);
  QTextBrowser* Browser() const { return browser_; }

 private:
  void LinkClicked(const QUrl& url);

  QString helpFolder_;
  QTextBrowser* browser_;
};

// IHelpViewer over one THelpWindow, made when help is first shown.
class TQtHelpViewer final : public IHelpViewer {
 public:
  explicit TQtHelpViewer(std::string helpFolder);
  ~TQtHelpViewer() override;
  bool IsOpen() override;
  void ShowPage(const std::string& fileName, const std::string& anchor) override;
  void SetPlacement(const TWindowPlacement& placement) override;
  TWindowPlacement Placement() override;
  THelpWindow* Window() const { return window_.get(); }

 private:
  std::string helpFolder_;
  std::unique_ptr<THelpWindow> window_;
};

// Installs the help manager over a Qt help window for the help folder, and
// routes the forms' F1 to it.
void InstallQtHelp(const std::string& helpFolder, TOptions* options);
void UninstallQtHelp();
// The viewer InstallQtHelp made, or nullptr.
TQtHelpViewer* InstalledQtHelpViewer();

}  // namespace tavelmir
