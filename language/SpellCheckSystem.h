#pragma once

// A spell-check system: the lexicon set of one language, named by a ".qsc"
// ini file, with its engine session, its open lexicons and its word caches.
// Shipped systems are read-only files in the program's "SpellCheck" folder;
// a changed system and new user dictionaries go to the user's data folder.

#include <cstdint>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/settings/Options.h"

namespace tavelmir {

class TSettingsStorage;

// The two folders the systems live in, each ending with "/". Start-up sets them.
struct TSpellCheckFolders {
  std::string Shipped;  // beside the program: read only
  std::string User;     // the user's data
};
TSpellCheckFolders& SpellCheckFolders();

// A system file named without a folder (or in one that is gone): the user's
// copy, else the shipped one.
std::string ResolveSystemPath(const std::string& name);
// A lexicon: the name itself when it has a folder and exists, else the file
// name in the system file's folder, else in the user's folder.
std::string ResolveLexiconPath(const std::string& systemFile, const std::string& name);

// A compressed lexicon starts with these four bytes; a zlib stream follows.
inline constexpr char kCompressedLexiconMagic[4] = {'\x01', '\x4C', '\xE5', '\xBF'};
inline constexpr int64_t kMaxInflatedLexicon = int64_t{64} << 20;
// The inflated bytes; false when the stream is damaged or inflates past the cap.
bool InflateCompressedLexicon(std::string_view file, std::string& out);

enum class TLexiconKind { Fixed = 0, Editable = 1, NewUserDictionary = 2 };

struct TLexiconRef {
  std::string Name;   // as the system file lists it
  int16_t Id = -1;    // in the current session; negative: not open
};

class TSpellCheckSystem {
 public:
  explicit TSpellCheckSystem(std::string fileName);
  ~TSpellCheckSystem();
  TSpellCheckSystem(const TSpellCheckSystem&) = delete;
  TSpellCheckSystem& operator=(const TSpellCheckSystem&) = delete;

  bool Load(bool showErrors);
  // Written where the user's data lives when the file is a shipped one.
  void SaveSystemFile();
  void SaveLanguageFlags(TSettingsStorage& storage) const;
  void LoadLanguageFlags(TSettingsStorage& storage);
  bool OpenSession();
  void CloseSession();
  void Reset();
  // -1 when not added.
  int16_t AddLexicon(const std::string& fileName, TLexiconKind kind);
  void RemoveLexicon(size_t index, bool editable);
  std::string MakeNewUserDictionaryName() const;

  // Engine calls on one lexicon.
  int16_t OpenLexiconFile(const std::string& path);
  int16_t CreateMemoryLexicon();
  int16_t CloseLexicon(int16_t id);
  // Every word of the lexicon, as "word" or "word   --->   other".
  int16_t GetLexiconWords(int16_t id, std::vector<std::string>& lines);
  int16_t AddToLexicon(int16_t id, int32_t action, const std::string& other, const std::string& word);
  int16_t DeleteFromLexicon(int16_t id, const std::string& word);
  void RebuildExceptionLexicon();
  void CloseChangeAllLexicon();

  // Word services (WordCheck.cpp).
  void IgnoreWord(const std::string& word);
  // index -1: into a new user dictionary.
  void AddWordToLexicon(const std::string& word, int32_t index);
  void ForgetMisspelling(const std::string& word);

  // The code page words of this system's language are written in.
  int32_t CodePage() const;
  int16_t Session() const { return sessionId_; }
  const std::string& FileName() const { return fileName_; }

  TSC_SpellCheckSystemSettings AppliedSettings;
  std::vector<std::string> TempFiles;
  bool Loaded = false;
  bool SessionOpen = false;
  bool Modified = false;
  int32_t Language = 0;
  std::string Description;
  std::vector<TLexiconRef> FixedLexicons;
  std::vector<TLexiconRef> EditableLexicons;
  int32_t LastUserLexicon = 0;
  int16_t ChangeAllLexicon = -1;
  int16_t IgnoreAllLexicon = -1;
  std::string IgnoreAllFile;
  int16_t ExceptionLexicon = -1;
  std::unordered_map<std::string, bool> GoodWords;     // normalised accepted words
  std::unordered_map<std::string, uint8_t> BadWords;  // word and variants -> status 1 or 2
  static constexpr int32_t kDefaultLanguageFlags = 0x7FFFFFFF;
  int32_t LanguageFlags = kDefaultLanguageFlags;
  // Set by the language history's owner when the command line says not to save settings.
  static bool DontSaveSettings;
  // The settings a system reads its language flags from when it loads (not
  // owned; null: the defaults). Opened once, so a missing settings file is
  // reported once and not at every load.
  static TSettingsStorage* LoadSettings;

 private:
  void OpenListedLexicon(std::vector<TLexiconRef>& list, size_t& index, bool editable);

  std::string fileName_;
  int16_t sessionId_ = -1;
};

// Shows "Spellcheck engine internal error (%d)." for a negative result.
bool ReportEngineError(int32_t result);

}  // namespace tavelmir
