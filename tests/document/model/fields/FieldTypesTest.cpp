/*
 * Checks the tables that tie numeric field types to keywords, display names and type sets.
 * Keywords are followed both ways, from type to text and from the start of a field code back to
 * the type.
 */
#include "document/model/fields/FieldTypes.h"

#include <gtest/gtest.h>

#include "document/model/fields/Field.h"

namespace tavelmir {
namespace {

TEST(FieldTypes, KeywordsAndNames) {
  EXPECT_EQ(FieldTypeKeyword(fieldtype::kSection), "SECTION");
  EXPECT_EQ(FieldTypeKeyword(fieldtype::kSectionPages), "SECTIONPAGES");
  EXPECT_EQ(FieldTypeKeyword(34), "=");
  EXPECT_EQ(FieldTypeKeyword(90), "LISTNUM");
  EXPECT_EQ(FieldTypeKeyword(91), "?");
  EXPECT_EQ(FieldTypeKeyword(200), "?");
  // Types without a keyword answer "?", as do numbers past the table's end, so callers need no
  // range check.
  for (uint8_t t : {0, 1, 36, 40, 47, 50, 55, 76, 81, 82, 86, 87, 91}) EXPECT_EQ(FieldTypeKeyword(t), "?") << int(t);
  // Every keyword leads back to its own type.
  for (int t = 0; t <= fieldtype::kLast; ++t) {
    const std::string_view k = FieldTypeKeyword(static_cast<uint8_t>(t));
    if (k != "?") {
      EXPECT_EQ(FieldTypeOfCode(std::string(k) + " x"), t) << k;
    }
  }
  EXPECT_EQ(FieldTypeOfCode(" pageref _Toc1 \\h"), fieldtype::kPageRef);
  EXPECT_EQ(FieldTypeOfCode("NOSUCH"), fieldtype::kAny);

  EXPECT_EQ(FieldTypeName(65), "Number of Current Section");
  EXPECT_EQ(FieldTypeName(66), "Section Page Count");
  EXPECT_EQ(FieldTypeName(3), "");

  TField named(TFieldKind::Field, fieldtype::kPageRef);
  EXPECT_EQ(named.GetTypeName(), "Page Reference");
  // Type 3 has no display name, so the name falls back to the first word of Code, whether or not a
  // blank follows it.
  TField plain(TFieldKind::Field, 3);
  plain.Code = "REF Mark \\h";
  EXPECT_EQ(plain.GetTypeName(), "REF");
  plain.Code = "REF";
  EXPECT_EQ(plain.GetTypeName(), "REF");
}

TEST(FieldTypes, Sets) {
  int updatable = 0;
  // All 256 byte values are tried, so a stray member is counted too. Adding an updatable type
  // means raising the 21 below.
  for (int t = 0; t < 256; ++t) updatable += kUpdatableFieldTypes.Contains(static_cast<uint8_t>(t));
  EXPECT_EQ(updatable, 21);
  for (uint8_t t : {13, 57, 88, 90}) EXPECT_FALSE(kUpdatableFieldTypes.Contains(t));
  for (uint8_t t : {10, 26, 37, 66}) {
    EXPECT_TRUE(kPageDependentFieldTypes.Contains(t));
    EXPECT_TRUE(kUpdatableFieldTypes.Contains(t));
  }
  EXPECT_FALSE(kPageDependentFieldTypes.Contains(fieldtype::kSection));
  EXPECT_TRUE(TFieldTypeSet{37}.Intersects(kPageDependentFieldTypes));
  EXPECT_FALSE(TFieldTypeSet{15}.Intersects(kPageDependentFieldTypes));
}

}  // namespace
}  // namespace tavelmir
