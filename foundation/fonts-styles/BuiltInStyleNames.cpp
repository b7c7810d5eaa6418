/*
 * Translates French built-in style names to English ones through two parallel tables. A name is
 * folded to lower case and compared with each folded French row in turn, and the row number of the
 * first match picks the English name. The tables are constant and nothing is cached, so calls
 * share no changing state and may come in any order.
 */
#include "foundation/fonts-styles/BuiltInStyleNames.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace tavelmir {

// Row i here and row i of the English table name the same style, so a row must be added, moved or
// removed in both. The compiler rejects too many rows but accepts too few, leaving empty names at
// the end.
const std::array<std::string_view, kBuiltInStyleCount> BuiltInStyleNamesFrench = {
    "Normal", "Titre 1", "Titre 2", "Titre 3", "Titre 4", "Titre 5", "Titre 6", "Titre 7",
    "Titre 8", "Titre 9", "Index 1", "Index 2", "Index 3", "Index 4", "Index 5", "Index 6",
    "Index 7", "Index 8", "Index 9", "TM 1", "TM 2", "TM 3", "TM 4", "TM 5", "TM 6", "TM 7",
    "TM 8", "TM 9", "Retrait normal", "Note de bas de page", "Annotation", "En-tête",
    "Pied de page", "Titre d'index", "Légende", "Table de nombres", "Adresse destinataire",
    "Adresse expéditeur", "Appel de note de bas de page", "Appel d'annotation", "Numéro de ligne",
    "Numéro de page", "Appel de note de fin", "Note de fin", "Table de références juridiques",
    "Texte de macro", "Titre de table de références", "Liste", "Liste 2", "Liste 3", "Liste 4",
    "Liste 5", "Liste à puces", "Liste à puces 2", "Liste à puces 3", "Liste à puces 4",
    "Liste à puces 5", "Liste à numéros", "Liste à numéros 2", "Liste à numéros 3",
    "Liste à numéros 4", "Liste à numéros 5", "Titre", "Salutations", "Signature",
    "Police par défaut", "Corps de texte", "Retrait corps de texte", "Liste continue",
    "Liste continue 2", "Liste continue 3", "Liste continue 4", "Liste continue 5",
    "En-tête de message", "Sous-titre", "Salutation", "Date", "Retrait corps et 1re ligne",
    "Retrait corps et 1re ligne 2", "En-tête de message", "Corps de texte 2", "Corps de texte 3",
    "Retrait corps de texte 2", "Retrait corps de texte 3", "Texte en majuscules",
    "Lien hypertexte", "Lien hypertexte suivi", "Gras", "Italique", "Plan de document",
    "Texte ordinaire", "Titre TM",};

const std::array<std::string_view, kBuiltInStyleCount> BuiltInStyleNamesEnglish = {
    "Normal", "Heading 1", "Heading 2", "Heading 3", "Heading 4", "Heading 5", "Heading 6",
    "Heading 7", "Heading 8", "Heading 9", "Index 1", "Index 2", "Index 3", "Index 4", "Index 5",
    "Index 6", "Index 7", "Index 8", "Index 9", "TOC 1", "TOC 2", "TOC 3", "TOC 4", "TOC 5",
    "TOC 6", "TOC 7", "TOC 8", "TOC 9", "Normal Indent", "Footnote Text", "Annotation Text",
    "Header", "Footer", "Index Heading", "Caption", "Table of Figures", "Envelope Address",
    "Envelope Return", "Footnote Reference", "Annotation Reference", "Line Number", "Page Number",
    "Endnote Reference", "Endnote Text", "Table of Authorities", "Macro Text", "TOA Heading",
    "List", "List 2", "List 3", "List 4", "List 5", "List Bullet", "List Bullet 2",
    "List Bullet 3", "List Bullet 4", "List Bullet 5", "List Number", "List Number 2",
    "List Number 3", "List Number 4", "List Number 5", "Title", "Closing", "Signature",
    "Default Paragraph Font", "Body Text", "Body Text Indent", "List Continue", "List Continue 2",
    "List Continue 3", "List Continue 4", "List Continue 5", "Message Header", "Subtitle",
    "Salutation", "Date", "Body Text First Indent", "Body Text First Indent 2", "Note Heading",
    "Body Text 2", "Body Text 3", "Body Text Indent 2", "Body Text Indent 3", "Block Text",
    "Hyperlink", "Followed Hyperlink", "Strong", "Emphasis", "Document Map", "Plain Text",
    "TOC Title",};

namespace {

// Full Unicode lower case in the root locale, so that accented capitals
// ("EN-TÊTE") fold and no user locale (Turkish dotless i) changes a match.
std::string FoldCase(std::string_view text) {
  // The length is passed explicitly because a string_view need not end in a null; the cast cannot
  // overflow, as the caller stops at 255 bytes. Lower-casing does not compose accents, so an "ê"
  // written as "e" plus a combining mark stays different from the table's.
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

}  // namespace

// Whole names are compared, never prefixes: "TITRE 1" folds to "titre 1" and gives "Heading 1"
// from row 1, while "Titre" alone runs on to row 62 and gives "Title". A name that is already
// English, such as "Heading 1", matches no French row and comes back empty, so a caller that wants
// to keep it must test for that.
std::string TranslateStyleName(std::string_view name) {
  // No built-in name is anywhere near this long; a longer one cannot match.
  if (name.size() > 255) return {};
  const std::string folded = FoldCase(name);
  // Going upward is what makes the lower of two equal rows win: "En-tête de message" gives
  // "Message Header", never "Note Heading".
  for (int i = 0; i < kBuiltInStyleCount; ++i)
    if (FoldCase(BuiltInStyleNamesFrench[i]) == folded)
      return std::string(BuiltInStyleNamesEnglish[i]);
  return {};
}

}  // namespace tavelmir
