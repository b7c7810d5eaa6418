/*
 * Finds the folders and files that tests read, and makes the scratch folders they write to. The
 * corpus, fixture and build folders come from built-in TAVELMIR_ paths, and only the corpus path
 * can be changed at run time. A missing corpus gives an empty string or list, while a scratch
 * folder that cannot be made throws.
 */
#include "support/TestPaths.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <gtest/gtest.h>

namespace tavelmir::test {

std::string CorpusDir() {
  const char* over = std::getenv("TAVELMIR_CORPUS");
  // A variable that is set but empty counts as unset.
  std::filesystem::path dir = over && *over ? over : TAVELMIR_CORPUS_DIR;
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return {};
  return std::filesystem::canonical(dir, ec).string();
}

std::vector<std::string> CorpusFiles(std::initializer_list<const char*> folders) {
  std::vector<std::string> files;
  const std::string corpus = CorpusDir();
  if (corpus.empty()) return files;
  for (const char* folder : folders) {
    std::vector<std::string> inFolder;
    std::error_code ec;
    // With the error code passed, a folder that cannot be opened gives an empty walk, so it adds
    // nothing and the next folder follows.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(corpus) / folder, ec))
      if (entry.is_regular_file()) inFolder.push_back(entry.path().string());
    // Directory order is unspecified; tests that split the list by index need the same order in
    // each process.
    std::sort(inFolder.begin(), inFolder.end());
    files.insert(files.end(), inFolder.begin(), inFolder.end());
  }
  return files;
}

std::string FixturesDir() { return TAVELMIR_FIXTURES_DIR; }

std::string SeedFile(const std::string& targetAndName) {
  // The seeds live in fuzz/seeds/ of the source tree, two folders above the fixtures.
  return (std::filesystem::path(TAVELMIR_FIXTURES_DIR).parent_path().parent_path() / "fuzz" / "seeds" / targetAndName)
      .string();
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string MakeScratchDir(const std::string& tag) {
  std::filesystem::path base = std::filesystem::path(TAVELMIR_BINARY_DIR) / "test-scratch";
  std::filesystem::create_directories(base);
  // mkdtemp replaces the six X in place, so on success the pattern itself is the new folder's
  // path.
  std::string pattern = (base / (tag + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create scratch folder " + pattern);
  return pattern;
}

}  // namespace tavelmir::test
