/*
 * Pins down how a typed bookmark name is judged: which fault it gets, what text it becomes and
 * which existing entry it collides with. A new name only has its spaces replaced, whereas a rename
 * also turns other invalid characters into underscores. The character tables are set up before the
 * first check and stay alive until the test ends.
 */
#include "commandbars/core/BookmarkNames.h"

#include <gtest/gtest.h>

#include "foundation/text/CharacterTables.h"

namespace tavelmir {
namespace {

TEST(BookmarkNames, NewNamesAreCheckedAndSpacesBecomeUnderscores) {
  TScopedCharacterTables tables(0x409);
  const std::vector<std::string> names = {"alpha", "foo"};
  // A zero in invalid skips the Char checks for that row. existing is an index into names, with -1
  // for no clash: "Foo" matches "foo" at 1, so case is ignored.
  const struct {
    const char* typed;
    TBookmarkNameFault fault;
    const char* name;
    char invalid;
    int32_t existing;
  } cases[] = {
      {"my name", TBookmarkNameFault::None, "my_name", 0, -1},
      {"1abc", TBookmarkNameFault::LeadingDigit, "1abc", 0, -1},
      {"a.b", TBookmarkNameFault::InvalidChar, "a.b", '.', -1},
      {"say\"hi", TBookmarkNameFault::InvalidChar, "say\"hi", '"', -1},
      {"_x", TBookmarkNameFault::None, "_x", 0, -1},
      {"Foo", TBookmarkNameFault::Exists, "Foo", 0, 1},
      {"", TBookmarkNameFault::Empty, "", 0, -1},
  };
  for (const auto& c : cases) {
    const TBookmarkNameCheck check = CheckNewBookmarkName(c.typed, names);
    EXPECT_EQ(check.Fault, c.fault) << c.typed;
    EXPECT_EQ(check.Name, c.name) << c.typed;
    if (c.invalid) {
      EXPECT_EQ(check.Char, c.invalid) << c.typed;
      EXPECT_NE(BookmarkNameMessage(check).find(c.invalid), std::string::npos) << c.typed;
    }
    EXPECT_EQ(check.Existing, c.existing) << c.typed;
  }
}

TEST(BookmarkNames, RenamingMakesInvalidCharactersUnderscoresAndIgnoresTheSelectedEntry) {
  TScopedCharacterTables tables(0x409);
  const std::vector<std::string> names = {"alpha", "foo"};
  EXPECT_EQ(CheckRenamedBookmarkName("new name.x", names, 0).Name, "new_name_x");
  // The last argument is the index of the entry being renamed. "FOO" passes at 1, its own entry,
  // but clashes when entry 0 is the one renamed.
  EXPECT_TRUE(CheckRenamedBookmarkName("FOO", names, 1).Ok());
  EXPECT_EQ(CheckRenamedBookmarkName("FOO", names, 0).Fault, TBookmarkNameFault::Exists);
  EXPECT_EQ(CheckRenamedBookmarkName("9x", names, 0).Fault, TBookmarkNameFault::LeadingDigit);
  EXPECT_EQ(CheckChosenBookmarkName("ALPHA", names).Existing, 0);
  EXPECT_EQ(CheckChosenBookmarkName("beta", names).Fault, TBookmarkNameFault::Missing);
}

}  // namespace
}  // namespace tavelmir
