/*
 * Tests reading a plugin file: a four-byte signature followed by elements with length, type, name
 * and data. Valid files are built with TDataPluginWriter, broken ones byte by byte with the
 * helpers, and both are written to a scratch folder and opened through TDataPlugin. Failures are
 * reported through the installed message boxes, so the tests also check the requests that reach
 * the fake dialog.
 */
#include "foundation/services/DataPlugin.h"

#include <gtest/gtest.h>

#include <fstream>

#include "foundation/services/MessageBox.h"
#include "foundation/services/ServiceRegistry.h"
#include "platform/fake/FakeMessageDialog.h"
#include "tests/support/TestPaths.h"

namespace tavelmir {
namespace {

constexpr uint32_t kSignature = 0xAFE54C04;

// Writes the lowest byte first whatever the byte order of the machine.
std::string U32(uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// One element with an explicit L, so that tests can make it lie.
std::string Element(uint32_t length, uint8_t type, const std::string& name, const std::string& data) {
  // The length counts the type byte, the name length byte, the name and the data, but not its own
  // four bytes. For name "AB" and data "xy" the true value is 1 + 1 + 2 + 2 = 6.
  return U32(length) + static_cast<char>(type) + static_cast<char>(name.size()) + name + data;
}

class DataPluginTest : public ::testing::Test {
 protected:
  DataPluginTest() : boxes(dialog) {
    InstallMessageBoxes(&boxes);
    dir = test::MakeScratchDir("dataplugin");
  }
  ~DataPluginTest() override { ResetAllServices(); }

  std::string Write(const std::string& bytes) {
    const std::string path = dir + "/p" + std::to_string(++files) + ".qsn";
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a test opens it. The counter gives each file its own name.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  TFakeMessageDialog dialog;
  TMessageBoxes boxes;
  std::string dir;
  int files = 0;
};

TEST_F(DataPluginTest, SignatureAloneIsAnEmptyContainer) {
  TDataPlugin plugin;
  ASSERT_TRUE(plugin.Open(Write(U32(kSignature)), kSignature));
  EXPECT_TRUE(plugin.Elements().Elements().empty());
  EXPECT_EQ(plugin.GetAuthorInfo(), "");
}

TEST_F(DataPluginTest, ElementsWithEmptyNameDuplicatesAndNesting) {
  // Nested elements carry no signature, because the nested list below starts reading elements
  // right at DataStart.
  TDataPluginWriter inner(0, false);
  inner.Add("EVENT", 0, std::string("OPENDOC"));
  TDataPluginWriter w(kSignature);
  w.Add("", 7, std::string());
  w.Add("AUTHORINFO", 0, std::string("Line one||Line two"));
  w.Add("SOUND", 1, inner.Bytes());
  w.Add("AUTHORINFO", 0, std::string("second"));
  TDataPlugin plugin;
  ASSERT_TRUE(plugin.Open(Write(w.Bytes()), kSignature));
  const auto& elements = plugin.Elements().Elements();
  ASSERT_EQ(elements.size(), 4u);
  EXPECT_EQ(elements[0].Name, "");
  EXPECT_EQ(elements[0].Type, 7);
  EXPECT_EQ(elements[0].Size(), 0);
  // The "||" in the stored text is turned into a line break.
  EXPECT_EQ(plugin.GetAuthorInfo(), "Line one\r\nLine two");  // the first of two
  const TDPElement* sound = plugin.Elements().Find("SOUND");
  ASSERT_NE(sound, nullptr);
  // The nested list covers the data range of the outer element and reads through the same plugin,
  // which must therefore stay open.
  TDPElementList nested(sound->DataStart, sound->DataEnd, plugin);
  EXPECT_EQ(nested.ReadText("EVENT", "?"), "OPENDOC");
  EXPECT_EQ(nested.ReadText("WAVE", "none"), "none");
  EXPECT_EQ(plugin.Elements().Find("sound"), nullptr);  // names are case-sensitive
}

// L must cover the type, the name length and the name; an element must end
// inside its range; positions are computed in 64 bits.
TEST_F(DataPluginTest, LyingLengthsMakeTheContainerInvalid) {
  // In the wrapping case the counted bytes start at offset 8, after the signature and the length.
  // In 32 bits 8 + 0xFFFFFFFF gives 7, which would pass as an end inside the file.
  const std::pair<const char*, std::string> cases[] = {
      {"past the end", Element(50, 0, "AB", "xy")},
      {"shorter than its name", Element(3, 0, "ABCD", "")},
      {"shorter than type and name length", Element(1, 0, "", "")},
      {"wraps 32 bits", Element(0xFFFFFFFFu, 0, "A", "")},
      {"truncated header", U32(2)},
      {"wrong signature", ""},
  };
  for (const auto& [name, body] : cases) {
    SCOPED_TRACE(name);
    // Cleared for each case, so that the count of one below belongs to the current file.
    dialog.Requests.clear();
    const std::string bytes = std::string(name) == "wrong signature" ? U32(kSignature + 1) : U32(kSignature) + body;
    const std::string path = Write(bytes);
    TDataPlugin plugin;
    EXPECT_FALSE(plugin.Open(path, kSignature));
    ASSERT_EQ(dialog.Requests.size(), 1u);
    EXPECT_EQ(dialog.Requests[0].Text, "File \"" + path + "\" is not a valid data plugin");
  }
}

TEST_F(DataPluginTest, MissingFileOffersRetryAndCancelReturnsFalse) {
  // Retry makes Open try again, which fails in the same way and asks a second time; Cancel then
  // ends it. Two requests therefore stand for two attempts.
  dialog.Click(mbRetry);
  dialog.Click(mbCancel);
  TDataPlugin plugin;
  EXPECT_FALSE(plugin.Open(dir + "/none.qsn", kSignature));
  ASSERT_EQ(dialog.Requests.size(), 2u);
  EXPECT_EQ(dialog.Requests[0].Text, "Cannot open file \"" + dir + "/none.qsn\"");
  EXPECT_EQ(dialog.Requests[0].Buttons, kMsgRetryCancel);
}

TEST_F(DataPluginTest, ProgramFolderIsSearchedForABareName) {
  const std::string path = Write(U32(kSignature));
  const std::string name = path.substr(path.find_last_of('/') + 1);
  // A missing path is replaced by the file of the same name in the program folder. An existing
  // path wins over the folder, and when neither exists the original path comes back unchanged, so
  // a later message can name it.
  EXPECT_EQ(FindFileInProgramFolder("/nowhere/" + name, dir), dir + "/" + name);
  EXPECT_EQ(FindFileInProgramFolder(path, "/nowhere"), path);
  EXPECT_EQ(FindFileInProgramFolder("/nowhere/x.qsn", dir), "/nowhere/x.qsn");
}

}  // namespace
}  // namespace tavelmir
