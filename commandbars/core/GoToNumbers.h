#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavelmir {

class TDocument;

// The number a Go To entry asks for: absolute ("7"), a step back ("-5") or
// forward ("+4"), or empty for the next one. Returns the 0-based target,
// or nullopt when the text is not an integer between 1 and `maximum` (the
// sign taken off first). `current` is the 1-based number at the caret.
std::optional<int32_t> GoToTarget(const std::string& entry, int32_t current, int32_t maximum);

// Ordinals of paragraphs as Go To counts them: only paragraphs holding more
// than their mark have a number.
int32_t NonEmptyParagraphsBefore(const TDocument& document, int32_t paragraph);
// The paragraph with the 0-based ordinal among the non-empty ones; the last
// paragraph when the ordinal lies beyond them.
int32_t ParagraphOfOrdinal(const TDocument& document, int32_t ordinal);

// The document side of the Go To window for targets 0 page, 1 section, 2
// paragraph and 3 line: the 1-based number at the caret, the largest
// number, and moving the caret (selection cancelled, scrolled into view)
// to a 0-based number. Pages and lines are counted after paginating all.
int32_t GoToCurrentNumber(TDocument& document, int target);
int32_t GoToMaximumNumber(TDocument& document, int target);
void GoToNumber(TDocument& document, int target, int32_t number);
// The main text's bookmark names, sorted by name or in document order.
std::vector<std::string> GoToBookmarkNames(TDocument& document, bool byLocation);

}  // namespace tavelmir
