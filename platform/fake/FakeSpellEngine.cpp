/*
 * Builds a spell engine on plain word lists: the opener reads a whole file, cuts it into words and
 * hands them to a dictionary, and CreateLexiconSpellEngine is given that opener. Check looks a
 * word up byte for byte, while Suggest decodes to UTF-32 so that an edit counts as one character,
 * not one byte.
 */
#include "platform/fake/FakeSpellEngine.h"

#include <set>

#include "platform/CodePages.h"
#include "platform/Files.h"

namespace tavelmir {

namespace {

// One insertion, deletion, substitution or exchange of neighbours apart.
bool OneEditApart(const std::u32string& a, const std::u32string& b) {
  // Equal words are no suggestion for each other; this also guarantees a differing position below,
  // so first stays under n.
  if (a == b) return false;
  const size_t n = a.size(), m = b.size();
  if (n == m) {
    size_t first = 0;
    while (first < n && a[first] == b[first]) ++first;
    if (a.substr(first + 1) == b.substr(first + 1)) return true;
    // Neighbours exchanged: "form" and "from" first differ at 1, the two letters cross over and
    // the tails "m" agree.
    return first + 1 < n && a[first] == b[first + 1] && a[first + 1] == b[first] && a.substr(first + 2) == b.substr(first + 2);
  }
  if (n + 1 != m && m + 1 != n) return false;
  const std::u32string& shorter = n < m ? a : b;
  const std::u32string& longer = n < m ? b : a;
  for (size_t i = 0; i < longer.size(); ++i)
    if (longer.substr(0, i) + longer.substr(i + 1) == shorter) return true;
  return false;
}

class TWordListDictionary final : public TSpellDictionary {
 public:
  // words_ is declared before set_ and so filled first; set_ copies from it, not from the
  // moved-out parameter.
  explicit TWordListDictionary(std::vector<std::string> words) : words_(std::move(words)), set_(words_.begin(), words_.end()) {}
  bool Check(const std::string& utf8) override { return set_.count(utf8) > 0; }
  std::vector<std::string> Suggest(const std::string& utf8) override {
    std::vector<std::string> out;
    const std::u32string w = Utf8ToUtf32(utf8);
    for (const std::string& word : words_)
      if (OneEditApart(Utf8ToUtf32(word), w)) out.push_back(word);
    return out;
  }

 private:
  std::vector<std::string> words_;
  std::set<std::string> set_;
};

class TWordListOpener final : public TSpellDictionaryOpener {
 public:
  std::unique_ptr<TSpellDictionary> Open(const std::string& dicPath, const std::string&) override {
    std::string bytes;
    try {
      bytes = ReadWholeFile(dicPath);
    } catch (const EError&) {
      return nullptr;
    }
    std::vector<std::string> words;
    size_t at = 0;
    bool first = true;
    while (at < bytes.size()) {
      size_t end = bytes.find('\n', at);
      if (end == std::string::npos) end = bytes.size();
      std::string line = bytes.substr(at, end - at);
      at = end + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Only the first line can be a count; a later line of digits is kept as a word.
      if (std::exchange(first, false) && !line.empty() && line.find_first_not_of("0123456789") == std::string::npos) continue;
      // "cat/S" becomes "cat"; without a slash find gives npos and the whole line stays.
      line = line.substr(0, line.find('/'));
      if (!line.empty()) words.push_back(line);
    }
    return std::make_unique<TWordListDictionary>(std::move(words));
  }
  std::string Name() const override { return "word lists"; }
};

}  // namespace

std::unique_ptr<TSpellEngine> CreateFakeSpellEngine() {
  return CreateLexiconSpellEngine(std::make_unique<TWordListOpener>());
}

}  // namespace tavelmir
