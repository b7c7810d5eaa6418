/*
 * Describes the kinds of edit in one table: the name in code, the undo caption and the arguments
 * read. Rows are found by the numeric value of the kind, so their order must follow the enum
 * exactly; a row out of place gives its neighbours wrong captions, and a missing last row leaves
 * an empty entry without a compile error. CaptionOf starts from the table but lets the arguments
 * decide for a few kinds, and KeepsView singles out the kinds whose refresh leaves the view where
 * it is.
 */
#include "editing/EditKinds.h"

namespace tavelmir {

namespace {

// Member, caption, arguments. Records named in the arguments are the
// workers' own types, passed through Record.
const TEditKindInfo kKinds[kEditOperationKindCount] = {
    {"eoChangePageSettings", 1, "Record: page parameters; Range (Byte1 1: Record a scope edit)"},
    {"eoFormatParagraphs", 5, "Range; ParFormat"},
    {"eoFormatText", 9, "Range; CharFormat; Byte1 flags"},
    {"eoFormatBlock", 38, "Record: block; Int1 passed on to the worker"},
    {"eoStepCharAttribute", 9, "Range; Int1 slot; Int2 step"},
    {"eoApplyFormatBrush", 10, "CharFormat and ParFormat; Text1 style name (empty none)"},
    {"eoShrinkPageCount", 4, ""},
    {"eoFormatTabs", 6, "Record: tab record"},
    {"eoResetToStyle", 5, "Range; Byte1 (1 characters: caption 9)"},
    {"eoStepIndent", 5, "Range; Byte1 mode; Int1"},
    {"eoApplyStyle", 7, "Range; Int1 style; Byte1"},
    {"eoChangeStyleList", 7, "Range; Record: style list info; Byte1 1 when it carries a new list (caption 8)"},
    {"eoUpdateStyle", 28, ""},
    {"eoInsertObject", 15, "Stream: insertion stream; Int1 paragraph breaks; Byte1 flags"},
    {"eoTypeText", 15, "Stream: text; Byte1 flags"},
    {"eoPaste", 13, "Byte1; Int1"},
    {"eoPasteClipCollector", 13, ""},
    {"eoDelete", 20, "Start; End; Byte1 flags"},
    {"eoDeleteBlock", 37, "Record: block"},
    {"eoReplace", 15, "Start; End; Stream: new text; Byte1 flags"},
    {"eoMoveText", 21, "Start; End; Target; Byte1 flags"},
    {"eoCopyText", 24, "Start; End; Target; Byte1 flags"},
    {"eoJoinParagraphs", 25, "Int1 first paragraph; Int2 last paragraph"},
    {"eoSplitParagraphs", 26, "Int1 first paragraph; Int2 last paragraph"},
    {"eoSortParagraphs", 27, "Int1 first paragraph; Int2 last paragraph; Byte1 descending"},
    {"eoFormatPicture", 39, "Start: the object's position; Record: object format (20 bytes)"},
    {"eoChangeCase", 29, "Byte1 mode 0-6 (caption 29 + mode); Range; Byte2; HasFourth and Int1"},
    {"eoCalculateExpression", 36, "Range"},
    {"eoCalculateBlock", 15, "Record: block"},
    {"eoChangeDefaultLanguage", 42, "Int1 language id"},
    {"eoClickAndType", 43, "Record: Click and Type plan"},
    {"eoAutoCorrectAtCaret", 44, "Byte1 typed character; Start: caret"},
    {"eoAutoCorrectRule", 44, "Start: caret; Byte1 rule number"},
    {"eoFormatSections", 45, "Range; Record: section settings (Byte1 1: Record a scope edit)"},
    {"eoInsertBookmark", 46, "Text1 name"},
    {"eoDeleteBookmark", 46, "Text1 name"},
    {"eoEditField", 0, "Field; Text1 new field code"},
    {"eoRemoveHyperlink", 47, ""},
    {"eoRemoveHyperlinks", 48, ""},
    {"eoDeactivateBrokenHyperlinks", 48, ""},
    {"eoInsertHyperlink", 47, "Text1 whole HYPERLINK field code; Text2 display text"},
    {"eoInsertTableOfContents", 49, "Record: options"},
    {"eoRemoveTableOfContents", 51, "Byte1 field type"},
    {"eoInsertField", 50, "Byte1 field type; Text1 parameter text"},
    {"eoUpdateFields", 52, "Range; Record: field type set"},
    {"eoRemoveField", 51, "Byte1 field type"},
    {"eoChangeSectionBreak", 53, "Int1 paragraph whose section mark ends the section; Byte1 break kind"},
    {"eoSameAsPrevious", 55, ""},
    {"eoInsertSymbol", 16, "Int1 character code; Text1 font name; Int2 character set"},
    {"eoFormatPageNumbers", 56, "Record: page-number format"},
    {"eoCreateEnvelope", 57, "Text1 delivery address; Text2 return address (empty none); Byte1 reuse"},
    {"eoChangeHyphenationOptions", 60, "Record: hyphenation options"},
};

}  // namespace

// An unknown kind gets the first row, so the reference is valid but describes
// eoChangePageSettings. Callers that must tell the two apart have to check the range themselves.
const TEditKindInfo& EditKindInfo(TEditOperationKind kind) { return kKinds[kind < kEditOperationKindCount ? kind : 0]; }

// Only the default is decided here: ExecuteEdit replaces it when a caption is pending.
uint8_t CaptionOf(TEditOperationKind kind, const TEditArgs& args) {
  // Must come before the table is indexed. Unlike EditKindInfo, an unknown kind gets the general
  // operation caption here.
  if (kind >= kEditOperationKindCount) return caption::kOperation;
  switch (kind) {
    case eoResetToStyle:
      // Only the value 1 means characters; any other value counts as paragraphs.
      return args.Byte1 == 1 ? 9 : 5;
    case eoChangeStyleList:
      return args.Byte1 != 0 ? 8 : 7;
    case eoChangeCase:
      // Each mode has its own caption, in a row from 29 to 35: mode 3 gives 32. A mode above 6
      // falls back to 29, so it cannot run into the captions of other kinds, such as 36 for
      // eoCalculateExpression.
      return static_cast<uint8_t>(29 + (args.Byte1 <= 6 ? args.Byte1 : 0));
    default:
      return kKinds[kind].Caption;
  }
}

// ExecuteEdit asks this before UpdateAfterChange and turns KeepView on for the kinds listed. A new
// kind gives false until it is added here.
bool KeepsView(TEditOperationKind kind) {
  return kind == eoChangePageSettings || kind == eoFormatBlock || kind == eoShrinkPageCount || kind == eoUpdateStyle;
}

}  // namespace tavelmir
