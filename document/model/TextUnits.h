#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/Hyperlinks.h"  // IsInternetAddress

namespace tavelmir {

// The options the text-unit operations read. The shell copies them from the
// program's options whenever those change; tests set them directly.
struct TTextUnitOptions {
  bool TreatURLsAsWords = true;
  // Extensions (without the dot) that make a bare file name a file path.
  std::vector<std::string> FileExts;
};
TTextUnitOptions& TextUnitOptions();

// The words after which a full stop does not end a sentence ("etc."), per
// language. The language tools install their AutoCorrect lists.
class TSentenceExceptions {
 public:
  virtual ~TSentenceExceptions() = default;
  // word: bytes of the document text, with its closing punctuation.
  virtual bool Contains(int32_t languageId, std::string_view word) const = 0;
};

// Knows no exceptions: every full stop ends a sentence.
class TNullSentenceExceptions final : public TSentenceExceptions {
 public:
  bool Contains(int32_t, std::string_view) const override { return false; }
};

// The caller keeps an installed list alive until it installs another (or null).
void InstallSentenceExceptions(const TSentenceExceptions* list);
const TSentenceExceptions& SentenceExceptions();

// Whether a text names a file: with a drive ("C:", "\\server\share"), an
// absolute POSIX path ("/", "~/"), or a file name whose extension is in
// TextUnitOptions().FileExts. A leading "file://" is ignored.
bool IsFilePathText(std::string_view text);


}  // namespace tavelmir
