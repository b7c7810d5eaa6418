#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace tavelmir::test {

// Folder of real documents written by other programs; empty when absent, so
// that the tests using it can skip. TAVELMIR_CORPUS overrides the built-in path.
std::string CorpusDir();

// The regular files of the given corpus folders ("rtf", "doc" ...), folder
// by folder in name order; empty without the corpus.
std::vector<std::string> CorpusFiles(std::initializer_list<const char*> folders);

// Small fixtures committed beside the tests (tests/fixtures/).
std::string FixturesDir();

// A file of the fuzz targets' seeds (fuzz/seeds/TARGET/NAME), the reproducers
// of faults once found among them.
std::string SeedFile(const std::string& targetAndName);

// The bytes of a file; "" when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// A fresh private folder for one test, removed by the caller or left in the build tree.
std::string MakeScratchDir(const std::string& tag);

}  // namespace tavelmir::test

// Skips the current test when the corpus is not there.
#define TAVELMIR_REQUIRE_CORPUS()                                                   \
  do {                                                                               \
    if (::tavelmir::test::CorpusDir().empty()) GTEST_SKIP() << "corpus folder absent"; \
  } while (0)
