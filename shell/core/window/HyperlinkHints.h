// The hint a hyperlink shows while the pointer rests on it.
#pragma once

#include <string>

namespace tavelmir {

class TDocument;
struct TCaretPos;

// The longest hint taken from the document's text.
inline constexpr size_t kHyperlinkHintLength = 128;

// UTF-8: the screen tip of the hyperlink at the position; without one, its
// target, where a bookmark target ("#name", or a page reference shown as a
// hyperlink) gives the sentence at the bookmark (the next one when that
// sentence is only a numbering label), trimmed and cut to 128 characters,
// or the target itself when the bookmark is missing or its sentence empty.
// Empty off a hyperlink.
std::string HyperlinkHintAt(TDocument& document, const TCaretPos& position);

}  // namespace tavelmir
