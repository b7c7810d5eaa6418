// mkhyph: makes the hyphenation data file at build time.
//   mkhyph OUTPUT NOTICE LIMIT LANG=PATTERNS,HYPHEN_DIC,WORD_LIST ... [--notice FILE ...]
// Each language's dictionary is its word list's lower-case words (at most
// LIMIT of them, every n-th when the list has more), hyphenated by libhyphen
// with the given pattern dictionary; its correction patterns are the
// PATTERNS file's lines as they are. NOTICE gets the copyright notes of the
// sources the data is made from, one after the other.
#include "LoadHyphenDict.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "language/HyphenationFile.h"

using namespace tavelmir;

namespace {

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// The word in Windows-1252 when every letter is a lower-case one of it; empty otherwise.
std::string LowerWindows1252(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<uint8_t>(utf8[i]);
    uint32_t cp = 0;
    if (b < 0x80) {
      cp = b, i += 1;
    } else if ((b & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      cp = (b & 0x1Fu) << 6 | (static_cast<uint8_t>(utf8[i + 1]) & 0x3Fu), i += 2;
    } else {
      return {};
    }
    if (cp >= 'a' && cp <= 'z')
      out += static_cast<char>(cp);
    else if (cp >= 0xDF && cp <= 0xFF && cp != 0xF7)
      out += static_cast<char>(cp);
    else if (cp == 0x153)  // oe ligature
      out += static_cast<char>(0x9C);
    else
      return {};
  }
  return out;
}

struct TDictCloser {
  void operator()(HyphenDict* dict) const { hnj_hyphen_free(dict); }
};

// libhyphen's points of a UTF-8 word, as letter counts; only plain breaks.
uint32_t HyphenMask(HyphenDict& dict, const std::string& utf8) {
  std::vector<char> hyphens(utf8.size() + 5, '0');
  char** rep = nullptr;
  int* pos = nullptr;
  int* cut = nullptr;
  hnj_hyphen_hyphenate3(&dict, utf8.c_str(), static_cast<int>(utf8.size()), hyphens.data(), nullptr, &rep, &pos, &cut,
                        dict.lhmin, dict.rhmin, dict.clhmin, dict.crhmin);
  uint32_t mask = 0;
  int32_t letters = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    // Continuation bytes end no letter.
    if (i + 1 < utf8.size() && (static_cast<uint8_t>(utf8[i + 1]) & 0xC0) == 0x80) continue;
    ++letters;
    const bool replaced = rep != nullptr && rep[i] != nullptr;
    if ((hyphens[i] & 1) && !replaced && letters < static_cast<int32_t>(kMaxHyphenationWordLength))
      mask |= 1u << letters;
  }
  if (rep != nullptr) {
    for (size_t i = 0; i < utf8.size(); ++i) free(rep[i]);
    free(rep);
  }
  free(pos);
  free(cut);
  return mask;
}

THyphenationBlock MakeBlock(const std::string& patterns, const std::string& dicPath, const std::string& wordList,
                            size_t limit) {
  std::unique_ptr<HyphenDict, TDictCloser> dict(LoadHyphenDict(dicPath.c_str()));
  if (!dict) throw std::runtime_error("cannot load " + dicPath);
  THyphenationBlock block;
  block.Patterns = ReadLines(patterns);
  std::vector<std::pair<std::string, std::string>> eligible;  // Windows-1252, UTF-8
  for (const std::string& word : ReadLines(wordList)) {
    std::string local = LowerWindows1252(word);
    if (local.size() >= 2 && static_cast<int32_t>(local.size()) <= kMaxHyphenationWordLength)
      eligible.emplace_back(std::move(local), word);
  }
  std::sort(eligible.begin(), eligible.end());
  eligible.erase(std::unique(eligible.begin(), eligible.end()), eligible.end());
  const size_t step = (eligible.size() + limit - 1) / std::max<size_t>(limit, 1);
  for (size_t i = 0; i < eligible.size(); i += std::max<size_t>(step, 1))
    block.Words.push_back({eligible[i].first, HyphenMask(*dict, eligible[i].second)});
  return block;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::cerr << "usage: mkhyph OUTPUT NOTICE LIMIT LANG=PATTERNS,HYPHEN_DIC,WORD_LIST ... [--notice FILE ...]\n";
    return 2;
  }
  try {
    const size_t limit = std::stoul(argv[3]);
    std::vector<std::pair<int32_t, THyphenationBlock>> languages;
    std::string notice;
    bool notices = false;
    for (int i = 4; i < argc; ++i) {
      const std::string arg = argv[i];
      if (arg == "--notice") {
        notices = true;
      } else if (notices) {
        std::ifstream in(arg, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read " + arg);
        std::ostringstream text;
        text << in.rdbuf();
        notice += "==== " + arg + "\n" + text.str() + "\n";
      } else {
        const size_t eq = arg.find('=');
        const size_t c1 = arg.find(',', eq);
        const size_t c2 = arg.find(',', c1 + 1);
        if (eq == std::string::npos || c1 == std::string::npos || c2 == std::string::npos)
          throw std::runtime_error("bad language argument " + arg);
        languages.emplace_back(std::stoi(arg.substr(0, eq)),
                               MakeBlock(arg.substr(eq + 1, c1 - eq - 1), arg.substr(c1 + 1, c2 - c1 - 1),
                                         arg.substr(c2 + 1), limit));
      }
    }
    const std::string file = BuildHyphenationFile(languages);
    // Written under a temporary name first, so that a failed run leaves no half file.
    const std::string output = argv[1];
    {
      std::ofstream out(output + ".tmp", std::ios::binary);
      out.write(file.data(), static_cast<std::streamsize>(file.size()));
      if (!out) throw std::runtime_error("cannot write " + output);
    }
    std::ofstream(argv[2], std::ios::binary) << notice;
    if (std::rename((output + ".tmp").c_str(), output.c_str()) != 0) throw std::runtime_error("cannot write " + output);
    for (const auto& [language, block] : languages)
      std::cout << "mkhyph: language " << language << ": " << block.Patterns.size() << " patterns, " << block.Words.size()
                << " words\n";
  } catch (const std::exception& e) {
    std::cerr << "mkhyph: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
