// Fixed dictionaries over libhunspell. The library is linked, never loaded
// from beside a system or lexicon file handed in.
#include <hunspell/hunspell.h>

#include <cstring>

#include "platform/SpellEngine.h"

namespace tavelmir {

namespace {

class THunspellDictionary final : public TSpellDictionary {
 public:
  explicit THunspellDictionary(Hunhandle* handle) : handle_(handle) {}
  ~THunspellDictionary() override { Hunspell_destroy(handle_); }
  THunspellDictionary(const THunspellDictionary&) = delete;
  THunspellDictionary& operator=(const THunspellDictionary&) = delete;

  bool Check(const std::string& utf8) override { return Hunspell_spell(handle_, utf8.c_str()) != 0; }
  std::vector<std::string> Suggest(const std::string& utf8) override {
    char** list = nullptr;
    const int n = Hunspell_suggest(handle_, &list, utf8.c_str());
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.emplace_back(list[i]);
    if (list) Hunspell_free_list(handle_, &list, n);
    return out;
  }

 private:
  Hunhandle* handle_;
};

class THunspellOpener final : public TSpellDictionaryOpener {
 public:
  std::unique_ptr<TSpellDictionary> Open(const std::string& dicPath, const std::string& affPath) override {
    Hunhandle* h = Hunspell_create(affPath.c_str(), dicPath.c_str());
    if (h == nullptr) return nullptr;
    // Words reach the dictionary as UTF-8; a dictionary in another encoding is refused.
    const char* encoding = Hunspell_get_dic_encoding(h);
    if (encoding == nullptr || (std::strcmp(encoding, "UTF-8") != 0 && std::strcmp(encoding, "utf-8") != 0)) {
      Hunspell_destroy(h);
      return nullptr;
    }
    return std::make_unique<THunspellDictionary>(h);
  }
  std::string Name() const override { return "libhunspell"; }
};

}  // namespace

std::unique_ptr<TSpellEngine> CreateHunspellSpellEngine() {
  return CreateLexiconSpellEngine(std::make_unique<THunspellOpener>());
}

}  // namespace tavelmir
