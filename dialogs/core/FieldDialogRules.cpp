/*
 * Turns the choices made for one row of a field table into the text of a field instruction. The
 * row's flag bits decide which of the choices count, and the rest are ignored even when filled in.
 * The parts are appended in a fixed order: fixed switch, style or bookmark, date picture, case,
 * number format, and the closing MERGEFORMAT switch. The row texts shown to the user and the
 * switches written for them sit in separate arrays that share their indexes.
 */
#include "dialogs/core/FieldDialogRules.h"

#include "document/model/fields/FieldTypes.h"
#include "foundation/text/DateTimeFormatsPicture.h"
#include "foundation/text/TextRoutinesLocale.h"

namespace tavelmir {

// The third column combines TInsertableFieldFlag bits: 0x43 is iffNoCase, iffNumber and
// iffBookmark, 0x30 is iffStyle and iffSearch. TFieldChoice::Row indexes this table, so inserting
// a row shifts the meaning of later ones. The count must match as well, since missing rows would
// be filled with null strings.
const TInsertableField kInsertableFields[kInsertableFieldCount] = {
    {15, "", 0x00, "", "The document title as found in the \"File | Properties...\" dialog"},
    {16, "", 0x00, "", "The document subject as found in the \"File | Properties...\" dialog"},
    {19, "", 0x00, "", "The comments found in the \"File | Properties...\" dialog"},
    {18, "", 0x00, "", "The keywords found in the \"File | Properties...\" dialog"},
    {17, "", 0x00, "", "The author's name as found in the \"File | Properties...\" dialog"},
    {20, "", 0x00, "", "The name of the user who last saved the document"},
    {29, "", 0x00, "", "The document filename (not including path)"},
    {29, "\\p", 0x00, "Document Filename (including path)", "The document filename (including path)"},
    {69, "", 0x02, "Document File Size (in bytes)", "The document size in bytes"},
    {69, "\\k", 0x02, "Document File Size (in kilobytes)", "The document size in kilobytes"},
    {21, "", 0x04, "",
     "The date and time when the document was first saved (\"Created\" item in the \"Tools | Word Count...\" dialog)"},
    {22, "", 0x04, "",
     "The date and time when the document was last saved (\"Modified\" item in the \"Tools | Word Count...\" dialog)"},
    {23, "", 0x04, "",
     "The date and time when the document was last printed (\"Last printed\" item in the \"Tools | Word Count...\" "
     "dialog)"},
    {31, "", 0x04, "", "The system current date"},
    {32, "", 0x08, "", "The system current time"},
    {26, "", 0x02, "", "The document total number of pages (as found in the \"Tools | Word Count...\" dialog)"},
    {27, "", 0x02, "", "The document total number of words (as found in the \"Tools | Word Count...\" dialog)"},
    {28, "", 0x02, "", "The document total number of characters (as found in the \"Tools | Word Count...\" dialog)"},
    {33, "", 0x02, "", "The number of the corresponding page"},
    {65, "", 0x02, "", "The number of the corresponding section"},
    {66, "", 0x02, "", "The total number of pages in the current section"},
    {37, "", 0x43, "", "Number of the page containing the bookmark specified below"},
    {10, "", 0x30, "", "Contents of the closest paragraph formatted with the specified style"},
};

const char* const kFieldCaseRows[kCaseRowCount] = {"Original case", "Uppercase", "Lowercase", "First capital",
                                                   "Title case"};
const char* const kFieldNumberRows[kNumberRowCount] = {"1, 2, 3, 4, 5, ...", "a, b, c, d, e, ...",
                                                       "A, B, C, D, E, ...", "i, ii, iii, iv, v, ...",
                                                       "I, II, III, IV, V, ..."};

namespace {
// Same order as kFieldCaseRows; row 0 keeps the original case and so has no switch.
constexpr const char* kCaseSwitches[kCaseRowCount] = {"", "Upper", "Lower", "FirstCap", "Caps"};
// Same order as kFieldNumberRows. The letter case of the switch word carries the choice: row 3
// gives roman for i, ii, iii and row 4 gives ROMAN for I, II, III.
constexpr const char* kNumberSwitches[kNumberRowCount] = {"Arabic", "alphabetic", "ALPHABETIC", "roman", "ROMAN"};

// Skips empty parts, so an absent switch leaves no stray space.
void Join(std::string& out, const std::string& part) {
  if (part.empty()) return;
  if (!out.empty()) out += ' ';
  out += part;
}
}  // namespace

std::string InsertableFieldName(int row) {
  if (row < 0 || row >= kInsertableFieldCount) return {};
  const TInsertableField& field = kInsertableFields[row];
  // Rows that share a kind, such as the two of kind 29, need a ListName on at least one of them to
  // be told apart in the list.
  if (field.ListName[0]) return field.ListName;
  return std::string(FieldTypeName(field.Kind));
}

// Row 9 with number row 0 gives \k \* Arabic \* MERGEFORMAT.
std::string ComposeFieldInstruction(const TFieldChoice& c) {
  if (c.Row < 0 || c.Row >= kInsertableFieldCount) return "\\* MERGEFORMAT";
  const TInsertableField& field = kInsertableFields[c.Row];
  std::string out;
  Join(out, field.FixedSwitch);
  // The quotes keep a style name with spaces together as one argument.
  if (field.Flags & iffStyle) Join(out, "\"" + c.Style + "\"");
  if ((field.Flags & iffSearch) && c.FromBottom) Join(out, "\\l");
  if (field.Flags & iffBookmark) Join(out, "\"" + c.Bookmark + "\"");
  if (field.Kind == fieldtype::kPageRef) {
    if (c.Hyperlink) Join(out, "\\h");
    if (c.RelativePosition) Join(out, "\\p");
  }
  if (field.Flags & (iffDate | iffTime)) {
    Join(out, "\\@ \"" + ((field.Flags & iffDate) ? c.DateFormat : c.TimeFormat) + "\"");
    // Expansion runs before the case switch is joined, so it sees only what has been composed up
    // to the date picture.
    out = ExpandDateTimeFormat(out, UserDefaultLangId());
  }
  if (!(field.Flags & iffNoCase) && c.CaseRow > 0 && c.CaseRow < kCaseRowCount)
    Join(out, std::string("\\* ") + kCaseSwitches[c.CaseRow]);
  // Both -1 and kDefaultNumberingRow (5) fall outside this range, so neither writes a number
  // switch.
  if ((field.Flags & iffNumber) && c.NumberRow >= 0 && c.NumberRow < kNumberRowCount)
    Join(out, std::string("\\* ") + kNumberSwitches[c.NumberRow]);
  Join(out, "\\* MERGEFORMAT");
  return out;
}

}  // namespace tavelmir
