/*
 * Keeps the table of registered fonts that character formats refer to by index, matches it to the
 * installed families, and creates and caches the platform fonts that measure and paint text. The
 * constructor enumerates the faces, matches registrations to families and then adds the default
 * fonts, an order it needs because matching and registering both search the sorted family list.
 * Registrations are added or re-pointed but not removed, so an index stays usable across a
 * Refresh. SelectFont turns a format and a height into a cached font, and on a miss
 * CreateSharedFont asks the system and logs any face it was given instead. Refresh rebuilds the
 * families, empties the cache and the log, and tells the listeners last.
 */
#include "foundation/fonts-styles/FontManager.h"

#include <algorithm>
#include <atomic>

#include "foundation/Errors.h"
#include "foundation/Rounding.h"
#include "foundation/fonts-styles/SymbolFonts.h"

namespace tavelmir {
namespace {

constexpr int32_t kSwissPitch = 32;
constexpr int32_t kRomanPitch = 16;
constexpr const char* kFallbackFace = "Arial";

// The manager constructed last, whose registrations ResolveFontId reads; null once that manager is
// destroyed.
TFontManager* g_idSource = nullptr;
// Shared by all managers, so no two of them, and no two refreshes of one, get the same generation.
// It is incremented before use, so the first value handed out is 1.
std::atomic<uint64_t> g_lastGeneration{0};

// Reaches the manager through g_idSource because it is installed as a plain function. Two indexes
// of one face in different character sets resolve to the same Id. An index outside the table, or
// any index while there is no manager, comes back unchanged.
int32_t ResolveFontId(int32_t fontIndex) {
  TFontManager* manager = g_idSource;
  if (!manager || fontIndex < 0 || fontIndex >= static_cast<int32_t>(manager->RegisteredFonts.size()))
    return fontIndex;
  return manager->RegisteredFonts[fontIndex].Id;
}

// Changes ASCII letters only, so the bytes of names in other code pages compare exactly and the
// result does not depend on the locale.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// The name without its last word: everything from the last blank on.
std::string_view Shortened(std::string_view name) {
  // "Arial Narrow Bold" gives "Arial Narrow"; a name of one word gives the empty view, which
  // callers must not search for.
  size_t blank = name.rfind(' ');
  return blank == std::string_view::npos ? std::string_view() : name.substr(0, blank);
}

// Older Windows documents name a face in one character set by a suffix:
// "Times New Roman Cyr" is Times New Roman in the Cyrillic set.
struct TCharsetSuffix {
  std::string_view Suffix;
  int32_t Charset;
};
constexpr TCharsetSuffix kCharsetSuffixes[] = {
    {" CE", fcEastEurope}, {" Cyr", fcRussian}, {" Greek", fcGreek}, {" Tur", fcTurkish}, {" Baltic", fcBaltic},
};

// The name without its character-set suffix, and the set; empty when it has none.
std::string_view WithoutCharsetSuffix(std::string_view name, int32_t& charset) {
  for (const TCharsetSuffix& entry : kCharsetSuffixes) {
    // A name no longer than the suffix is skipped, so the base that is returned is never empty and
    // the empty view can stand for "no suffix".
    if (name.size() <= entry.Suffix.size()) continue;
    const std::string_view tail = name.substr(name.size() - entry.Suffix.size());
    // The suffix matches without regard to ASCII case: "Arial CYR" ends in " CYR" and gives
    // "Arial" with fcRussian.
    if (!SameFaceName(tail, entry.Suffix)) continue;
    charset = entry.Charset;
    return name.substr(0, name.size() - entry.Suffix.size());
  }
  return {};
}

// Splits at "||" and drops empty pieces: in "A||||B" the second search starts at 3 and ends at 3,
// so nothing is added, and the third starts at 5 and yields "B". An empty text gives an empty
// list.
std::vector<std::string> SplitHistory(const std::string& stored) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= stored.size()) {
    size_t end = stored.find("||", start);
    if (end == std::string::npos) end = stored.size();
    if (end > start) names.push_back(stored.substr(start, end - start));
    // When no separator is left, end is the size, so this moves start past it and ends the loop.
    start = end + 2;
  }
  return names;
}

}  // namespace

// Gives the order that Families is sorted by and that FindFamily searches by; the two must keep
// using the same comparison.
int CompareFaceNames(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Compared as unsigned, so bytes from 128 up sort after ASCII whether or not char is signed.
    unsigned char x = static_cast<unsigned char>(UpperAscii(a[i]));
    unsigned char y = static_cast<unsigned char>(UpperAscii(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // With a common beginning the shorter name comes first: "Arial" before "Arial Black".
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool SameFaceName(std::string_view a, std::string_view b) { return CompareFaceNames(a, b) == 0; }

// An installed face is called by its family's name, which can differ from the registered one:
// "Times New Roman Cyr" matched to the Times New Roman family gives "Times New Roman". An absent
// face keeps its registered name.
std::string TRegisteredFont::GetFaceName(const std::vector<TFontFamily>& families) const {
  if (Present && FamilyIndex >= 0 && FamilyIndex < static_cast<int32_t>(families.size()))
    return families[FamilyIndex].Name;
  return Name;
}

// Adds the stored width of each byte, so it works on single-byte text and takes no account of
// kerning. A length of zero or less gives 0.
int32_t TSharedFont::TextWidth(const uint8_t* text, int32_t length) const {
  int32_t width = 0;
  for (int32_t i = 0; i < length; ++i) width += CharWidths[text[i]];
  return width;
}

// The height is compared with the cached size slot because CreateSharedFont stores the height
// there; the size slot of the incoming format plays no part.
bool SameFontRequest(const TCharFormat& format, int32_t height, const TCharFormat& cached) {
  return format[csFont] == cached[csFont] && height == cached[csSize] && format[csBold] == cached[csBold] &&
         format[csItalic] == cached[csItalic] && format[csStrike] == cached[csStrike] &&
         format[csDoubleStrike] == cached[csDoubleStrike] && format[csUnderline] == cached[csUnderline] &&
         format[csScale] == cached[csScale];
}

TFontManager::TFontManager(IFontSystem& system, int32_t defaultCharset)
    : system_(system), defaultCharset_(defaultCharset), generation_(++g_lastGeneration) {
  EnumerateFamilies();
  MatchRegisteredFonts();
  RegisterEnumeratedFonts();
  // By now the installed families are registered, so an installed Arial already held in this set
  // returns its existing index, and an absent one is registered as not present. Either way the
  // default indexes are valid.
  DefaultSansFont = RegisterFont("Arial", defaultCharset_, kSwissPitch, false);
  DefaultSerifFont = RegisterFont("Times New Roman", defaultCharset_, kRomanPitch, false);
  SymbolFont = RegisterFont("Symbol", fcDefault, 0, false);
  // Set last, so the resolver is not pointed at this manager until its table is filled.
  g_idSource = this;
  SetFontIdResolver(&ResolveFontId);
}

TFontManager::~TFontManager() {
  // A manager constructed later may have taken over the resolver; destroying an older one must not
  // disconnect it.
  if (g_idSource == this) {
    g_idSource = nullptr;
    SetFontIdResolver(nullptr);
  }
}

// Rebuilds Families from a new enumeration, which makes every stored FamilyIndex stale until
// MatchRegisteredFonts has run. Bitmap and OEM faces are left out.
void TFontManager::EnumerateFamilies() {
  Families.clear();
  faces_ = system_.EnumerateFaces();
  const std::string* previous = nullptr;
  for (const TFontFaceInfo& face : faces_) {
    // Compares with the face just before, by exact name. The pointer goes into faces_, which must
    // not change during the loop.
    bool sameAsPrevious = previous && *previous == face.Name;
    previous = &face.Name;
    if (!(face.MetricPitchAndFamily & tmpfVector) || face.Charset == fcOem || sameAsPrevious) continue;
    Families.push_back({face.Name, face.Charset, face.PitchAndFamily, false});
  }
  // FindFamily's binary search depends on this order. The sort is stable, so names that compare
  // equal keep the order of the enumeration.
  std::stable_sort(Families.begin(), Families.end(), [](const TFontFamily& a, const TFontFamily& b) {
    return CompareFaceNames(a.Name, b.Name) < 0;
  });
}

// Points the existing registrations at the new Families, first by full name, then by the name
// without its last word, and then registers the families nobody claimed. Registrations keep their
// positions, names and Ids throughout; only Present and FamilyIndex change.
void TFontManager::MatchRegisteredFonts() {
  std::vector<bool> matched(RegisteredFonts.size(), false);
  auto match = [&](size_t i, int32_t family) {
    RegisteredFonts[i].Present = true;
    RegisteredFonts[i].FamilyIndex = family;
    Families[family].IsRegistered = true;
    matched[i] = true;
  };
  for (size_t i = 0; i < RegisteredFonts.size(); ++i) {
    int32_t family = FindFamily(RegisteredFonts[i].Name, false);
    if (family >= 0) match(i, family);
  }
  for (size_t i = 0; i < RegisteredFonts.size(); ++i) {
    if (matched[i]) continue;
    // Runs after the pass for full names, so a family can be claimed here before it would get a
    // registration of its own. With no family of that full name, "Times New Roman Cyr" finds
    // "Times New Roman" this way.
    std::string_view shorter = Shortened(RegisteredFonts[i].Name);
    int32_t family = shorter.empty() ? -1 : FindFamily(shorter, false);
    if (family >= 0) match(i, family);
  }
  for (size_t f = 0; f < Families.size(); ++f) {
    TFontFamily& family = Families[f];
    if (family.IsRegistered) continue;
    TRegisteredFont font;
    font.Present = true;
    font.FamilyIndex = static_cast<int32_t>(f);
    // A family no registration stands for is a new face, so it gets an Id of its own.
    font.Id = NextFontId++;
    font.Name = family.Name;
    font.Charset = font.FontCharset = family.Charset;
    font.PitchAndFamily = family.PitchAndFamily;
    RegisteredFonts.push_back(font);
    // Keeps matched as long as RegisteredFonts; without it the last loop would read past its end.
    matched.push_back(true);
    family.IsRegistered = true;
  }
  for (size_t i = 0; i < RegisteredFonts.size(); ++i) {
    // What is left has no installed family. The registration stays, with its name and Id, so
    // formats that use its index still work and a later Refresh can match it again.
    if (matched[i]) continue;
    RegisteredFonts[i].Present = false;
    RegisteredFonts[i].FamilyIndex = -1;
  }
}

void TFontManager::RegisterEnumeratedFonts() {
  const std::string* previous = nullptr;
  for (const TFontFaceInfo& face : faces_) {
    bool sameAsPrevious = previous && *previous == face.Name;
    previous = &face.Name;
    if (!(face.MetricPitchAndFamily & tmpfVector) || sameAsPrevious) continue;
    // A face already filed under the same set gets its existing index back, so only combinations
    // not yet in the table add a registration.
    RegisterFont(face.Name, face.Charset, face.PitchAndFamily, true);
  }
}

void TFontManager::LoadFontHistory(const std::string& stored) {
  // Replaces the earlier favourites. Repeated names stay in the list; FillFontNames passes over
  // them.
  FavoriteFonts = SplitHistory(stored);
  std::sort(FavoriteFonts.begin(), FavoriteFonts.end(),
            [](const std::string& a, const std::string& b) { return CompareFaceNames(a, b) < 0; });
}

std::string TFontManager::SaveFontHistory() const {
  std::string stored;
  for (const std::string& name : FavoriteFonts) {
    if (!stored.empty()) stored += "||";
    stored += name;
  }
  return stored;
}

// Lists the installed favourites first, then, unless only favourites are wanted, the remaining
// families in name order. Each item carries the family's own spelling and its index, which holds
// until the next Refresh.
std::vector<TFontNameItem> TFontManager::FillFontNames(TFontListScope scope) const {
  std::vector<TFontNameItem> items;
  std::vector<bool> listed(Families.size(), false);
  for (const std::string& name : FavoriteFonts) {
    int32_t family = FindFamily(name, false);
    // Skips favourites that are not installed and a second favourite naming the same family.
    if (family < 0 || listed[family]) continue;
    items.push_back({Families[family].Name, family});
    listed[family] = true;
  }
  if (scope == TFontListScope::FavoritesOnly) return items;
  for (size_t f = 0; f < Families.size(); ++f)
    if (!listed[f]) items.push_back({Families[f].Name, static_cast<int32_t>(f)});
  return items;
}

// Searches from the end, so among families with equal names it gives the last, where FindFamily
// gives the first.
int32_t TFontManager::IndexOfFamily(std::string_view name) const {
  for (int32_t i = static_cast<int32_t>(Families.size()) - 1; i >= 0; --i)
    if (SameFaceName(Families[i].Name, name)) return i;
  return -1;
}

int32_t TFontManager::FindFamily(std::string_view name, bool tryShortened) const {
  auto search = [this](std::string_view wanted) -> int32_t {
    // Finds the first family not ordered before the wanted name; this may be a different name, so
    // equality is checked afterwards.
    auto it = std::lower_bound(Families.begin(), Families.end(), wanted, [](const TFontFamily& f, std::string_view n) {
      return CompareFaceNames(f.Name, n) < 0;
    });
    if (it != Families.end() && SameFaceName(it->Name, wanted)) return static_cast<int32_t>(it - Families.begin());
    return -1;
  };
  int32_t found = search(name);
  // The full name has precedence, and only one word is dropped: "Arial Narrow Bold" can find
  // "Arial Narrow" but not "Arial".
  if (found < 0 && tryShortened) {
    std::string_view shorter = Shortened(name);
    if (!shorter.empty()) found = search(shorter);
  }
  return found;
}

// Looks at names as registered, installed or not, and gives the lowest index. The table is in
// order of registration, so the search is linear.
int32_t TFontManager::IndexOfFontName(std::string_view name) const {
  for (size_t i = 0; i < RegisteredFonts.size(); ++i)
    if (SameFaceName(RegisteredFonts[i].Name, name)) return static_cast<int32_t>(i);
  return -1;
}

int32_t TFontManager::RegisterFont(std::string_view name, int32_t charset, int32_t pitchAndFamily,
                                   bool tryShortened) {
  // The symbol rule may send the request round once more with another set;
  // that second round never redirects, so registration always ends.
  TRegistration first = Register(name, charset, pitchAndFamily, tryShortened, TSymbolRule::Apply);
  // kMixed in Redirect means the first round settled on an index; any other value is the set to
  // register with instead.
  if (first.Redirect == kMixed) return first.Index;
  return Register(name, first.Redirect, pitchAndFamily, false, TSymbolRule::Skip).Index;
}

// Finds the family, settles the character set, and then returns a registration that has both or
// appends a new one. An index of -1 comes only with a redirect.
TFontManager::TRegistration TFontManager::Register(std::string_view name, int32_t charset, int32_t pitchAndFamily,
                                                   bool tryShortened, TSymbolRule symbolRule) {
  // The enumeration files these faces under the Western set too (their bytes
  // are Western whatever a file declares), so the symbol rule never meets them.
  if (IsWesternSymbolFace(name)) charset = fcAnsi;
  // The full name is tried first, so an installed family whose own name ends in a suffix word is
  // found as itself.
  int32_t family = FindFamily(name, false);
  if (family < 0) {
    int32_t suffixCharset = fcAnsi;
    const std::string_view base = WithoutCharsetSuffix(name, suffixCharset);
    if (!base.empty()) family = FindFamily(base, false);
    // The suffix names the set where the file names none of its own.
    if (family >= 0 && (charset == kMixed || charset == fcAnsi || charset == fcDefault)) charset = suffixCharset;
  }
  if (family < 0 && tryShortened) family = FindFamily(name, true);
  // Collects the Id of another registration of the same face, so that a new set joins it and
  // GetCharsetVariant can move between them.
  int32_t sharedId = -1;
  const int32_t count = static_cast<int32_t>(RegisteredFonts.size());
  if (charset == kMixed) {
    // No set asked for: a registration of that name as it stands. An absent
    // face takes the default set too, never the marker itself.
    for (int32_t i = 0; i < count; ++i)
      if (RegisteredFonts[i].FamilyIndex == family && SameFaceName(RegisteredFonts[i].Name, name)) return {i, kMixed};
    charset = defaultCharset_;
  }
  if (family >= 0) {
    // A symbol family is only ever had in the symbol set, and the symbol set
    // only from a symbol family.
    if (symbolRule == TSymbolRule::Apply) {
      const bool symbolFamily = Families[family].Charset == fcSymbol;
      if (symbolFamily && charset != fcSymbol) return {-1, fcSymbol};
      // ANSI stands in when the default set is itself the symbol set, which would otherwise send
      // the request on with the set just refused.
      if (!symbolFamily && charset == fcSymbol) return {-1, defaultCharset_ == fcSymbol ? fcAnsi : defaultCharset_};
    }
    for (int32_t i = count - 1; i >= 0; --i) {
      const TRegisteredFont& font = RegisteredFonts[i];
      if (font.FamilyIndex != family) continue;
      if (font.Charset == charset) return {i, kMixed};
      sharedId = font.Id;
    }
  } else {
    for (int32_t i = 0; i < count; ++i) {
      const TRegisteredFont& font = RegisteredFonts[i];
      // Absent faces all have FamilyIndex -1, so here the name tells them apart.
      if (font.Present || !SameFaceName(font.Name, name)) continue;
      if (font.Charset == charset) return {i, kMixed};
      sharedId = font.Id;
    }
  }
  TRegisteredFont font;
  font.Id = sharedId >= 0 ? sharedId : NextFontId++;
  // Keeps the name as asked, not the family's, so a later Refresh matches by what the document
  // said.
  font.Name = std::string(name);
  font.FamilyIndex = family;
  font.Present = family >= 0;
  font.Charset = font.FontCharset = charset;
  font.PitchAndFamily = pitchAndFamily;
  RegisteredFonts.push_back(std::move(font));
  // count was taken before the append, so it is the new entry's index.
  return {count, kMixed};
}

// Returns the registration of the same face in another character set, appending it when there is
// none. The result is an index, while the argument is an Id.
int32_t TFontManager::GetCharsetVariant(int32_t fontId, int32_t charset) {
  const int32_t count = static_cast<int32_t>(RegisteredFonts.size());
  int32_t base = -1;
  for (int32_t i = 0; i < count && base < 0; ++i)
    if (RegisteredFonts[i].Id == fontId) base = i;
  // An id no registration has: the document default rather than an index
  // that would name nothing.
  if (base < 0) return DefaultSerifFont;
  const TRegisteredFont& baseFont = RegisteredFonts[base];
  if (baseFont.Present && baseFont.FamilyIndex >= 0) {
    // A symbol family stays in its own set, and a request for the symbol set on an ordinary family
    // falls back to the first set the system reported for it.
    int32_t familyCharset = Families[baseFont.FamilyIndex].Charset;
    if (familyCharset == fcSymbol || charset == fcSymbol) charset = familyCharset;
  }
  for (int32_t i = base; i < count; ++i)
    if (RegisteredFonts[i].Id == fontId && RegisteredFonts[i].Charset == charset) return i;
  // The copy must be made before push_back, which may move the table and leave baseFont dangling.
  // FontCharset is copied unchanged, so the system is still asked for the base's set.
  TRegisteredFont variant = baseFont;
  variant.Charset = charset;
  RegisteredFonts.push_back(std::move(variant));
  return count;
}

// Turns the typed name into a font index. fontIndex changes only when a name is accepted; on false
// it keeps its old value.
bool TFontManager::ValidateFontName(int32_t& fontIndex, const std::string& name, TFontNamePrompts& prompts) {
  const bool defined =
      fontIndex != kMixed && fontIndex >= 0 && fontIndex < static_cast<int32_t>(RegisteredFonts.size());
  if (name.empty()) {
    // A blank name is right while the selection mixes fonts, and then means no change; with a
    // single font it is refused.
    if (fontIndex != kMixed) {
      prompts.Warn("Font name cannot be blank.");
      return false;
    }
    return true;
  }
  // Asks only about names not registered yet. A face registered as absent, for instance from an
  // opened document, passes without a question.
  if (IndexOfFontName(name) < 0 &&
      !prompts.AskOptional(kAbsentFontMessage, "The \"" + name +
                                                   "\" font is absent from the System Font List. Ignore and use "
                                                   "this font anyway?"))
    return false;
  // Keeps the character set of the current font, so changing the face does not change the set the
  // text is in.
  fontIndex = RegisterFont(name, defined ? RegisteredFonts[fontIndex].Charset : 0, kSwissPitch, true);
  return true;
}

std::string TFontManager::GetFaceName(int32_t fontIndex) const {
  if (fontIndex < 0 || fontIndex >= static_cast<int32_t>(RegisteredFonts.size())) return {};
  return RegisteredFonts[fontIndex].GetFaceName(Families);
}

// The two lists are parallel. The first logged replacement wins, and a face that was not replaced
// returns its own name.
std::string TFontManager::GetSubstituteFace(const std::string& name) const {
  for (size_t i = 0; i < SubstitutedFaces.size(); ++i)
    if (SubstitutedFaces[i] == name) return SubstituteFaces[i];
  return name;
}

// Tries the font used last, then the cache, then creates one. LastFontSelected tells whether the
// last font counts as being in the device, so repeated requests can skip the device call.
const TSharedFont& TFontManager::SelectFont(const TCharFormat& format, int32_t height, IFontDevice* device,
                                            bool select, bool noLog) {
  if (lastFont_ && SameFontRequest(format, height, lastFont_->CharFormat)) {
    if (select && !LastFontSelected) {
      if (device) device->SelectFont(*lastFont_->Handle);
      LastFontSelected = true;
    }
    return *lastFont_;
  }
  for (auto& entry : Cache) {
    // Moves along with the search, so on a hit it is already the returned entry; a miss must reset
    // it below.
    lastFont_ = entry.get();
    if (!SameFontRequest(format, height, entry->CharFormat)) continue;
    if (select && device) device->SelectFont(*entry->Handle);
    LastFontSelected = select;
    ++entry->UseCount;
    return *entry;
  }
  // Cleared before creation and eviction, so neither an exception nor a dropped entry leaves it
  // pointing at a wrong or freed font.
  lastFont_ = nullptr;
  if (noLog) Flags |= kNoSubstitutionLog;
  std::unique_ptr<TSharedFont> font;
  try {
    font = CreateSharedFont(format, height);
  } catch (...) {
    // The flag must not outlive this call, or later requests would go unlogged; hence the reset on
    // both paths.
    Flags &= static_cast<uint8_t>(~kNoSubstitutionLog);
    throw;
  }
  Flags &= static_cast<uint8_t>(~kNoSubstitutionLog);
  if (device) device->SelectFont(*font->Handle);
  // At 40 entries the last 10 go, leaving 30, and the new font makes 31. This ends the life of
  // references to those entries.
  if (static_cast<int32_t>(Cache.size()) >= kCacheLimit) Cache.resize(Cache.size() - kCacheEviction);
  ++font->UseCount;
  lastFont_ = font.get();
  LastFontSelected = true;
  // Inserting moves the owning pointers, not the fonts, so lastFont_ and references given out
  // earlier stay valid.
  Cache.insert(Cache.begin(), std::move(font));
  return *lastFont_;
}

// Builds the request from the format, creates the font, and creates it again where the scale or
// the face obtained calls for it. The metrics and widths come from the last handle.
std::unique_ptr<TSharedFont> TFontManager::CreateSharedFont(const TCharFormat& format, int32_t height) {
  auto font = std::make_unique<TSharedFont>();
  font->CharFormat = format;
  font->CharFormat[csSize] = height;

  const int32_t index = format[csFont];
  const bool known = index >= 0 && index < static_cast<int32_t>(RegisteredFonts.size());
  TFontRequest request;
  request.Height = height;
  // A mixed attribute counts as off, so a format with mixed bold is created at weight 400.
  request.Weight = format[csBold] != kMixed && format[csBold] != 0 ? 700 : 400;
  request.Italic = format[csItalic] != kMixed && format[csItalic] != 0;
  if (known) {
    const TRegisteredFont& registered = RegisteredFonts[index];
    // An absent face goes straight to the replacement logged for it earlier, if there is one.
    request.Face = registered.Present ? registered.GetFaceName(Families) : GetSubstituteFace(registered.Name);
    request.Charset = registered.FontCharset;
  } else {
    request.Face = kFallbackFace;
    request.Charset = defaultCharset_;
  }
  const bool present = known && RegisteredFonts[index].Present;

  // May run several times with a changed request; each run replaces the handle and its metrics
  // together.
  auto create = [&] {
    font->Handle = system_.CreateFont(request);
    font->TextMetric = font->Handle->Metrics();
    if (EntropySink) EntropySink(static_cast<uint8_t>(reinterpret_cast<uintptr_t>(font->Handle.get())));
  };
  create();
  const int32_t scale = format[csScale];
  if (scale != kMixed && scale != 100 && scale > 0) {
    // The first font was made at natural width to learn its average: 8 at a scale of 150 asks for
    // 12. The lower bound of 1 keeps small scales from giving 0.
    request.Width = std::max(1, MulDiv(font->TextMetric.AveCharWidth, scale, 100));
    create();
  }

  const std::string asked = request.Face;
  auto isPlainSet = [](int32_t charset) { return charset == fcAnsi || charset == fcDefault; };
  if (SameFaceName(font->Handle->FaceName(), asked)) {
    // The replacement an earlier request logged is a vector family itself.
    if (!present && FindFamily(asked, false) < 0) {
      // Installed, yet not among the vector families (a bitmap font).
      request.Face = kFallbackFace;
      create();
    }
  } else if (Flags & kNoSubstitutionLog) {
    if (!isPlainSet(request.Charset)) {
      // The text stays in its own set: measured in its code page.
      request.TextCharset = request.Charset;
      request.Charset = fcDefault;
      create();
    }
  } else {
    if (!isPlainSet(request.Charset)) {
      // The text stays in its own set: measured in its code page.
      request.TextCharset = request.Charset;
      request.Charset = fcDefault;
      create();
    }
    // Read again, because the request with the default set may have obtained the face asked for,
    // and then there is nothing to log.
    std::string obtained = font->Handle->FaceName();
    if (!SameFaceName(obtained, asked)) {
      // Logged once: the same replacement seen again adds nothing.
      bool logged = false;
      for (size_t i = 0; i < SubstitutedFaces.size(); ++i)
        if (SubstitutedFaces[i] == asked && SubstituteFaces[i] == obtained) logged = true;
      if (!logged) {
        // Both lists grow together, since GetSubstituteFace pairs them by index.
        SubstitutedFaces.push_back(asked);
        SubstituteFaces.push_back(obtained);
      }
    }
  }

  font->Ascent = font->TextMetric.Ascent;
  // External leading is counted here, so Ascent plus Descent is the full line height.
  font->Descent = font->TextMetric.Descent + font->TextMetric.ExternalLeading;
  font->Handle->CharWidths(font->CharWidths);
  return font;
}

void TFontManager::SortCacheByUse() {
  // Puts the most used fonts where the search meets them first and the least used at the end,
  // where eviction takes them. Equal counts keep their order.
  std::stable_sort(Cache.begin(), Cache.end(), [](const auto& a, const auto& b) { return a->UseCount > b->UseCount; });
}

// Ends the life of every font SelectFont returned, while font indexes, including the default ones,
// stay valid.
void TFontManager::Refresh() {
  for (TFontFamily& family : Families) family.IsRegistered = false;
  EnumerateFamilies();
  MatchRegisteredFonts();
  Cache.clear();
  SubstitutedFaces.clear();
  SubstituteFaces.clear();
  lastFont_ = nullptr;
  generation_ = ++g_lastGeneration;
  LastFontSelected = false;
  // Listeners run last, so they see the new families, an empty cache and the new generation. A
  // listener must not add another one here, as growing the list would invalidate this loop.
  for (const auto& listener : refreshListeners_) listener();
}

}  // namespace tavelmir
