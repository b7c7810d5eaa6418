#pragma once

#include <cstdint>

// What every load does to the document once its reader has run: sections
// follow the first in mirrored margins and odd/even headers, the closing
// paragraph gets its mark, the style sheet is completed, and the caret goes
// where the file stored it (or to the start).

namespace tavelmir {

class TDocument;
class TLoadContext;
class TParagraph;
class TStyleList;
struct TLoadSettings;

// The finishing steps that precede layout, in order. Leaves every
// paragraph with its mark (TDocument::FinishFilling).
void FinishLoadedDocument(TLoadContext& context, const TLoadSettings& settings);

// Turns the section break that closes a paragraph into its paragraph mark.
// The break's section then ends the document: sections after it, which
// hold no text, are removed. False when the paragraph does not end with a
// section break.
bool ReplaceClosingSectionBreak(TDocument& document, TParagraph& paragraph);

// The style sheet after a load: a "Normal" style when it has none, only
// each style's own differences when the reader gave full formats
// (`stylesReduced` false), and no highlight, language or bullet in any
// style (those belong to the text, not to a style).
void FinishLoadedStyles(TStyleList& list, bool stylesReduced);

// The caret of a loaded document: the stored position clamped into the body
// text with `saveCaretPos`, else the start.
void PlaceLoadedCaret(TDocument& document, int32_t paragraph, int32_t offset, bool saveCaretPos);

// Gives a Write or text file its default template: the template's styles,
// its first section's settings and its zoom.
void ApplyDefaultTemplate(TDocument& document, const TDocument& templateDocument);

}  // namespace tavelmir
