/*
 * Checks that the help topics, the HTML pages and the code that shows them agree. The first two
 * tests read the real pages from the resource folder: each listed topic must lead to an existing
 * anchor, and links must lead to existing files. The others run THelpManager against a recording
 * viewer to check window placement, program events and the message for a missing folder.
 */
#include <gtest/gtest.h>

#include <set>

#include "foundation/FileRoutines.h"
#include "foundation/services/HelpManager.h"
#include "foundation/services/HelpTopics.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ProgramEvents.h"
#include "platform/fake/FakeMessageDialog.h"
#include "tests/support/TestPaths.h"
#include "platform/Files.h"

namespace tavelmir {
namespace {

std::string HelpFolder() { return test::FixturesDir() + "/../../resources/help/"; }

// The topics every form and tip may ask for.
constexpr int32_t kTopics[] = {
    2500,   2700,   3100,   4000,   4001,   4002,   4100,   6000,   6001,   6100,   7000,   7001,   8000,   8050,
    8100,   8150,   8200,   9000,   9001,   9100,   9101,   10000,  10001,  10100,  10101,  10500,  11000,  12000,
    13000,  14000,  14001,  15000,  15001,  15100,  16000,  17000,  18000,  19000,  20000,  20100,  20150,  20175,
    20200,  21000,  21800,  21900,  22000,  22001,  23000,  24000,  24001,  24002,  24003,  24004,  24005,  24006,
    24550,  24800,  24850,  30000,  31000,  35000,  36000,  36500,  37000,  37200,  37400,  37500,  37510,  37520,
    100060, 100070, 100090, 200000, 201000, 202000, 203000, 204000, 205000, 206000, 207000, 209000, 210000, 211000,
    212000, 213000, 214000, 215000, 216000, 217000, 218000, 219000, 220000, 221000, 222000, 223000, 225000, 226000,
    227000, 228000, 229000, 230000, 231000, 232000, 250000, 251000, 295000, 300000};

TEST(HelpTopics, EveryTopicHasAPageWithItsAnchor) {
  // The loop finds listed topics that have no page. Comparing the counts also reveals a topic that
  // was added to the program but not to this list.
  EXPECT_EQ(std::size(kTopics), static_cast<size_t>(kHelpTopicCount));
  for (int32_t topic : kTopics) {
    const std::string page = THelpManager::PageOfTopic(topic);
    ASSERT_FALSE(page.empty()) << topic;
    const size_t hash = page.find('#');
    ASSERT_NE(hash, std::string::npos) << topic;
    // A page has the form file#anchor. The part before "#" names the file, and the part after it
    // must occur there as an id.
    const std::string html = ReadWholeFile(HelpFolder() + page.substr(0, hash));
    EXPECT_NE(html.find("id=\"" + page.substr(hash + 1) + "\""), std::string::npos) << page;
  }
  EXPECT_EQ(THelpManager::PageOfTopic(12345), "");
}

TEST(HelpTopics, PagesLinkOnlyToPagesThatExist) {
  std::vector<std::string> pages;
  FindFilesInTree(HelpFolder(), "*.html", pages);
  // Without this check a wrong folder would give an empty list, and the loop would pass without
  // testing anything.
  ASSERT_GT(pages.size(), 10u);
  for (const std::string& page : pages) {
    const std::string html = ReadWholeFile(page);
    for (size_t at = html.find("href=\""); at != std::string::npos; at = html.find("href=\"", at + 1)) {
      // Skips the six characters of href=" and reads up to the closing quote or a "#", so that
      // just the file part of the link is checked.
      const size_t start = at + 6;
      const std::string target = html.substr(start, html.find_first_of("\"#", start) - start);
      EXPECT_TRUE(FileExists(HelpFolder() + target)) << page << " -> " << target;
    }
  }
}

// Records requests instead of opening a window. ShowPage sets Open, so the second request meets a
// window that is already open.
class RecordingViewer final : public IHelpViewer {
 public:
  std::vector<std::pair<std::string, std::string>> Shown;
  int Placements = 0;
  bool Open = false;
  bool IsOpen() override { return Open; }
  void ShowPage(const std::string& file, const std::string& anchor) override {
    Shown.emplace_back(file, anchor);
    Open = true;
  }
  void SetPlacement(const TWindowPlacement&) override { ++Placements; }
  TWindowPlacement Placement() override { return {}; }
};

// Not handed to the help manager: the events reach it through its TEventHandler base, so it has to
// exist before the first request.
class HelpEvents final : public TEventHandler {
 public:
  std::vector<int32_t> Events;
  void OnEvent(int32_t event) override { Events.push_back(event); }
};

TEST(HelpManager, TwoRequestsKeepOneWindowInPlace) {
  TOptions options;
  options.Internal.HelpWindow.Normal = {10, 20, 610, 520};
  RecordingViewer viewer;
  HelpEvents events;
  THelpManager help(HelpFolder(), viewer, &options);
  help.ShowTopic(23000);
  help.ShowTopic(24550);
  ASSERT_EQ(viewer.Shown.size(), 2u);
  EXPECT_EQ(viewer.Shown[1].second, "Measurements");
  EXPECT_EQ(viewer.Placements, 1);  // placed when opened, not moved by the second request
  EXPECT_EQ(std::count(events.Events.begin(), events.Events.end(), ProgramEvent::Help), 2);
  // Comes after the event count, since this request is expected to show no page.
  help.ShowTopic(1);  // no page: nothing
  EXPECT_EQ(viewer.Shown.size(), 2u);
}

TEST(HelpManager, AMissingHelpFolderNamesItsPath) {
  TFakeMessageDialog dialog;
  TMessageBoxes boxes(dialog);
  InstallMessageBoxes(&boxes);
  RecordingViewer viewer;
  // The folder is given without a trailing slash, and the message below names it with one. The
  // options may be null, in which case there is no stored placement.
  THelpManager help("/nowhere/help", viewer, nullptr);
  help.ShowContents();
  // Uninstalled before the checks, because a failing ASSERT leaves the function at once and boxes
  // is a local object.
  InstallMessageBoxes(nullptr);
  EXPECT_TRUE(viewer.Shown.empty());
  ASSERT_EQ(dialog.Requests.size(), 1u);
  EXPECT_NE(dialog.Requests[0].Text.find("\"/nowhere/help/\""), std::string::npos);
}

}  // namespace
}  // namespace tavelmir
