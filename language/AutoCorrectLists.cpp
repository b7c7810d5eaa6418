/*
 * Keeps the AutoCorrect settings of each language and answers the look-ups the rules make in them.
 * The manager creates a language's set on first request: Load reads the stored values, then merges
 * the user's entries with the built-in lists, less those the user removed. Save writes the same
 * layout back, with the removed built-in entries in a list of their own. The lists stay sorted by
 * their own Compare, on which their binary searches depend, so a direct change to the items must
 * be followed by a sort. The free helpers split entries and ordinals and convert the French
 * ligatures.
 */
#include "language/AutoCorrectLists.h"

#include <algorithm>

#include "editing/SmartSpacing.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/settings/SettingsStorage.h"
#include "foundation/text/TextRoutines.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "foundation/text/UiTexts.h"

namespace tavelmir {
namespace {

constexpr int32_t kGerman = 7, kEnglish = 9, kSpanish = 10, kFrench = 12;

// The locale is fixed at US English, so the order of a list does not change with the language the
// list belongs to.
uint8_t Upper(uint8_t c) { return MapCharCase(c, true, 0x0409); }

// The same path serves as the section of the short values and, with a backslash added, as the key
// prefix of the long lists. Load and Save must agree on it.
std::string Section(int32_t language) { return "Autocorrect\\" + std::to_string(language); }

// "||" in a stored list is a line break.
std::vector<std::string> SplitStored(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  // The test is <= so that an empty text still gives one empty item, and "a||" gives "a" and an
  // empty one. Callers that want no empty items remove them afterwards.
  while (start <= text.size()) {
    size_t end = text.find("||", start);
    if (end == std::string::npos) end = text.size();
    out.emplace_back(text, start, end - start);
    start = end + 2;
  }
  return out;
}
// An empty list and a list of one empty item both come out as an empty string. An item that
// contains "||" itself would come back from SplitStored as two.
std::string JoinStored(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) out += (i ? "||" : "") + items[i];
  return out;
}

// Load and Save both go through here. If they chose different resources, the removed entries would
// be worked out against the wrong built-in list.
std::string ReplacementResource(int32_t language) {
  const std::string own = "RplcTxt_" + std::to_string(language);
  return BuiltInList(own).empty() ? "RplcTxt_Def" : own;
}

// The user's entries, and the built-in ones the user did not remove.
void LoadMerged(TSettingsStorage* storage, const std::string& name, const std::string& resource,
                TAutoCorrectList& list) {
  std::vector<std::string> stored, removed;
  if (storage) {
    stored = SplitStored(storage->ReadLongString(name, ""));
    removed = SplitStored(storage->ReadLongString(name + "_Rmv", ""));
  }
  // A missing or empty value comes out of SplitStored as one empty item, which must not become an
  // entry.
  stored.erase(std::remove(stored.begin(), stored.end(), std::string()), stored.end());
  // The user's entries go in first because Add refuses an entry that compares equal to one already
  // there. Where the two differ only in case in a case-blind list, the user's spelling stays.
  list.Assign(std::move(stored));
  TAutoCorrectList gone(list.CaseSensitive());
  gone.Assign(std::move(removed));
  for (std::string& entry : BuiltInList(resource))
    if (gone.Find(entry) < 0) list.Add(std::move(entry));
}

// The whole list is written, built-in entries included, and "_Rmv" names the built-in ones it
// lacks. Without that second list LoadMerged would bring a deleted entry back. Changing a to-text
// counts as a removal as well: if "teh" now leads to another word, the built-in "teh", tab, "the"
// is no longer found and goes into "_Rmv".
void SaveMerged(TSettingsStorage& storage, const std::string& name, const std::string& resource,
                const TAutoCorrectList& list) {
  storage.WriteLongString(name, JoinStored(list.Items()));
  std::vector<std::string> removed;
  for (const std::string& entry : BuiltInList(resource))
    if (list.Find(entry) < 0) removed.push_back(entry);
  storage.WriteLongString(name + "_Rmv", JoinStored(removed));
}

// One byte for each character of the set, in code order. The control characters stay out, and
// ReadTable takes them from the defaults.
std::string TableString(const std::array<bool, 256>& table) {
  std::string out;
  for (int c = 33; c < 256; ++c)
    if (table[static_cast<size_t>(c)]) out += static_cast<char>(c);
  return out;
}

void ReadTable(TSettingsStorage* storage, const std::string& name, const std::array<bool, 256>& defaults,
               std::array<bool, 256>& table) {
  // A single zero character as the fallback tells a missing value from a stored empty string. The
  // first means the defaults, the second a set the user emptied.
  const std::string marker(1, '\0');
  const std::string value = storage ? storage->ReadString(name, marker) : marker;
  if (value == marker) {
    table = defaults;
    return;
  }
  table = {};
  for (int c = 0; c < 32; ++c) table[static_cast<size_t>(c)] = defaults[static_cast<size_t>(c)];
  // The cast matters for characters above 127: where char is signed they would give a negative
  // number and so a huge index.
  for (char c : value) table[static_cast<uint8_t>(c)] = true;
}

// Capitals only: "XIVe" can begin with a Roman number, "xive" cannot.
bool IsRomanLetter(uint8_t c) { return std::string_view("CDILMVX").find(static_cast<char>(c)) != std::string_view::npos; }
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(static_cast<uint8_t>(a[i])) != Upper(static_cast<uint8_t>(b[i]))) return false;
  return true;
}

// The program's, over its settings; a private one with the built-in lists
// until it is installed.
TServiceSlot<TAutoCorrectManager>& ManagerSlot() {
  static TServiceSlot<TAutoCorrectManager> slot("autocorrect-manager",
                                                [] { return std::make_unique<TAutoCorrectManager>(); });
  return slot;
}
// Calls ManagerSlot during static initialization, so the slot is set up even if nothing has asked
// for the manager yet.
[[maybe_unused]] const bool registered = (ManagerSlot(), true);

}  // namespace

// ---- The list

int32_t TAutoCorrectList::Compare(std::string_view a, std::string_view b) const {
  // Letters are compared without case first, so "Teh" and "teh" sort next to each other in both
  // kinds of list.
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const uint8_t x = Upper(static_cast<uint8_t>(a[i])), y = Upper(static_cast<uint8_t>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // The shorter text comes first when one begins the other.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  // Only a case-sensitive list goes on to the bytes and tells "Teh" from "teh"; in the other kind
  // they are the same item.
  if (!caseSensitive_) return 0;
  return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

// The sort is stable so that, among equal items, the one given first stays first. Assign relies on
// this when it drops the rest.
void TAutoCorrectList::Sort() {
  std::stable_sort(items_.begin(), items_.end(),
                   [this](const std::string& a, const std::string& b) { return Compare(a, b) < 0; });
}

// A binary search, right only while the items are sorted by Compare. The index holds until the
// next change to the list.
int32_t TAutoCorrectList::Find(std::string_view text) const {
  auto it = std::lower_bound(items_.begin(), items_.end(), text,
                             [this](const std::string& item, std::string_view t) { return Compare(item, t) < 0; });
  return it != items_.end() && Compare(*it, text) == 0 ? static_cast<int32_t>(it - items_.begin()) : -1;
}

// Inserts at the sorted place. An equal item already there is kept as it is and false returned, so
// in a case-blind list the first spelling wins.
bool TAutoCorrectList::Add(std::string text) {
  auto it = std::lower_bound(items_.begin(), items_.end(), text,
                             [this](const std::string& item, const std::string& t) { return Compare(item, t) < 0; });
  if (it != items_.end() && Compare(*it, text) == 0) return false;
  items_.insert(it, std::move(text));
  return true;
}

bool TAutoCorrectList::Remove(std::string_view text) {
  const int32_t i = Find(text);
  if (i < 0) return false;
  items_.erase(items_.begin() + i);
  return true;
}

// Replaces the contents. The sort must come before unique, which sees only neighbours; of equal
// items the first one given survives.
void TAutoCorrectList::Assign(std::vector<std::string> items) {
  items_ = std::move(items);
  Sort();
  items_.erase(std::unique(items_.begin(), items_.end(),
                           [this](const std::string& a, const std::string& b) { return Compare(a, b) == 0; }),
               items_.end());
}

// ---- Free helpers

void SplitReplacement(std::string_view entry, std::string& from, std::string& to) {
  // Without a tab the whole entry is the from-text and the to-text is empty. Only the first tab
  // divides, so later ones belong to the to-text.
  const size_t tab = entry.find('\t');
  from = std::string(entry.substr(0, tab));
  to = tab == std::string_view::npos ? std::string() : std::string(entry.substr(tab + 1));
}

// Turns "21st" into "21" and "st", and with Roman numbers allowed "XIVe" into "14" and "e". False
// means that one of the parts is empty; both outputs have been overwritten all the same.
bool SplitNumberSuffix(std::string_view word, bool allowRoman, std::string& number, std::string& suffix) {
  number.clear();
  suffix.clear();
  size_t run = 0;
  if (allowRoman && !word.empty() && IsRomanLetter(static_cast<uint8_t>(word[0]))) {
    while (run < word.size() && IsRomanLetter(static_cast<uint8_t>(word[run]))) ++run;
    // Letters that form no valid Roman number leave the number empty, so the word is turned down
    // at the end.
    const int32_t value = RomanToIntDef(word.substr(0, run), -1);
    if (value > 0) number = std::to_string(value);
  } else {
    while (run < word.size() && IsDigit(static_cast<uint8_t>(word[run]))) ++run;
    number = std::string(word.substr(0, run));
  }
  suffix = std::string(word.substr(run));
  return !number.empty() && !suffix.empty();
}

// Joins "ae" and "oe" into single characters within each run of text between control characters.
// The exceptions are compared with a whole run, so they take effect only when the word is all the
// run holds.
std::string ApplyLigatures(std::string_view text) {
  static const char* const kKeep[] = {"Caen",     "Defoe",    "Groenland", "groenlandais", "maelstr\xF6m",
                                      "maerl",    "maestoso", "maestria",  "maestro",      "reggae"};
  std::string out(text);
  size_t i = 0;
  while (i < out.size()) {
    // Control characters are stepped over unchanged and separate the runs, so no pair is joined
    // across one.
    if (static_cast<uint8_t>(out[i]) < 32) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < out.size() && static_cast<uint8_t>(out[end]) >= 32) ++end;
    std::string run = out.substr(i, end - i);
    bool keep = false;
    for (const char* k : kKeep) keep = keep || EqualNoCase(run, k);
    if (!keep) {
      const bool checkDoubles = !EqualNoCase(run, "loess") && !EqualNoCase(run, "loessique");
      // Goes from the end backwards: joining a pair shortens the run by one, which leaves the
      // positions still to be visited where they were. It stops at 1 because each step also reads
      // the character before.
      for (size_t p = run.size(); p-- > 1;) {
        const char e = run[p], b = run[p - 1];
        if (e != 'e' && e != 'E') continue;
        if (b == 'a' || b == 'A') {
          run.replace(p - 1, 2, 1, b == 'A' ? '\xC6' : '\xE6');
        } else if (b == 'o' || b == 'O') {
          // "oe" stays apart before a doubled L, F, T, S, N or M: in "moelle" the "ll" after the
          // "e" keeps it, while "oeuf" has "uf" there and is joined. "loess" and "loessique" skip
          // this test and are joined despite their "ss". The letter case of the ligature follows
          // the "o".
          if (checkDoubles && p + 2 < run.size()) {
            const uint8_t x = Upper(static_cast<uint8_t>(run[p + 1])), y = Upper(static_cast<uint8_t>(run[p + 2]));
            if (x == y && std::string_view("LFTSNM").find(static_cast<char>(x)) != std::string_view::npos) continue;
          }
          run.replace(p - 1, 2, 1, b == 'O' ? '\x8C' : '\x9C');
        }
      }
    }
    out.replace(i, end - i, run);
    // Moves on by the new length, since the run may have become shorter than the text it replaced.
    i += run.size();
  }
  return out;
}

// Takes the text as one word. A capital ligature at its start becomes "Oe" when no capital
// follows, as in "Oeuvre", and "OE" when one does, as in "OEUVRE". Further in, a capital ligature
// gives two capitals.
std::string ExpandLigatures(std::string_view text) {
  bool restHasUpper = false;
  for (size_t i = 1; i < text.size(); ++i) restHasUpper = restHasUpper || IsUpperCaseLetter(static_cast<uint8_t>(text[i]), 0x040C);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t c = static_cast<uint8_t>(text[i]);
    const bool lowTail = i == 0 && !restHasUpper;
    switch (c) {
      case 0x9C: out += "oe"; break;
      case 0xE6: out += "ae"; break;
      case 0x8C: out += lowTail ? "Oe" : "OE"; break;
      case 0xC6: out += lowTail ? "Ae" : "AE"; break;
      default: out += static_cast<char>(c);
    }
  }
  return out;
}

void DefaultAdjSeparators(int32_t language, int32_t userLocale, std::array<bool, 256>& left,
                          std::array<bool, 256>& right) {
  const TSpacingOptions defaults = DefaultSpacingOptions(language, userLocale);
  left = defaults.LeftAdjSep;
  right = defaults.RightAdjSep;
  // The space counts as a separator on both sides, whatever the spacing defaults say.
  left[' '] = right[' '] = true;
}

// ---- A language's set

void TAutoCorrectLangOptions::Load(TSettingsStorage* storage, int32_t userLocale) {
  const std::string number = std::to_string(Language);
  // Stays -1 for a language that has no flag table, and FlagOn then answers false for every rule
  // flag.
  FlagSetIndex = -1;
  for (size_t i = 0; i < AutoCorrectLangFlags.size(); ++i)
    if (AutoCorrectLangFlags[i].Language == Language) FlagSetIndex = static_cast<int32_t>(i);
  // The storage belongs to the caller, so its key prefix is remembered here, changed for the long
  // lists only and put back at the end.
  const std::string prefix = storage ? storage->KeyPrefix : std::string();
  if (storage) storage->OpenSection(Section(Language));
  // All 31 bits set is the default, so a flag never stored counts as on.
  Flags = storage ? storage->ReadInteger("Flags", 0, 0x7FFFFFFF, 0x7FFFFFFF) : 0x7FFFFFFF;
  AllowQuotes = storage ? storage->ReadBool("AllowQuotes", true) : true;
  const int32_t quotes = Language == kGerman ? 2 : Language == kFrench ? 1 : 0;
  Quotes = storage ? storage->ReadInteger("Quotes", 0, 3, quotes) : quotes;
  std::array<bool, 256> left{}, right{};
  DefaultAdjSeparators(Language, userLocale, left, right);
  ReadTable(storage, "LeftAdjSep", left, LeftAdjSep);
  ReadTable(storage, "RightAdjSep", right, RightAdjSep);
  TwoSentSpcs = storage ? storage->ReadBool("TwoSentSpcs", true) : true;
  NonbrSpcs = storage ? storage->ReadBool("NonbrSpcs", true) : true;

  if (storage) storage->KeyPrefix = prefix + Section(Language) + "\\";
  LoadMerged(storage, "CapSentEx", "CapSentEx_" + number, CapSentEx);
  LoadMerged(storage, "OtherEx", "OtherEx_" + number, OtherEx);
  LoadMerged(storage, "RplcTxt", ReplacementResource(Language), RplcTxt);
  // A built-in ordinal list takes precedence, and the settings are read only where there is none.
  // OrdinalsFromSettings remembers which it was, so that Save does not write a built-in list into
  // the settings.
  Ordinals = BuiltInList("Ordinals_" + number);
  OrdinalsFromSettings = Ordinals.empty();
  if (OrdinalsFromSettings && storage) {
    Ordinals = SplitStored(storage->ReadLongString("Ordinals", ""));
    // An empty stored value arrives as one empty item; FindOrdinalSuffix expects an empty list to
    // mean no ordinals.
    if (Ordinals.size() == 1 && Ordinals[0].empty()) Ordinals.clear();
  }
  OrdinalsSorted = false;
  if (storage) storage->KeyPrefix = prefix;
}

// Mirrors Load: short values through the open section, long lists under the key prefix. A name
// changed here must be changed there as well.
void TAutoCorrectLangOptions::Save(TSettingsStorage& storage) const {
  const std::string prefix = storage.KeyPrefix;
  storage.OpenSection(Section(Language));
  storage.WriteInteger("Flags", Flags);
  storage.WriteBool("AllowQuotes", AllowQuotes);
  storage.WriteInteger("Quotes", Quotes);
  storage.WriteString("LeftAdjSep", TableString(LeftAdjSep));
  storage.WriteString("RightAdjSep", TableString(RightAdjSep));
  storage.WriteBool("TwoSentSpcs", TwoSentSpcs);
  storage.WriteBool("NonbrSpcs", NonbrSpcs);
  const std::string number = std::to_string(Language);
  storage.KeyPrefix = prefix + Section(Language) + "\\";
  SaveMerged(storage, "CapSentEx", "CapSentEx_" + number, CapSentEx);
  SaveMerged(storage, "OtherEx", "OtherEx_" + number, OtherEx);
  SaveMerged(storage, "RplcTxt", ReplacementResource(Language), RplcTxt);
  if (OrdinalsFromSettings) storage.WriteLongString("Ordinals", JoinStored(Ordinals));
  storage.KeyPrefix = prefix;
}

int32_t TAutoCorrectLangOptions::FindReplacementIndex(std::string_view from) const {
  const auto& items = RplcTxt.Items();
  const auto fromOf = [](const std::string& entry) { return std::string_view(entry).substr(0, entry.find('\t')); };
  // The list is ordered by whole entries, so by from-texts too (the tab sorts first).
  auto it = std::lower_bound(items.begin(), items.end(), from, [&](const std::string& item, std::string_view f) {
    return RplcTxt.Compare(fromOf(item), f) < 0;
  });
  for (; it != items.end() && RplcTxt.Compare(fromOf(*it), from) == 0; ++it)
    if (fromOf(*it) == from) return static_cast<int32_t>(it - items.begin());
  return -1;
}

// Overwrites the entry for this from-text where there is one, since a plain Add would leave two
// entries for it with different to-texts. The new text can belong elsewhere in the order, hence
// the sort.
void TAutoCorrectLangOptions::SetReplacement(const std::string& from, const std::string& to) {
  const int32_t i = FindReplacementIndex(from);
  if (i < 0) {
    RplcTxt.Add(from + "\t" + to);
  } else {
    RplcTxt.MutableItems()[static_cast<size_t>(i)] = from + "\t" + to;
    RplcTxt.Sort();
  }
  Changed = true;
}

// Puts entries with longer numbers first, which FindOrdinalSuffix needs to prefer "11th" to "1st".
// The length is that of the decimal number, so a Roman entry is ranked by its converted value.
void TAutoCorrectLangOptions::SortOrdinals() {
  struct TKey {
    size_t NumberLength;
    std::string Entry;
  };
  std::vector<TKey> keys;
  for (std::string& e : Ordinals) {
    std::string number, suffix;
    SplitNumberSuffix(e, true, number, suffix);
    keys.push_back({number.size(), std::move(e)});
  }
  // An empty list, used only for its case-blind Compare.
  const TAutoCorrectList collation(false);
  std::stable_sort(keys.begin(), keys.end(), [&](const TKey& a, const TKey& b) {
    if (a.NumberLength != b.NumberLength) return a.NumberLength > b.NumberLength;
    return collation.Compare(a.Entry, b.Entry) < 0;
  });
  Ordinals.clear();
  for (TKey& k : keys) Ordinals.push_back(std::move(k.Entry));
  OrdinalsSorted = true;
}

// Returns how many characters at the end of the word are its ordinal ending, 0 for none. An entry
// fits when the word's number ends in the entry's number: "21st" fits "1st" and gives 2. Sorting
// waits until the first look-up.
int32_t TAutoCorrectLangOptions::FindOrdinalSuffix(std::string_view word) {
  if (Ordinals.empty()) return 0;
  if (!OrdinalsSorted) SortOrdinals();
  std::string number, suffix;
  if (!SplitNumberSuffix(word, Language == kEnglish || Language == kFrench, number, suffix)) return 0;
  size_t best = 0;
  for (const std::string& entry : Ordinals) {
    std::string n, s;
    if (!SplitNumberSuffix(entry, true, n, s) || n.size() > number.size()) continue;
    if (number.compare(number.size() - n.size(), n.size(), n) != 0) continue;
    // Once an entry with a longer number has fitted, shorter ones no longer count. For "11st" the
    // entry "11th" fits the number but not the ending, so best is 2 and the later "1st" ends the
    // search with 0.
    if (n.size() < best) return 0;
    // French endings must also match in case.
    const bool same = EqualNoCase(suffix, s) && (Language != kFrench || suffix == s);
    // The exceptions catch words that only look like ordinals: "Ce" reads as C, 100, with the
    // ending "e", and would fit the French entry "0e" if it were not listed.
    if (same && OtherEx.Find(word) < 0) return static_cast<int32_t>(suffix.size());
    best = n.size();
  }
  return 0;
}

bool TAutoCorrectLangOptions::FlagOn(int32_t k) const {
  if (FlagSetIndex < 0) return false;
  // The language's own count limits k, because the default value also has bits set for flags the
  // language does not have.
  return k < AutoCorrectLangFlags[static_cast<size_t>(FlagSetIndex)].Count && (Flags >> k & 1) != 0;
}

bool TAutoCorrectLangOptions::IsOpeningQuote(uint8_t c) const {
  // 0x93 opens a quotation except in style 2, where it closes one opened by 0x84. Style 3 turns
  // the angle quotes round, so that 0xBB opens and 0xAB closes. IsClosingQuote must stay the
  // mirror of this.
  return c == 0x84 || (c == 0x93 && Quotes != 2) || c == (Quotes == 3 ? 0xBB : 0xAB);
}
bool TAutoCorrectLangOptions::IsClosingQuote(uint8_t c) const {
  return c == 0x94 || (c == 0x93 && Quotes == 2) || c == (Quotes == 3 ? 0xAB : 0xBB);
}
bool TAutoCorrectLangOptions::IsOpeningBracket(uint8_t c) const {
  return IsOpeningQuote(c) || c == '(' || c == '[' || c == '{';
}
bool TAutoCorrectLangOptions::IsClosingBracket(uint8_t c) const {
  return IsClosingQuote(c) || c == ')' || c == ']' || c == '}';
}

// ---- The manager

TAutoCorrectLangOptions& TAutoCorrectManager::GetOptions(int32_t languageId) {
  // Regional variants of a language share one set.
  const int32_t language = PrimaryLanguageOf(languageId);
  for (auto it = sets_.rbegin(); it != sets_.rend(); ++it)
    if ((*it)->Language == language) return **it;
  auto set = std::make_unique<TAutoCorrectLangOptions>(language);
  // Without a LoadStorage function the set holds the defaults and the built-in lists.
  std::unique_ptr<TSettingsStorage> storage = LoadStorage ? LoadStorage() : nullptr;
  set->Load(storage.get(), UserLocale);
  // The sets are held by pointer, so a reference returned earlier stays valid when the vector
  // grows.
  sets_.push_back(std::move(set));
  return *sets_.back();
}

void TAutoCorrectManager::MigrateFrenchList() {
  TAutoCorrectLangOptions& french = GetOptions(12);
  french.RplcTxt.Remove("- \t\x96");
  const int32_t typo = french.FindReplacementIndex("acceuillaient");
  // The to-text is checked as well, so an entry the user has since changed is left alone.
  if (typo >= 0 && french.RplcTxt.Items()[static_cast<size_t>(typo)] == "acceuillaient\tpaccueillaient")
    french.SetReplacement("acceuillaient", "accueillaient");
  french.Changed = true;
}

void TAutoCorrectManager::SaveSettings(TSettingsStorage& storage, bool exportAll) {
  // Only sets in memory can be saved, so an export first loads each language from 0 to 54 that has
  // a section in the settings. An ordinary save writes just the sets marked as changed.
  if (exportAll && LoadStorage) {
    if (std::unique_ptr<TSettingsStorage> reader = LoadStorage())
      for (int32_t n = 0; n <= 54; ++n)
        if (reader->SectionExists(Section(n))) GetOptions(n);
  }
  for (const auto& set : sets_)
    if (set->Changed || exportAll) set->Save(storage);
}

// Clears the answers of the run before. They outlast EndAutocorrect and go only when the next run
// begins.
void TAutoCorrectManager::BeginAutocorrect(bool silent) {
  Silent = silent;
  Decisions.clear();
  Asked = false;
}

void TAutoCorrectManager::EndAutocorrect() { Silent = false; }

// Compares without case, so an answer given for "teh" also holds for "Teh". 0 means no answer has
// been recorded.
uint8_t TAutoCorrectManager::DecisionOf(std::string_view from) const {
  for (const auto& [text, decision] : Decisions)
    if (EqualNoCase(text, from)) return decision;
  return 0;
}

// A later answer for the same text replaces the earlier one, which keeps one entry per text.
void TAutoCorrectManager::Decide(const std::string& from, uint8_t decision) {
  for (auto& [text, d] : Decisions)
    if (EqualNoCase(text, from)) {
      d = decision;
      return;
    }
  Decisions.emplace_back(from, decision);
}

TAutoCorrectManager& AutoCorrectManager() { return ManagerSlot().Get(); }

void InstallAutoCorrectManager(TAutoCorrectManager* manager) { ManagerSlot().Install(manager); }

}  // namespace tavelmir
