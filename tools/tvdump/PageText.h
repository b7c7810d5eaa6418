#pragma once

#include <cstdint>
#include <ostream>

namespace tavelmir {

class TDocument;

// Page `page` (1-based) of a paginated document: "header: " and its text,
// each line of the page on a line of its own, then "footer: " and its text;
// the fields of the header and footer are evaluated for this page. 1 with a
// message when the page does not exist.
int DumpPageText(TDocument& document, int32_t page, std::ostream& out, std::ostream& err);

}  // namespace tavelmir
