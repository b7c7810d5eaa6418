/*
 * Translates between field type numbers, the keywords that open a field's code and the names shown
 * to the user. FieldTypeOfCode cuts the first word out of a code, upper-cases it and leaves the
 * search to FieldTypeOfKeyword. The tables are constant, so the functions share no changing state
 * and can be called in any order.
 */
#include "document/model/fields/FieldTypes.h"

#include <array>
#include <cctype>
#include <string>

namespace tavelmir {

namespace {

// The index is the type number, so an entry must never be inserted or dropped: "PAGE" stands at 33
// because fieldtype::kPage is 33. Numbers without a keyword hold "?" to keep the later ones in
// place.
constexpr std::array<std::string_view, 92> kKeywords = {
    "?",           "?",          "BOOKMARK",     "REF",         "XE",          "FTNREF",     "SET",
    "IF",          "INDEX",      "TC",           "STYLEREF",    "RD",          "SEQ",        "TOC",
    "INFO",        "TITLE",      "SUBJECT",      "AUTHOR",      "KEYWORDS",    "COMMENTS",   "LASTSAVEDBY",
    "CREATEDATE",  "SAVEDATE",   "PRINTDATE",    "REVNUM",      "EDITTIME",    "NUMPAGES",   "NUMWORDS",
    "NUMCHARS",    "FILENAME",   "TEMPLATE",     "DATE",        "TIME",        "PAGE",       "=",
    "QUOTE",       "?",          "PAGEREF",      "ASK",         "FILLIN",      "?",          "NEXT",
    "NEXTIF",      "SKIPIF",     "MERGEREC",     "DDE",         "DDEAUTO",     "?",          "PRINT",
    "EQ",          "?",          "MACROBUTTON",  "AUTONUMOUT",  "AUTONUMLGL",  "AUTONUM",    "?",
    "LINK",        "SYMBOL",     "EMBED",        "MERGEFIELD",  "USERNAME",    "USERINITIALS", "USERADDRESS",
    "BARCODE",     "DOCVARIABLE", "SECTION",     "SECTIONPAGES", "INCLUDEPICTURE", "INCLUDETEXT", "FILESIZE",
    "FORMTEXT",    "FORMCHECKBOX", "NOTEREF",    "TOA",         "TA",          "MERGESEQ",   "?",
    "PRIVATE",     "DATABASE",   "AUTOTEXT",     "COMPARE",     "?",           "?",          "FORMDROPDOWN",
    "ADVANCE",     "DOCPROPERTY", "?",           "?",           "HYPERLINK",   "AUTOTEXTLIST", "LISTNUM",
    "?",
};

struct TNamedType {
  uint8_t Type;
  std::string_view Name;
};

// Searched by number, so gaps are harmless; a type left out, such as 7 (IF), has no display name.
constexpr TNamedType kNames[] = {
    {10, "Style Reference"},   {13, "TOC"},
    {15, "Document Title"},    {16, "Document Subject"},
    {17, "Document Author"},   {18, "Document Keywords"},
    {19, "Document Comments"}, {20, "Last Saved By"},
    {21, "Creation Date"},     {22, "Last Save Date"},
    {23, "Print Date"},        {26, "Page Count"},
    {27, "Word Count"},        {28, "Character Count"},
    {29, "Document Filename"}, {31, "Current Date"},
    {32, "Current Time"},      {33, "Current Page Number"},
    {37, "Page Reference"},    {57, "Symbol"},
    {65, "Number of Current Section"}, {66, "Section Page Count"},
    {69, "Document File Size"}, {88, "Hyperlink"},
    {90, "List Element"},
};

}  // namespace

std::string_view FieldTypeKeyword(uint8_t type) { return type < kKeywords.size() ? kKeywords[type] : "?"; }

uint8_t FieldTypeOfKeyword(std::string_view word) {
  // Without this test "?" would match the filler at index 0 and come back as type 0.
  if (word == "?") return fieldtype::kAny;
  for (size_t t = 0; t < kKeywords.size(); ++t)
    if (kKeywords[t] == word) return static_cast<uint8_t>(t);
  return fieldtype::kAny;
}

// Only blanks separate words. " page \* x" yields "PAGE" and so 33; an empty or all-blank code
// yields an empty word, which matches no keyword, and so 255.
uint8_t FieldTypeOfCode(std::string_view code) {
  size_t b = 0;
  while (b < code.size() && code[b] == ' ') ++b;
  size_t e = b;
  while (e < code.size() && code[e] != ' ') ++e;
  std::string word(code.substr(b, e - b));
  // std::toupper is undefined for negative values, which a plain char above 127 can have, hence
  // the cast to unsigned char.
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return FieldTypeOfKeyword(word);
}

std::string_view FieldTypeName(uint8_t type) {
  for (const TNamedType& n : kNames)
    if (n.Type == type) return n.Name;
  return {};
}

}  // namespace tavelmir
