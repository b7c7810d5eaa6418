/*
 * Checks adding documents to the desktop's recently used list, an XML file of bookmarks keyed by
 * file URI. A document already listed has its times renewed, missing folders are created, and a
 * list that cannot be parsed is not touched. The time is passed in, so the results are exact.
 */
#include "shell/core/RecentlyUsed.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/Files.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(RecentlyUsed, FileUris) {
  // Slashes stay, while blanks and XML or URI specials are escaped byte by byte: é, two bytes in
  // UTF-8, becomes %C3%A9.
  EXPECT_EQ(FileUriOfPath("/home/u/Report 1.rtf"), "file:///home/u/Report%201.rtf");
  EXPECT_EQ(FileUriOfPath("/tmp/a&b\"<>.rtf"), "file:///tmp/a%26b%22%3C%3E.rtf");
  EXPECT_EQ(FileUriOfPath("/tmp/\xC3\xA9t\xC3\xA9.rtf"), "file:///tmp/%C3%A9t%C3%A9.rtf");
}

TEST(RecentlyUsed, AddsOnceAndRenewsTheTimes) {
  const std::string dir = test::MakeScratchDir("recently-used");
  const std::string xbel = dir + "/recently-used.xbel";
  ASSERT_TRUE(AddToRecentlyUsed(xbel, "/home/u/Report.rtf", "application/rtf", "2026-12-19T07:00:00Z"));
  // Differs from the first path only in case, so it gets its own entry; the third call renews the
  // first one, giving two in all.
  ASSERT_TRUE(AddToRecentlyUsed(xbel, "/home/u/report.rtf", "application/rtf", "2026-12-19T07:01:00Z"));
  ASSERT_TRUE(AddToRecentlyUsed(xbel, "/home/u/Report.rtf", "application/rtf", "2026-12-19T07:02:00Z"));
  const std::string xml = Read(xbel);
  EXPECT_EQ(Count(xml, "<bookmark href="), 2u) << xml;
  // The added time stays at 07:00 from the first call; modified and visited move to 07:02.
  EXPECT_NE(xml.find("href=\"file:///home/u/Report.rtf\" added=\"2026-12-19T07:00:00Z\" "
                     "modified=\"2026-12-19T07:02:00Z\" visited=\"2026-12-19T07:02:00Z\""),
            std::string::npos)
      << xml;
  // The closing tag and its newline are 8 characters, so they must end the file.
  EXPECT_EQ(xml.rfind("</xbel>\n"), xml.size() - 8);
}

TEST(RecentlyUsed, AFreshAccountGetsTheDataFolderMade) {
  const std::string xbel = test::MakeScratchDir("recently-used-fresh") + "/.local/share/recently-used.xbel";
  ASSERT_TRUE(AddToRecentlyUsed(xbel, "/home/u/Report.rtf", "application/rtf", "2026-12-19T07:00:00Z"));
  EXPECT_EQ(Count(Read(xbel), "<bookmark href="), 1u);
  const std::optional<TFileInfo> share = FileSystem().Stat(FolderOfPath(xbel));
  ASSERT_TRUE(share && share->IsFolder);
  // The mask leaves the permission bits: the new folder is open to its owner only.
  EXPECT_EQ(share->Mode & 0777, 0700u);
}

TEST(RecentlyUsed, ADamagedListIsLeftAlone) {
  const std::string dir = test::MakeScratchDir("recently-used-bad");
  const std::string xbel = dir + "/recently-used.xbel";
  { std::ofstream(xbel) << "<xbel><bookmark href=\"file:///x\">"; }
  EXPECT_FALSE(AddToRecentlyUsed(xbel, "/home/u/a.rtf", "application/rtf", "2026-12-19T07:00:00Z"));
  // Failure must leave the old text byte for byte, since the user's other entries are in it.
  EXPECT_EQ(Read(xbel), "<xbel><bookmark href=\"file:///x\">");
}

}  // namespace
}  // namespace tavelmir
