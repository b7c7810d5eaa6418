/*
 * Checks that the French and English style name tables stay aligned row by row, and that
 * TranslateStyleName turns a French name into the English one of the same row. Letter case is
 * ignored, for accented letters too, and a name missing from the French table gives an empty
 * string.
 */
#include "foundation/fonts-styles/BuiltInStyleNames.h"

#include <gtest/gtest.h>

namespace tavelmir {
namespace {

TEST(BuiltInStyleNames, TablesRunInStep) {
  // Samples from row 0 to row 91 catch a shift: a name inserted into one table alone would put the
  // later rows out of step.
  EXPECT_EQ(BuiltInStyleNamesFrench[0], "Normal");
  EXPECT_EQ(BuiltInStyleNamesEnglish[0], "Normal");
  EXPECT_EQ(BuiltInStyleNamesFrench[31], "En-tête");
  EXPECT_EQ(BuiltInStyleNamesEnglish[31], "Header");
  EXPECT_EQ(BuiltInStyleNamesFrench[65], "Police par défaut");
  EXPECT_EQ(BuiltInStyleNamesEnglish[65], "Default Paragraph Font");
  EXPECT_EQ(BuiltInStyleNamesFrench[91], "Titre TM");
  EXPECT_EQ(BuiltInStyleNamesEnglish[91], "TOC Title");
  for (int i = 0; i < kBuiltInStyleCount; ++i) {
    EXPECT_FALSE(BuiltInStyleNamesFrench[i].empty()) << i;
    EXPECT_FALSE(BuiltInStyleNamesEnglish[i].empty()) << i;
  }
}

TEST(BuiltInStyleNames, TranslatesFrenchNamesWithoutCase) {
  const struct {
    const char* name;
    const char* english;
  } cases[] = {
      {"TITRE 1", "Heading 1"},
      {"titre 9", "Heading 9"},
      {"Titre 10", ""},
      {"Titre", "Title"},
      {"EN-TÊTE", "Header"},
      {"en-tête de message", "Message Header"},  // rows 73 and 79 share it: the first wins
      {"Liste à puces 3", "List Bullet 3"},
      {"LISTE À NUMÉROS 5", "List Number 5"},
      {"Retrait corps et 1re ligne 2", "Body Text First Indent 2"},
      {"Heading 1", ""},
      {"", ""},
      {"En-tete", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TranslateStyleName(c.name), c.english) << c.name;
  // A very long unknown name is simply not found.
  EXPECT_EQ(TranslateStyleName(std::string(100000, 'x')), "");
  EXPECT_EQ(TranslateStyleName("Titre\xff 1"), "");  // not UTF-8: no match, no fault
}

}  // namespace
}  // namespace tavelmir
