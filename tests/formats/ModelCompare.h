#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tavelmir {
class TDocObject;
class TDocument;
}

namespace tavelmir::test {

struct TModelCompareOptions {
  // The picture bytes of an object, for comparing pictures beyond their size
  // and scale; null compares size and scale only.
  std::function<std::string(const TDocObject&)> PictureBytes;
  // Differences listed before the comparison stops.
  size_t MaxDifferences = 20;
};

// Compares two documents as models: the paragraphs of every part with their
// text, paragraph format (tab stops by value) and character format at every
// position; the sections with page settings, columns, numbering and header
// and footer stories; the style sheet; the fields, bookmarks and notes by
// where they stand and what they hold; the pictures; the document's
// information and settings. Returns one line per difference; empty when the
// two are the same document.
std::vector<std::string> CompareDocuments(TDocument& a, TDocument& b, const TModelCompareOptions& options = {});

// The differences joined by line breaks, for a test's failure message.
std::string JoinDifferences(const std::vector<std::string>& differences);

}  // namespace tavelmir::test
