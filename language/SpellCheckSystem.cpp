/*
 * Represents one installed spelling system: an ini file naming a language and two lists of
 * lexicons, and the engine session that serves it. The system file is read by Load, either
 * directly or on demand from OpenSession, which then sets the code page and options and opens the
 * listed lexicons. Lexicon ids belong to that session, so closing it returns them to -1 and
 * removes the temporary files that hold inflated lexicons. List changes set Modified, and the
 * destructor writes them back through SaveSystemFile. File names are looked up through the shared
 * user and shipped folders.
 */
#include "language/SpellCheckSystem.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "foundation/Errors.h"
#include "foundation/TempFiles.h"
#include "foundation/services/MessageBox.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "language/AutoCorrectLists.h"
#include "platform/Files.h"
#include "platform/SpellEngine.h"

namespace tavelmir {

// Stops only the save made by the destructor; a direct call to SaveSystemFile still writes.
bool TSpellCheckSystem::DontSaveSettings = false;
// While this is null, Load leaves LanguageFlags at kDefaultLanguageFlags.
TSettingsStorage* TSpellCheckSystem::LoadSettings = nullptr;

namespace {

// A system's language flags live under its primary language's number.
std::string LanguageFlagsSection(int32_t language) { return "SpellCheck\\" + std::to_string(language & 0x3FF); }

std::string FileNamePart(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A folder of that name does not count, only a regular file.
bool Exists(const std::string& path) {
  const auto info = FileSystem().Stat(path);
  return info && info->IsRegular;
}

// Every folder of the path that is missing, from the top down.
void MakeFoldersFor(const std::string& folder) {
  // Starting at 1 skips the root slash, so "/a/b/" makes "/a/" and then "/a/b/". The path must end
  // in a slash for its last folder to be made.
  for (size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1))
    FileSystem().MakeFolderIfMissing(folder.substr(0, at + 1), 0700);
}

bool HasFolder(const std::string& name) { return name.find_first_of("/\\") != std::string::npos; }

std::string Lower(std::string s) {
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes
  // above 127 have where char is signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Only the first "%s" is replaced, and the inserted value is not searched again, so a path that
// contains "%s" is shown as it is.
std::string Format(std::string pattern, const std::string& value) {
  const size_t at = pattern.find("%s");
  if (at != std::string::npos) pattern.replace(at, 2, value);
  return pattern;
}

// Asked on two occasions with different defaults: OpenListedLexicon drops the entry only on No,
// while AddLexicon keeps it only on Yes.
constexpr const char* kRetainLexicon =
    "Error loading Spellcheck lexicon \"%s\".||||Do you wish to retain this lexicon and make another attempt later?";

}  // namespace

// One instance for the whole program, handed out by reference, so changes are seen by the next
// lookup. Both folders need a trailing slash, since file names are appended directly. An empty
// User turns the user folder off.
TSpellCheckFolders& SpellCheckFolders() {
  static TSpellCheckFolders folders;
  return folders;
}

// A name with a folder wins if that file exists; otherwise only its file part is looked for, in
// the user folder before the shipped one. The shipped path is returned untested, so the caller
// must check that it exists, as Load does.
std::string ResolveSystemPath(const std::string& name) {
  if (HasFolder(name) && Exists(name)) return name;
  const std::string file = FileNamePart(name);
  const std::string user = SpellCheckFolders().User + file;
  if (!SpellCheckFolders().User.empty() && Exists(user)) return user;
  return SpellCheckFolders().Shipped + file;
}

// Looks beside the system file before the user folder. When the file is in neither, the user
// folder's path is returned, which decides where OpenListedLexicon creates a missing personal
// dictionary.
std::string ResolveLexiconPath(const std::string& systemFile, const std::string& name) {
  if (HasFolder(name) && Exists(name)) return name;
  const std::string file = FileNamePart(name);
  const std::string beside = FolderOfPath(systemFile) + file;
  if (Exists(beside) || SpellCheckFolders().User.empty()) return beside;
  return SpellCheckFolders().User + file;
}

// Skips the four magic bytes and inflates the rest in pieces of 16384 bytes: 40000 bytes of text
// arrive as 16384, 16384 and 7232. On failure the result is false and out is empty, never partly
// filled.
bool InflateCompressedLexicon(std::string_view file, std::string& out) {
  out.clear();
  if (file.size() < 4 || std::memcmp(file.data(), kCompressedLexiconMagic, 4) != 0) return false;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(file.data() + 4));
  z.avail_in = static_cast<uInt>(file.size() - 4);
  char piece[16384];
  int status = Z_OK;
  while (status == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(piece);
    z.avail_out = sizeof piece;
    status = inflate(&z, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) break;
    out.append(piece, sizeof piece - z.avail_out);
    // Overrides Z_STREAM_END as well, so a lexicon that passes the limit with its very last piece
    // is still refused.
    if (static_cast<int64_t>(out.size()) > kMaxInflatedLexicon) status = Z_MEM_ERROR;
    // Input used up without an end: the stream is cut short.
    else if (status == Z_OK && z.avail_in == 0 && z.avail_out == sizeof piece) status = Z_DATA_ERROR;
  }
  inflateEnd(&z);
  if (status != Z_STREAM_END) out.clear();
  return status == Z_STREAM_END;
}

// Negative engine results are errors; zero and above pass silently. True means the user has been
// told and the caller can stop.
bool ReportEngineError(int32_t result) {
  if (result >= 0) return false;
  ShowError("Spellcheck engine internal error (" + std::to_string(result) + ").");
  return true;
}

// Touches no file; the name is resolved and read later by Load.
TSpellCheckSystem::TSpellCheckSystem(std::string fileName) : fileName_(std::move(fileName)) {}

TSpellCheckSystem::~TSpellCheckSystem() {
  CloseSession();
  if (Modified && !DontSaveSettings) {
    try {
      SaveSystemFile();
    } catch (const EError&) {
      // At exit there is no one left to tell; the old file stays whole.
    }
  }
}

int32_t TSpellCheckSystem::CodePage() const { return CharsetToCodePage(GetLanguageCharset(Language, false)); }

// Clears Loaded first, so a failed attempt leaves the system unloaded even if it had been loaded
// before. The error boxes appear only with showErrors; the result is false either way.
bool TSpellCheckSystem::Load(bool showErrors) {
  Loaded = false;
  const std::string path = ResolveSystemPath(fileName_);
  if (!Exists(path)) {
    if (showErrors) ShowError(Format("Cannot open file \"%s\"", path));
    return false;
  }
  try {
    TIniFile ini(path, false);
    ini.OpenSection("General");
    Language = ini.ReadInteger("Language", 0, 0xFFFF, 0);
    Description = ini.ReadString("Description", "");
    auto readList = [&](const char* section, std::vector<TLexiconRef>& list) {
      list.clear();
      ini.OpenSection(section);
      const int32_t count = ini.ReadInteger("Count", 0, 1000, 0);
      // Keys count from 1, so a Count of 2 reads Lexicon1 and Lexicon2. An Id of -1 marks a
      // lexicon that is not open yet.
      for (int32_t i = 1; i <= count; ++i) list.push_back({ini.ReadString("Lexicon" + std::to_string(i), ""), -1});
    };
    readList("Fixed Lexicons", FixedLexicons);
    readList("Editable Lexicons", EditableLexicons);
  } catch (const EError& e) {
    if (showErrors) ShowError(e.what());
    return false;
  }
  // Keeps the resolved path, because ResolveLexiconPath searches the folder of this file.
  fileName_ = path;
  LanguageFlags = kDefaultLanguageFlags;
  // Must follow the reading of Language, which names the settings section.
  if (LoadSettings) LoadLanguageFlags(*LoadSettings);
  Loaded = true;
  Modified = false;
  return true;
}

void TSpellCheckSystem::SaveSystemFile() {
  std::string target = fileName_;
  // A shipped system stays as it was shipped; the user's copy takes the change.
  if (!SpellCheckFolders().Shipped.empty() && target.rfind(SpellCheckFolders().Shipped, 0) == 0 &&
      !SpellCheckFolders().User.empty()) {
    MakeFoldersFor(SpellCheckFolders().User);
    target = SpellCheckFolders().User + FileNamePart(target);
  }
  TIniFile ini(target, true);
  ini.OpenSection("General");
  ini.WriteInteger("Language", Language);
  ini.WriteString("Description", Description);
  auto writeList = [&](const char* section, const std::vector<TLexiconRef>& list) {
    ini.OpenSection(section);
    ini.WriteInteger("Count", static_cast<int32_t>(list.size()));
    for (size_t i = 0; i < list.size(); ++i) ini.WriteString("Lexicon" + std::to_string(i + 1), list[i].Name);
  };
  writeList("Fixed Lexicons", FixedLexicons);
  writeList("Editable Lexicons", EditableLexicons);
  ini.Close();
  // From here on the user's copy is the system's file, so later saves go straight to it. If
  // writing throws earlier, the old name and Modified both stay.
  fileName_ = target;
  Modified = false;
}

// The section uses the low ten bits of the language: 1033 (0x409) gives "SpellCheck\9", and so
// does 2057 (0x809), so variants of one primary language share their flags. An unloaded system has
// no language read from its file and writes nothing.
void TSpellCheckSystem::SaveLanguageFlags(TSettingsStorage& storage) const {
  if (!Loaded) return;
  storage.OpenSection(LanguageFlagsSection(Language));
  storage.WriteInteger("Flags", LanguageFlags);
}

void TSpellCheckSystem::LoadLanguageFlags(TSettingsStorage& storage) {
  storage.OpenSection(LanguageFlagsSection(Language));
  LanguageFlags = storage.ReadInteger("Flags", 0, kDefaultLanguageFlags, kDefaultLanguageFlags);
}

// Starts from a clean state by closing any session still open. Code page and options are set
// before the lexicons are opened. Lexicons that fail do not make the result false; only a failed
// load or a refused engine session does.
bool TSpellCheckSystem::OpenSession() {
  CloseSession();
  if (!Loaded && !Load(true)) return false;
  TSpellEngine& engine = SpellEngine();
  sessionId_ = engine.OpenSession();
  if (sessionId_ < 0) {
    ShowError("Cannot load Spellcheck engine libhunspell.");
    return false;
  }
  // Must be set before the lexicons are opened, since OpenLexiconFile refuses to work without it.
  SessionOpen = true;
  engine.SetCodePage(sessionId_, CodePage());
  const TOptions* options = ProgramOptions();
  TSC_SpellCheckSystemSettings settings = options ? options->SpellCheck : TSC_SpellCheckSystemSettings{};
  // Cleared before the options are derived, so AppliedSettings also holds the flags without this
  // bit.
  settings.Flags &= static_cast<uint16_t>(~0x0008);
  const uint16_t f = settings.Flags;
  // Flags of 0x0024, for example, switch on kIgnoreWithNumbers, kIgnoreNumbers and kCaseSensitive
  // and set the rest to 0.
  const std::pair<int32_t, int32_t> order[] = {
      {spell::kIgnoreCapitalized, f & 0x0001}, {spell::kIgnoreAllCaps, (f & 0x0002) != 0},
      {spell::kIgnoreWithNumbers, (f & 0x0004) != 0}, {spell::kIgnoreMixedDigits, 0},
      {spell::kCaseSensitive, (f & 0x0020) != 0}, {1024, 0}, {2048, 0}, {4096, 0},
      {spell::kSplitWords, (f & 0x0080) != 0}, {spell::kIgnoreMixedCase, 0},
      {spell::kIgnoreNumbers, (f & 0x0004) != 0}};
  for (const auto& [id, value] : order) engine.SetOption(sessionId_, id, value);
  AppliedSettings = settings;
  // No increment here: OpenListedLexicon either advances the index or erases the entry at it, so
  // each call brings the end nearer.
  for (size_t i = 0; i < FixedLexicons.size();) OpenListedLexicon(FixedLexicons, i, false);
  for (size_t i = 0; i < EditableLexicons.size();) OpenListedLexicon(EditableLexicons, i, true);
  RebuildExceptionLexicon();
  return true;
}

// Here path is the listed file, named in the question to the user, and handed is what the engine
// opens, which is a temporary copy when the lexicon is compressed.
void TSpellCheckSystem::OpenListedLexicon(std::vector<TLexiconRef>& list, size_t& index, bool editable) {
  TLexiconRef& entry = list[index];
  std::string path = ResolveLexiconPath(fileName_, entry.Name);
  std::string handed = path;
  try {
    const std::string head = Exists(path) ? ReadWholeFile(path, kMaxInflatedLexicon) : std::string();
    if (head.size() >= 4 && std::memcmp(head.data(), kCompressedLexiconMagic, 4) == 0) {
      std::string inflated;
      if (!InflateCompressedLexicon(head, inflated)) throw EError("damaged");
      const std::string temp = MakeTempFileName("tmp");
      ReplaceFileContents(temp, inflated);
      // Remembered so that CloseSession can delete it; the engine works from this copy during the
      // session.
      TempFiles.push_back(temp);
      handed = temp;
    }
  } catch (const EError&) {
    handed = path;  // the engine then refuses it
  }
  int16_t id = OpenLexiconFile(handed);
  // Creates a file only where none exists; an existing dictionary the engine refuses is never
  // overwritten.
  if (id < 0 && editable && !Exists(handed)) {
    try {
      MakeFoldersFor(FolderOfPath(handed));
      ReplaceFileContents(handed, "");
      id = OpenLexiconFile(handed);
      if (id >= 0)
        ShowWarning(Format("Your personal dictionary \"%s\" could not be found.||A new empty personal dictionary has "
                           "been created so that you can still add custom entries to the Tavelmir dictionary.",
                           handed));
    } catch (const EError&) {
    }
  }
  // On No the entry is erased and index stays, now pointing at the next one; entry is a dangling
  // reference from then on. Otherwise the entry is kept with its negative id, and the next
  // OpenSession tries it again.
  if (id < 0 && ShowMessageBox(Format(kRetainLexicon, path), mkWarning, kMsgYesNo) == mrNo) {
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    Modified = true;
    return;
  }
  entry.Id = id;
  ++index;
}

// Does nothing without an open session, so OpenSession and the destructor can call it
// unconditionally. The temporary files go only after the engine session that used them is closed.
void TSpellCheckSystem::CloseSession() {
  if (!SessionOpen) return;
  if (sessionId_ >= 0) SpellEngine().CloseSession(sessionId_);
  for (const std::string& temp : TempFiles) {
    try {
      FileSystem().Remove(temp);
    } catch (const EError&) {
    }
  }
  TempFiles.clear();
  for (TLexiconRef& l : FixedLexicons) l.Id = -1;
  for (TLexiconRef& l : EditableLexicons) l.Id = -1;
  ChangeAllLexicon = IgnoreAllLexicon = ExceptionLexicon = -1;
  GoodWords.clear();
  BadWords.clear();
  SessionOpen = false;
}

void TSpellCheckSystem::Reset() {
  if (!SessionOpen) return;
  // Has to be read before OpenSession, which closes the old session and sets IgnoreAllLexicon to
  // -1. The change-all lexicon is not reopened.
  const bool ignoring = IgnoreAllLexicon >= 0;
  OpenSession();
  if (ignoring && SessionOpen) IgnoreAllLexicon = OpenLexiconFile(IgnoreAllFile);
  GoodWords.clear();
  BadWords.clear();
}

// Duplicates are judged by file name alone, ignoring folder and case: "a/Foo.tlx" blocks
// "b/foo.TLX" in either list, and -1 is returned without asking.
int16_t TSpellCheckSystem::AddLexicon(const std::string& fileName, TLexiconKind kind) {
  const std::string part = Lower(FileNamePart(fileName));
  for (const auto* list : {&FixedLexicons, &EditableLexicons})
    for (const TLexiconRef& l : *list)
      if (Lower(FileNamePart(l.Name)) == part) return -1;
  int16_t id;
  // A new user dictionary whose file already exists is opened like any other instead of being
  // created over it.
  if (kind == TLexiconKind::NewUserDictionary && !Exists(fileName)) {
    MakeFoldersFor(FolderOfPath(fileName));
    id = SessionOpen ? SpellEngine().CreateLex(sessionId_, fileName, Language) : spell::kErrNoSession;
  } else {
    id = OpenLexiconFile(fileName);
  }
  if (id < 0 && ShowMessageBox(Format(kRetainLexicon, fileName), mkWarning, kMsgYesNo) != mrYes) {
    Modified = true;
    return id;
  }
  (kind == TLexiconKind::Fixed ? FixedLexicons : EditableLexicons).push_back({fileName, id});
  Modified = true;
  return id;
}

// Forgets the entry and closes its lexicon if open; the lexicon file itself is not deleted. An
// index past the end is ignored.
void TSpellCheckSystem::RemoveLexicon(size_t index, bool editable) {
  std::vector<TLexiconRef>& list = editable ? EditableLexicons : FixedLexicons;
  if (index >= list.size()) return;
  if (list[index].Id >= 0) CloseLexicon(list[index].Id);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  Modified = true;
}

// Returns the first free number, so with 1 and 2 taken it gives "My Dictionary 3.tlx". Nothing is
// created, so a second call before the file exists gives the same name.
std::string TSpellCheckSystem::MakeNewUserDictionaryName() const {
  const std::string folder = SpellCheckFolders().User.empty() ? FolderOfPath(fileName_) : SpellCheckFolders().User;
  for (int n = 1;; ++n) {
    const std::string path = folder + "My Dictionary " + std::to_string(n) + ".tlx";
    if (!FileSystem().Stat(path)) return path;
  }
}

int16_t TSpellCheckSystem::OpenLexiconFile(const std::string& path) {
  if (!SessionOpen) return spell::kErrNoSession;
  return SpellEngine().OpenLex(sessionId_, path, 0);
}

int16_t TSpellCheckSystem::CreateMemoryLexicon() {
  if (!SessionOpen) return spell::kErrNoSession;
  return SpellEngine().CreateLex(sessionId_, "", Language);
}

int16_t TSpellCheckSystem::CloseLexicon(int16_t id) {
  if (!SessionOpen) return spell::kErrNoSession;
  return SpellEngine().CloseLex(sessionId_, id);
}

// On an error lines keeps its old contents. Replacement entries are shown as a pair, such as "teh
// --->   the".
int16_t TSpellCheckSystem::GetLexiconWords(int16_t id, std::vector<std::string>& lines) {
  std::vector<TLexiconEntry> entries;
  const int16_t r = SessionOpen ? SpellEngine().GetLexEntries(sessionId_, id, entries) : spell::kErrNoSession;
  if (r < 0) return r;
  lines.clear();
  for (const TLexiconEntry& e : entries)
    lines.push_back(e.Action == spell::kReplace ? e.Word + "   --->   " + e.Other : e.Word);
  return r;
}

int16_t TSpellCheckSystem::AddToLexicon(int16_t id, int32_t action, const std::string& other, const std::string& word) {
  if (!SessionOpen) return spell::kErrNoSession;
  // An empty other is passed as a null pointer, not as an empty string.
  return SpellEngine().AddToLex(sessionId_, id, word.c_str(), action, other.empty() ? nullptr : other.c_str());
}

int16_t TSpellCheckSystem::DeleteFromLexicon(int16_t id, const std::string& word) {
  if (!SessionOpen) return spell::kErrNoSession;
  return SpellEngine().DelFromLex(sessionId_, id, word.c_str());
}

// Builds the lexicon afresh from the AutoCorrect exceptions of this language, closing the previous
// one first so that repeated calls do not pile up lexicons.
void TSpellCheckSystem::RebuildExceptionLexicon() {
  if (!SessionOpen) return;
  if (ExceptionLexicon >= 0) CloseLexicon(ExceptionLexicon);
  ExceptionLexicon = CreateMemoryLexicon();
  if (ReportEngineError(ExceptionLexicon)) return;
  TAutoCorrectLangOptions& options = AutoCorrectManager().GetOptions(Language);
  for (const TAutoCorrectList* list : {&options.CapSentEx, &options.OtherEx})
    for (const std::string& item : list->Items()) {
      std::string word = item;
      // Strips trailing ASCII punctuation and spaces: "approx." becomes "approx", and "..."
      // becomes empty and is skipped. A hyphen stops the stripping, as does a byte of 128 or more,
      // which would be part of a non-ASCII character.
      while (!word.empty() && word.back() != '-' && !std::isalnum(static_cast<unsigned char>(word.back())) &&
             static_cast<unsigned char>(word.back()) < 128)
        word.pop_back();
      if (!word.empty()) ReportEngineError(AddToLexicon(ExceptionLexicon, spell::kAccept, "", word));
    }
}

// Setting the id to -1 makes a second call do nothing and keeps the closed id from being used
// again.
void TSpellCheckSystem::CloseChangeAllLexicon() {
  if (!SessionOpen || ChangeAllLexicon < 0) return;
  CloseLexicon(ChangeAllLexicon);
  ChangeAllLexicon = -1;
}

}  // namespace tavelmir
