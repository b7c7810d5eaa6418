#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/settings/Options.h"

namespace tavelmir {

// The one help window. The Qt one (foundation/ui/HelpWindow) shows our HTML
// pages in a text browser.
class IHelpViewer {
 public:
  virtual ~IHelpViewer() = default;
  virtual bool IsOpen() = 0;
  // Shows the page (a file name with an optional "#anchor"), opening the
  // window when it is closed.
  virtual void ShowPage(const std::string& fileName, const std::string& anchor) = 0;
  virtual void SetPlacement(const TWindowPlacement& placement) = 0;
  virtual TWindowPlacement Placement() = 0;
};

// Shows nothing; for builds without a display.
class TNullHelpViewer final : public IHelpViewer {
 public:
  bool IsOpen() override { return false; }
  void ShowPage(const std::string&, const std::string&) override {}
  void SetPlacement(const TWindowPlacement&) override {}
  TWindowPlacement Placement() override { return {}; }
};

// Maps topic numbers to our help pages, shows them in the one help window,
// keeps its placement in the options and announces every request.
class THelpManager {
 public:
  // helpFolder ends with "/"; options may be null (nothing is kept then).
  THelpManager(std::string helpFolder, IHelpViewer& viewer, TOptions* options);

  // The page of a topic, "" when the topic has none.
  static std::string PageOfTopic(int32_t topic);

  bool EnsureHelp();  // the folder is there, else a warning naming it
  void ShowContents();
  void ShowIndex();
  void ShowTopic(int32_t topic);
  void SaveWindowPlacement();
  const std::string& HelpFolder() const { return helpFolder_; }

 private:
  void Show(const std::string& page);

  std::string helpFolder_;
  IHelpViewer& viewer_;
  TOptions* options_;
};

// The program's manager; made by the main block with the viewer it installs.
THelpManager* HelpManager();
void InstallHelpManager(std::unique_ptr<THelpManager> manager);

}  // namespace tavelmir
