#include <gtest/gtest.h>

#include "dialogs/core/FieldDialogRules.h"
#include "foundation/text/TextRoutinesLocale.h"

namespace tavelmir {
namespace {

int RowOf(const char* name) {
  for (int row = 0; row < kInsertableFieldCount; ++row)
    if (InsertableFieldName(row) == name) return row;
  ADD_FAILURE() << "no row " << name;
  return 0;
}

TEST(FieldDialogRules, InstructionsComposeInTheirOrder) {
  struct TCase {
    const char* Name;
    TFieldChoice Choice;
    const char* Instruction;
  };
  TFieldChoice date;
  date.Row = 13;
  date.DateFormat = "MMMM dd, yyyy";
  date.CaseRow = 1;
  TFieldChoice reference;
  reference.Row = 21;
  reference.Bookmark = "intro";
  reference.Hyperlink = true;
  reference.CaseRow = 2;  // the page reference has no case
  TFieldChoice page;
  page.Row = 18;
  page.NumberRow = kDefaultNumberingRow;
  TFieldChoice size;
  size.Row = 9;
  size.NumberRow = 3;
  TFieldChoice style;
  style.Row = 22;
  style.Style = "heading 1";
  style.FromBottom = true;
  const TCase cases[] = {
      {"current date", date, "\\@ \"MMMM dd, yyyy\" \\* Upper \\* MERGEFORMAT"},
      {"page reference", reference, "\"intro\" \\h \\* MERGEFORMAT"},
      {"default numbering", page, "\\* MERGEFORMAT"},
      {"size in kilobytes", size, "\\k \\* roman \\* MERGEFORMAT"},
      {"style reference", style, "\"heading 1\" \\l \\* MERGEFORMAT"},
  };
  for (const TCase& c : cases) EXPECT_EQ(ComposeFieldInstruction(c.Choice), c.Instruction) << c.Name;
  EXPECT_EQ(InsertableFieldName(13), "Current Date");
  EXPECT_EQ(RowOf("Page Reference"), 21);
  EXPECT_EQ(InsertableFieldName(9), "Document File Size (in kilobytes)");
}

TEST(FieldDialogRules, DateSeparatorsExpandForTheUsersLanguage) {
  const int32_t saved = UserDefaultLangId();
  SetUserDefaultLangId(1031);
  TFieldChoice date;
  date.Row = 13;
  date.DateFormat = "d/M/yyyy 'a/b'";
  EXPECT_EQ(ComposeFieldInstruction(date), "\\@ \"d.M.yyyy 'a/b'\" \\* MERGEFORMAT");
  SetUserDefaultLangId(saved);
}

}  // namespace
}  // namespace tavelmir
