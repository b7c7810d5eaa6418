#pragma once

#include <cstdint>
#include <string>

namespace tavelmir {

class TDocument;

// The page a view scrolled to `position` shows: the page whose vertical
// centre is nearest to the middle of the text area, walking the laid-out
// pages (pagesPerRow at a time) until the distance stops shrinking.
int PageHintPage(const TDocument& document, std::int32_t position, std::int32_t textAreaHeight, int pagesPerRow = 1);

// The hint for that page: "Page n" and the heading of the page (the first
// heading paragraph of the main text on it, else the nearest one before).
std::string PageHintFor(const TDocument& document, int page);

}  // namespace tavelmir
