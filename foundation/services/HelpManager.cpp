/*
 * Turns help requests into pages shown by the installed viewer. Contents, index and topic requests
 * all pass through Show, which checks that the help is present, splits off the anchor, shows the
 * page, restores the window placement if needed and then announces the event. The viewer is held
 * by reference and must outlive the manager.
 */
#include "foundation/services/HelpManager.h"

#include <algorithm>

#include "foundation/FileRoutines.h"
#include "foundation/services/HelpTopics.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ProgramEvents.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/text/TextRoutines.h"

namespace tavelmir {

namespace {
TServiceSlot<THelpManager>& Slot() {
  static TServiceSlot<THelpManager> slot("help-viewer");
  return slot;
}
// Runs Slot() during static initialization, so the slot is constructed even if nobody has asked
// for the manager yet.
[[maybe_unused]] const bool registered = (Slot(), true);
}  // namespace

THelpManager* HelpManager() { return Slot().Installed(); }
void InstallHelpManager(std::unique_ptr<THelpManager> manager) { Slot().Install(std::move(manager)); }

THelpManager::THelpManager(std::string helpFolder, IHelpViewer& viewer, TOptions* options)
    : helpFolder_(IncludeTrailingSeparator(std::move(helpFolder))), viewer_(viewer), options_(options) {}

std::string THelpManager::PageOfTopic(int32_t topic) {
  const THelpTopic* end = kHelpTopics + kHelpTopicCount;
  // The binary search depends on the table being ascending by topic. It stops at the first topic
  // not below the one wanted, so the match still has to be checked.
  const THelpTopic* it =
      std::lower_bound(kHelpTopics, end, topic, [](const THelpTopic& t, int32_t n) { return t.Topic < n; });
  return it != end && it->Topic == topic ? it->Page : "";
}

bool THelpManager::EnsureHelp() {
  if (FileExists(helpFolder_ + "contents.html")) return true;
  ShowWarning(FormatWithText("Cannot find the Help file||\"%s\".||You might have to reinstall it.", helpFolder_));
  return false;
}

void THelpManager::Show(const std::string& page) {
  if (!EnsureHelp()) return;
  // Must be read before ShowPage, which opens a closed window and would make every window look
  // already open.
  const bool wasOpen = viewer_.IsOpen();
  const size_t hash = page.find('#');
  viewer_.ShowPage(helpFolder_ + page.substr(0, hash), hash == std::string::npos ? "" : page.substr(hash + 1));
  // Only a window just opened goes where it was; an open one stays put.
  if (!wasOpen && options_ && options_->Internal.HelpWindow.Normal.Right > options_->Internal.HelpWindow.Normal.Left)
    viewer_.SetPlacement(options_->Internal.HelpWindow);
  NotifyEvent(ProgramEvent::Help);
}

void THelpManager::ShowContents() { Show("contents.html"); }
void THelpManager::ShowIndex() { Show("index.html"); }

void THelpManager::ShowTopic(int32_t topic) {
  // A topic without a page does nothing at all: no warning and no event.
  const std::string page = PageOfTopic(topic);
  if (!page.empty()) Show(page);
}

void THelpManager::SaveWindowPlacement() {
  if (options_ && viewer_.IsOpen()) options_->Internal.HelpWindow = viewer_.Placement();
}

}  // namespace tavelmir
