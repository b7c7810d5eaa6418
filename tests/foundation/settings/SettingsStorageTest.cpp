/*
 * Runs one set of tests against both settings stores, the ini file and the registry, then pins
 * down where they differ and how failures reach the user. StorageCases opens either store over
 * data that outlives the storage object; RoundTrip writes, destroys the writer and reads through a
 * fresh object, so no test passes on values merely held in memory by the writer. The last tests
 * install a message box service and check that a failed commit and a damaged settings file are
 * reported.
 */
#include "foundation/settings/SettingsStorage.h"

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/RegistryEx.h"
#include "foundation/Errors.h"
#include "foundation/services/MessageBox.h"
#include "platform/fake/FakeMessageDialog.h"
#include "platform/Files.h"
#include "platform/fake/MemoryRegistry.h"
#include "platform/posix/FileRegistry.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

// One store: a writer whose destruction makes the writes durable, and a
// reader of what was written.
struct TStoreKind {
  const char* Name;
  // Open picks TIniFile when this is true and TRegistryEx otherwise.
  bool IsIni;
};

// The test framework finds this by argument-dependent lookup, so it must stay in the namespace of
// TStoreKind; without it a failure would print the raw bytes of the struct.
void PrintTo(const TStoreKind& c, std::ostream* os) { *os << c.Name; }

class StorageCases : public ::testing::TestWithParam<TStoreKind> {
 protected:
  // A new tree and a new file path for each test keep values from leaking between tests.
  void SetUp() override {
    Tree = std::make_shared<TRegistryTree>();
    IniPath = test::MakeScratchDir("storage") + "/settings.ini";
  }
  // Each call gives a new storage object over the same tree or file. forWriting matters just for
  // the ini file; the registry storage reads and writes alike.
  std::unique_ptr<TSettingsStorage> Open(bool forWriting) {
    std::unique_ptr<TSettingsStorage> s;
    if (GetParam().IsIni) s = std::make_unique<TIniFile>(IniPath, forWriting);
    else s = std::make_unique<TRegistryEx>(std::make_unique<TMemoryRegistry>(Tree));
    s->KeyPrefix = Prefix;
    return s;
  }
  // Writes with `write`, then reads back with a fresh storage.
  std::unique_ptr<TSettingsStorage> RoundTrip(const std::function<void(TSettingsStorage&)>& write) {
    Open(true).swap(Writer);
    write(*Writer);
    // Destroying the writer makes its writes durable. It must happen before the reader is opened,
    // or the reader could miss them.
    Writer.reset();
    return Open(false);
  }

  // Shared, so the contents live on after the registry object that wrote them is gone.
  std::shared_ptr<TRegistryTree> Tree;
  std::string IniPath;
  std::string Prefix = "\\Software\\Brevimark\\Tavelmir.1_x\\";
  std::unique_ptr<TSettingsStorage> Writer;
};

TEST_P(StorageCases, PresentValuesReadBackAndClampToBounds) {
  auto r = RoundTrip([](TSettingsStorage& s) {
    s.OpenSection("General");
    s.WriteInteger("Zoom", 500);
    s.WriteInteger("Low", -7);
    s.WriteBool("On", true);
    s.WriteBool("Off", false);
    s.WriteString("Name", "  blanks kept = too ");
  });
  r->OpenSection("general");  // names compare without case
  EXPECT_EQ(r->ReadInteger("ZOOM", 10, 400, 100), 400);
  // The stored 500 is intact: clamping happens on reading, with the bounds of that call.
  EXPECT_EQ(r->ReadInteger("Zoom", 10, 1000, 100), 500);
  // A present value below the range gives the lower bound 0, not the default 5.
  EXPECT_EQ(r->ReadInteger("Low", 0, 10, 5), 0);
  EXPECT_TRUE(r->ReadBool("On", false));
  EXPECT_FALSE(r->ReadBool("Off", true));
  EXPECT_EQ(r->ReadString("Name", "x"), "  blanks kept = too ");
  EXPECT_EQ(r->ReadString("Missing", "dflt"), "dflt");
  EXPECT_TRUE(r->ReadBool("Missing", true));
}

TEST_P(StorageCases, SectionExistsAndKeyPrefixNamesTheSection) {
  auto r = RoundTrip([](TSettingsStorage& s) {
    s.OpenSection("Print");
    s.WriteInteger("Copies", 2);
  });
  EXPECT_TRUE(r->SectionExists("Print"));
  EXPECT_TRUE(r->SectionExists("PRINT"));
  EXPECT_FALSE(r->SectionExists("Other"));
  r->KeyPrefix.clear();
  // The prefix is joined to the name at the time of the call. Once it is cleared, the full name is
  // needed and the short one no longer matches.
  EXPECT_TRUE(r->SectionExists(Prefix + "Print"));
  EXPECT_FALSE(r->SectionExists("Print"));
}

TEST_P(StorageCases, LongValuesGoInPiecesThatNeverStartOrEndWithBlanks) {
  std::string text(1100, 'x');
  // The two blanks sit right where a first piece of 512 characters would end, which forces the cut
  // to move.
  text[512] = ' ';
  text[513] = ' ';
  text[1000] = '\t';
  text[700] = '\n';  // a line break inside a piece must survive the ini store too
  text[701] = '\r';
  auto r = RoundTrip([&](TSettingsStorage& s) { s.WriteLongString("Internal\\Envelopes", text); });
  EXPECT_EQ(r->ReadLongString("Internal\\Envelopes", "dflt"), text);
  r->OpenSection("Internal\\Envelopes");
  // The cut after 512 characters would put a blank at the start of the next piece, so the first
  // piece takes both blanks and the following x, 515 in all. Then come 512 and the remaining 73,
  // which makes 1100. The tab at index 1000 lies inside the second piece and moves nothing.
  ASSERT_EQ(r->ReadInteger("Count", 0, 100, -1), 3);
  EXPECT_EQ(r->ReadString("0", "").size(), 515u);  // grew past both blanks
  EXPECT_EQ(r->ReadString("1", "").find('\n'), 700u - 515u);
  for (int i = 0; i < 3; ++i) {
    const std::string piece = r->ReadString(std::to_string(i), "");
    ASSERT_FALSE(piece.empty());
    EXPECT_GT(static_cast<unsigned char>(piece.front()), 32);
    EXPECT_GT(static_cast<unsigned char>(piece.back()), 32);
  }
}

TEST_P(StorageCases, EmptyLongValueIsNotTheDefault) {
  auto r = RoundTrip([](TSettingsStorage& s) { s.WriteLongString("Empty", ""); });
  // Writing an empty text still leaves a trace in the store, so a value the user cleared does not
  // turn back into the default.
  EXPECT_EQ(r->ReadLongString("Empty", "dflt"), "");
  EXPECT_EQ(r->ReadLongString("Absent", "dflt"), "dflt");
}

TEST_P(StorageCases, LongValueWithHugeCountStopsAtFirstMissingPiece) {
  auto r = RoundTrip([](TSettingsStorage& s) {
    s.OpenSection("Broken");
    s.WriteInteger("Count", 2147483647);
    s.WriteString("0", "abc");
    s.WriteString("1", "def");
  });
  // Reading must end at the missing piece "2" and keep what it has; following Count would mean
  // over two billion lookups.
  EXPECT_EQ(r->ReadLongString("Broken", ""), "abcdef");
}

TEST_P(StorageCases, BinaryValuesAreLowerCaseHex) {
  const uint8_t bytes[] = {0x0A, 0xFF, 0x00};
  auto r = RoundTrip([&](TSettingsStorage& s) {
    // Written from raw bytes, then read below as text to see the digits. The Upper section is
    // written by hand to show that reading accepts capital letters too.
    s.WriteBinary("Blob", bytes, 3);
    s.OpenSection("Upper");
    s.WriteInteger("Count", 1);
    s.WriteString("0", "0AFF00");
    s.OpenSection("Odd");
    s.WriteInteger("Count", 1);
    s.WriteString("0", "0azz12f");
  });
  TMemory block;
  ASSERT_TRUE(r->ReadBinary("Blob", block));
  ASSERT_EQ(block.Size, 3);
  // The length is given because the data holds a zero byte, at which a plain C string would end.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block.Data), 3), std::string("\x0a\xff\x00", 3));
  EXPECT_EQ(r->ReadLongString("Blob", ""), "0aff00");
  ASSERT_TRUE(r->ReadBinary("Upper", block));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block.Data), 3), std::string("\x0a\xff\x00", 3));
  // Seven digits give three bytes; decoding stops at the pair "zz" and the
  // rest of the block is zero.
  ASSERT_TRUE(r->ReadBinary("Odd", block));
  ASSERT_EQ(block.Size, 3);
  EXPECT_EQ(block.Data[0], 0x0a);
  EXPECT_EQ(block.Data[1], 0);
  EXPECT_EQ(block.Data[2], 0);
  EXPECT_FALSE(r->ReadBinary("Absent", block));
  // The block still held three bytes from the read before, so a failed read must empty it and not
  // leave old data behind.
  EXPECT_EQ(block.Size, 0);
}

TEST_P(StorageCases, TextWithLineBreaksSurvivesAReload) {
  // Written raw to an ini file, the bracketed part would stand on a line of its own and open a
  // section. The percent signs check that text resembling the store's own encoding is not decoded
  // by mistake.
  const std::string text = "first line\r\nsecond\nthird\r[NotASection]\r\n%~literal %25";
  auto r = RoundTrip([&](TSettingsStorage& s) {
    s.OpenSection("Texts");
    s.WriteString("Multi", text);
    s.WriteString("Marked", "%~ starts like an encoded value");
    s.WriteString("After", "still here");
  });
  r->OpenSection("Texts");
  EXPECT_EQ(r->ReadString("Multi", ""), text);
  EXPECT_EQ(r->ReadString("Marked", ""), "%~ starts like an encoded value");
  EXPECT_EQ(r->ReadString("After", ""), "still here");
  EXPECT_FALSE(r->SectionExists("NotASection"));
}

INSTANTIATE_TEST_SUITE_P(BothStores, StorageCases,
                         ::testing::Values(TStoreKind{"Registry", false}, TStoreKind{"Ini", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Where the two stores differ, as callers rely on.
TEST(StorageDifferences, AbsentIntegerIsClampedOnlyInTheIniStore) {
  TIniFile ini("", false);
  ini.LoadFromText("[S]\r\nText=abc\r\n");
  ini.OpenSection("S");
  // The default 20 lies outside 1 to 10 on purpose, since only such a default shows whether it is
  // clamped.
  EXPECT_EQ(ini.ReadInteger("Text", 1, 10, 20), 10);     // not a number: default, clamped
  EXPECT_EQ(ini.ReadInteger("Missing", 1, 10, 20), 10);  // absent: default, clamped

  TRegistryEx reg(std::make_unique<TMemoryRegistry>());
  reg.OpenSection("S");
  EXPECT_EQ(reg.ReadInteger("Missing", 1, 10, 20), 20);  // absent: default as it is
  reg.WriteString("Text", "abc");
  EXPECT_EQ(reg.ReadInteger("Text", 1, 10, 20), 20);  // wrong type reads as absent
}

TEST(StorageDifferences, IniBooleanIsTrueOnlyForTheTextOne) {
  TIniFile ini("", false);
  ini.LoadFromText("[S]\nA=true\nB=1\nC=2\n");
  ini.OpenSection("S");
  // The key is present, so the default true plays no part; a text other than 1 gives false.
  EXPECT_FALSE(ini.ReadBool("A", true));
  EXPECT_TRUE(ini.ReadBool("B", false));
  EXPECT_FALSE(ini.ReadBool("C", true));

  TRegistryEx reg(std::make_unique<TMemoryRegistry>());
  reg.OpenSection("S");
  reg.WriteInteger("C", 2);
  EXPECT_TRUE(reg.ReadBool("C", false));  // any non-zero integer
}

TEST(StorageDifferences, RegistryOpenSectionCreatesTheKeyIniDoesNot) {
  auto tree = std::make_shared<TRegistryTree>();
  TRegistryEx reg(std::make_unique<TMemoryRegistry>(tree));
  // Has to be asked before OpenSection, because opening creates the key and the answer would then
  // be true.
  EXPECT_FALSE(reg.SectionExists("New"));
  reg.OpenSection("New");
  EXPECT_TRUE(reg.SectionExists("New"));

  TIniFile ini("", false);
  ini.OpenSection("New");
  EXPECT_FALSE(ini.SectionExists("New"));
  EXPECT_EQ(ini.ReadString("X", "d"), "d");
}

TEST(NullStorage, HoldsNothing) {
  // The base class itself works as an empty store: writes vanish and reads give the default, which
  // lets options be loaded with nothing saved.
  TSettingsStorage s;
  s.OpenSection("S");
  s.WriteInteger("A", 5);
  s.WriteLongString("L", "text");
  EXPECT_FALSE(s.SectionExists("S"));
  EXPECT_EQ(s.ReadInteger("A", 1, 3, 20), 20);  // default, not clamped
  EXPECT_EQ(s.ReadLongString("L", "d"), "d");
  TMemory block;
  EXPECT_FALSE(s.ReadBinary("B", block));
}

}  // namespace
}  // namespace tavelmir

namespace tavelmir {
namespace {

// A store whose commit fails, as a full disk makes it.
class TFailingRegistry : public TMemoryRegistry {
 public:
  // Reached when TRegistryEx is destroyed. An exception leaving a destructor would normally end
  // the program, so the storage has to catch it and show a message.
  void Commit() override { throw EError("disk full"); }
};

TEST(RegistryStorage, FailedCommitAtTheEndIsShownNotDropped) {
  TFakeMessageDialog dialog;
  TMessageBoxes boxes(dialog);
  InstallMessageBoxes(&boxes);
  {
    // The enclosing block ends the storage's life while the message boxes are still installed, so
    // the failed commit has somewhere to report to.
    TRegistryEx reg(std::make_unique<TFailingRegistry>());
    reg.OpenSection("General");
    reg.WriteInteger("Zoom", 150);
  }
  // Both objects are local to the test, so the global pointer must be cleared before they go.
  InstallMessageBoxes(nullptr);
  ASSERT_EQ(dialog.Requests.size(), 1u);
  // The message has to carry the general sentence as well as the text of the error that caused it.
  EXPECT_NE(dialog.Requests[0].Text.find("settings could not be saved"), std::string::npos);
  EXPECT_NE(dialog.Requests[0].Text.find("disk full"), std::string::npos);
  EXPECT_EQ(dialog.Requests[0].Kind, mkError);
}

// A settings file with lines the store cannot read: the user is told once,
// by the file's name, however many views read it; the settings still work.
TEST(RegistryStorage, DamagedStoreIsToldOnceByName) {
  const std::string folder = test::MakeScratchDir("damaged-settings") + "/";
  // Works on a copy, because the loop below writes to the store and the fixture must stay as it
  // is.
  ReplaceFileContents(folder + "registry",
                      test::ReadFileBytes(test::FixturesDir() + "/registry/settings-corrupt-registry"));
  TFakeMessageDialog dialog;
  TMessageBoxes boxes(dialog);
  InstallMessageBoxes(&boxes);
  SetUserRegistryFactory([folder] { return std::make_unique<TFileRegistry>(folder); });
  // Empties the list of damaged files that earlier tests may have left, so the count at the end
  // belongs to this test.
  TakeDamagedSettingsFiles();
  for (int start = 0; start < 2; ++start) {
    {
      TRegistryEx reg;
      reg.KeyPrefix = "Software\\";
      reg.OpenSection("C");
      // The first start reads 1 and writes 2, the second reads 2. So the readable lines load in
      // spite of the damage, and the write reached the file.
      EXPECT_EQ(reg.ReadInteger("Ok", 0, 10, 0), 1 + start);
      reg.WriteInteger("Ok", 2 + start);
    }
    TellDamagedSettingsFiles();
  }
  // Removes the factory, so later tests do not open this scratch folder as the user's registry.
  SetUserRegistryFactory({});
  InstallMessageBoxes(nullptr);
  // Two starts and two calls to tell, but one message.
  ASSERT_EQ(boxes.Queue().size(), 1u);
  EXPECT_NE(boxes.Queue()[0].Text.find("\"" + folder + "registry\""), std::string::npos) << boxes.Queue()[0].Text;
  EXPECT_EQ(boxes.Queue()[0].Kind, mkWarning);
  // The warning waits in the queue and is not put up as a dialog straight away.
  EXPECT_TRUE(dialog.Requests.empty());
}

}  // namespace
}  // namespace tavelmir
