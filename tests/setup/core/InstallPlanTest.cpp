/*
 * Checks the decisions around the copying of files: which payload entries go in, how much room
 * they need, what the program is told afterwards and what the log keeps. Entries supplies a small
 * made-up payload for the component size and plan tests, and a plan made from it then feeds the
 * spell-check hand-over. Dates are compared in DOS form. The log test writes to a scratch folder,
 * and the locale test changes the process environment while it runs.
 */
#include "setup/core/InstallPlan.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "foundation/text/DateTime.h"
#include "platform/SetupFiles.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

TEST(InstallPlanTest, InstallModesCompareDosDates) {
  const double date = DateTimeValueOf(2024, 3, 5, 10, 20, 31);
  const uint32_t payload = DosDateTimeOf(date);
  // Two seconds apart is one DOS step; one second apart is the same date.
  EXPECT_EQ(DosDateTimeOf(DateTimeValueOf(2024, 3, 5, 10, 20, 30)), payload);
  // 28 seconds is step 14 and the payload's 31 is step 15, so this is older by the smallest
  // difference the format holds.
  const uint32_t older = DosDateTimeOf(DateTimeValueOf(2024, 3, 5, 10, 20, 28));
  const uint32_t newer = DosDateTimeOf(DateTimeValueOf(2025, 1, 1, 0, 0, 0));
  // Each row gives the expected answer for a target that is missing, older than the payload, of
  // the same date or newer.
  struct TCase {
    TInstallMode Mode;
    bool Missing, Older, Same, Newer;
  } cases[] = {
      {TInstallMode::IfMissing, true, false, false, false},  {TInstallMode::IfOlder, true, true, false, false},
      {TInstallMode::IfDifferent, true, true, false, true},  {TInstallMode::IfPresent, false, true, true, true},
      {TInstallMode::Always, true, true, true, true},
  };
  for (const TCase& c : cases) {
    const int mode = static_cast<int>(c.Mode);
    EXPECT_EQ(ModeAccepts(c.Mode, false, 0, payload), c.Missing) << mode;
    EXPECT_EQ(ModeAccepts(c.Mode, true, older, payload), c.Older) << mode;
    EXPECT_EQ(ModeAccepts(c.Mode, true, payload, payload), c.Same) << mode;
    EXPECT_EQ(ModeAccepts(c.Mode, true, newer, payload), c.Newer) << mode;
  }
  // The earliest DOS date: years count from 1980, so the year is 0; month 1 sits at bit 5 and day
  // 1 at bit 0 of the upper half, and midnight leaves the lower half 0.
  EXPECT_EQ(DosDateTimeOf(DateTimeValueOf(1980, 1, 1, 0, 0, 0)), (1u << 5 | 1u) << 16);
}

TEST(InstallPlanTest, SizesRoundToClustersAndFormatLikeTheWizard) {
  EXPECT_EQ(RoundToClusters(0, 4096), 0);
  EXPECT_EQ(RoundToClusters(1, 4096), 4096);
  EXPECT_EQ(RoundToClusters(4096, 4096), 4096);
  EXPECT_EQ(RoundToClusters(4097, 4096), 8192);
  // A cluster size of 0 means no rounding.
  EXPECT_EQ(RoundToClusters(4097, 0), 4097);
  // Whole megabytes print without decimals. Other sizes are rounded to kilobytes below 16777215
  // bytes, halves going up (512 gives 1 KB), and from there to hundredths of a megabyte: 99 MB and
  // 1048000 bytes is about 99.9995, so 100.00 MB. Thousands are set apart by a space.
  const std::map<int64_t, std::string> cases = {
      {0, "0 MB"},
      {1, "0 KB"},
      {512, "1 KB"},
      {1536, "2 KB"},
      {1048576, "1 MB"},
      {1048577, "1 024 KB"},
      {5 * 1048576, "5 MB"},
      {16777214, "16 384 KB"},
      {16777215, "16.00 MB"},
      {20 * 1048576 + 524288, "20.50 MB"},
      {int64_t{99} * 1048576 + 10486, "99.01 MB"},
      {int64_t{99} * 1048576 + 1048000, "100.00 MB"},
      {int64_t{100} * 1048576, "100 MB"},
      {int64_t{2500} * 1048576, "2 500 MB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(FormatDiskSize(bytes), text) << bytes;
  EXPECT_EQ(FormatDiskSize(20 * 1048576 + 524288, ','), "20,50 MB");
}

// The sizes sit around 4096-byte clusters: 4097 needs two, 1 needs one and 0 none.
std::vector<TPayloadEntry> Entries() {
  const double date = DateTimeValueOf(2024, 3, 5, 10, 0, 0);
  std::vector<TPayloadEntry> entries;
  for (const auto& [name, size] : std::vector<std::pair<std::string, int64_t>>{
           {"lib/tavelmir/Tavelmir", 5000},
           {"lib/tavelmir/License.txt", 100},
           {"lib/tavelmir/help/index.html", 10},
           {"lib/tavelmir/help/a.html", 4097},
           {"lib/tavelmir/SpellCheck/English (American).qsc", 1},
           {"lib/tavelmir/SpellCheck/userdicen.tlx", 0},
           {"lib/tavelmir/SpellCheck/en_US.lex", 1},
           {"lib/tavelmir/Hyphenation.dat", 9000},
           {"lib/tavelmir/Standard.qsn", 10},
       })
    entries.push_back({name, size, date, 0, 8});
  return entries;
}

TEST(InstallPlanTest, ComponentSizesCountFoldersAndNames) {
  const auto entries = Entries();
  const auto& components = SetupComponents();
  // 5000 bytes take two clusters and 100 bytes one; the hyphenation file and Standard.qsn are not
  // counted here.
  EXPECT_EQ(ComponentSize(entries, components[0], 4096), 8192 + 4096);
  EXPECT_EQ(ComponentSize(entries, components[1], 4096), 4096 + 8192);
  EXPECT_EQ(ComponentSize(entries, components[2], 4096), 8192);  // the empty dictionary takes no cluster
  EXPECT_EQ(ComponentSize(entries, components[4], 4096), 0);
}

TEST(InstallPlanTest, ThePlanKeepsUserDataOutOfTheLogAndTheProgramAlwaysIn) {
  const auto entries = Entries();
  // Only B (help) and C (spelling) chosen: A comes anyway.
  auto plan = PlanInstall(entries, 0b110, {});
  std::map<std::string, bool> logged;
  for (const auto& list : plan)
    for (const TFileToInstall& file : list) logged[file.Target] = file.Logged;
  EXPECT_TRUE(logged.count("lib/tavelmir/Tavelmir"));
  EXPECT_TRUE(logged.count("lib/tavelmir/help/a.html"));
  EXPECT_FALSE(logged.count("lib/tavelmir/Hyphenation.dat"));
  EXPECT_FALSE(logged.at("lib/tavelmir/SpellCheck/userdicen.tlx"));
  EXPECT_TRUE(logged.at("lib/tavelmir/SpellCheck/en_US.lex"));
  EXPECT_EQ(plan[0].size(), 2u);
  // An existing spell-check system and user dictionary stay; the program with another date is replaced.
  const uint32_t same = DosDateTimeOf(entries[0].Date);
  // The callback tells whether a target exists and, through dos, its date. The program is reported
  // with a value one below the payload's, Standard.qsn and the spelling files with the same date.
  plan = PlanInstall(entries, 0xff, [&](const std::string& target, uint32_t& dos) {
    dos = target == "lib/tavelmir/Tavelmir" ? same - 1 : same;
    return target.find("SpellCheck/") != std::string::npos || target == "lib/tavelmir/Tavelmir" ||
           target == "lib/tavelmir/Standard.qsn";
  });
  std::vector<std::string> names;
  for (const auto& list : plan)
    for (const TFileToInstall& file : list) names.push_back(file.Target);
  EXPECT_EQ(names, (std::vector<std::string>{"lib/tavelmir/Tavelmir", "lib/tavelmir/License.txt",
                                             "lib/tavelmir/help/index.html", "lib/tavelmir/help/a.html",
                                             "lib/tavelmir/Hyphenation.dat"}));
}

TEST(InstallPlanTest, HandOverArgumentsFollowTheChoices) {
  const std::string f = "/p/lib/tavelmir/SpellCheck/";
  const std::vector<std::string> systems = {f + "English (American).qsc", f + "English (Australian).qsc",
                                            f + "English (British).qsc"};
  const std::string two = f + "English (American).qsc;" + f + "English (British).qsc";
  const std::string three = f + "English (American).qsc;" + f + "English (Australian).qsc;" + f + "English (British).qsc";
  // Types is a bit set: bit 0 gives rtf, bit 1 _cod and bit 2 _doc, so 0b101 joins to rtf_doc and
  // 0b010 alone keeps its underscore. Language has the language in its low ten bits and the
  // sub-language above: 0x0C09 is language 9, sub-language 3, the one case here that takes the
  // Australian system too.
  struct TCase {
    uint8_t Types;
    bool Spell;
    uint32_t Language;
    std::vector<std::string> Args;
  } cases[] = {
      {0, false, 0x0409, {}},
      {0, true, 0x0409, {"-iscs", two}},
      {0b101, false, 0x0409, {"-assoc", "rtf_doc"}},
      {0b111, false, 0x0409, {"-assoc", "rtf_cod_doc"}},
      {0b010, false, 0x0409, {"-assoc", "_cod"}},
      {0b001, true, 0x0C09, {"-assoc", "rtf", "-iscs", three}},
      // French (Canada) shares the sub-language number, not the language.
      {0, true, 0x0C0C, {"-iscs", two}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(HandOverArguments(c.Types, c.Spell ? systems : std::vector<std::string>{}, c.Language), c.Args)
        << int(c.Types) << " " << c.Language;
  // Only the Australian system installed, for someone else: nothing to hand over.
  EXPECT_TRUE(HandOverArguments(0, {f + "English (Australian).qsc"}, 0x0409).empty());
}

TEST(InstallPlanTest, TheSpellCheckSystemsHandedOverAreThoseThePlanInstalls) {
  const auto entries = Entries();
  const auto plan = PlanInstall(entries, 0xff, {});
  // The list comes from the planned targets with the prefix put before them; of the spelling files
  // only the .qsc one counts.
  EXPECT_EQ(PlannedSpellCheckSystems(plan, "/p/"),
            std::vector<std::string>{"/p/lib/tavelmir/SpellCheck/English (American).qsc"});
  // 0b1011 leaves out bit 2, the spelling component, so no system is planned.
  EXPECT_TRUE(PlannedSpellCheckSystems(PlanInstall(entries, 0b1011, {}), "/p/").empty());
}

TEST(InstallPlanTest, TheUserLanguageComesFromTheLocale) {
  const char* saved = std::getenv("LC_ALL");
  // Copied because a later setenv may make the pointer from getenv invalid.
  const std::string keep = saved ? saved : "";
  ::setenv("LC_ALL", "en_AU.UTF-8", 1);
  EXPECT_EQ(UserLanguageFromLocale(), 0x0C09u);
  ::setenv("LC_ALL", "fr_CA.UTF-8", 1);
  EXPECT_EQ(UserLanguageFromLocale(), 0x0C0Cu);
  ::setenv("LC_ALL", "C", 1);
  EXPECT_EQ(UserLanguageFromLocale(), 0x0409u);
  // The environment belongs to the whole process, so later tests would otherwise run under the C
  // locale. A variable that was not set is removed again, not left empty.
  if (saved) ::setenv("LC_ALL", keep.c_str(), 1); else ::unsetenv("LC_ALL");
}

TEST(InstallPlanTest, AReinstallAppendsToTheLog) {
  const std::string dir = test::MakeScratchDir("install-log");
  const std::string file = dir + "/Install.log";
  TInstallLog first;
  first.Add("Made Dir: /p/lib/");
  first.Suspend();
  // Added between Suspend and Resume, this line must not reach the saved file.
  first.Add("File Copy: /p/lib/userdicen.tlx");
  first.Resume();
  first.Add("File Copy: /p/lib/Tavelmir");
  ASSERT_TRUE(first.Save(file));
  EXPECT_EQ(test::ReadFileBytes(file), "Made Dir: /p/lib/\r\nFile Copy: /p/lib/Tavelmir\r\n");
  TInstallLog second;
  second.Load(file);
  // A line already loaded is added once more, not merged.
  second.Add("File Copy: /p/lib/Tavelmir");
  ASSERT_TRUE(second.Save(file));
  EXPECT_EQ(test::ReadFileBytes(file),
            "Made Dir: /p/lib/\r\nFile Copy: /p/lib/Tavelmir\r\nFile Copy: /p/lib/Tavelmir\r\n");
  EXPECT_FALSE(second.Save(dir + "/missing/Install.log"));
  std::filesystem::remove_all(dir);
}

TEST(InstallPlanTest, FreeSpaceIsAskedOfTheNearestExistingFolder) {
  // -1 is no valid result, so the checks fail if FreeSpaceOf leaves its outputs unset.
  int64_t bytes = -1, cluster = -1;
  ASSERT_TRUE(FreeSpaceOf("/tmp/surely/not/there/yet", bytes, cluster));
  EXPECT_GE(bytes, 0);
  EXPECT_GT(cluster, 0);
}

}  // namespace
}  // namespace tavelmir
