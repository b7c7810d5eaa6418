/*
 * Holds the built-in date and time pictures and each language's choices among them: default and
 * last used formats, plus overrides. A language picks one of three sets, and everything stored
 * refers to pictures by index in that set, so the order of the arrays is part of the settings
 * format. TDateTimeFormatInfo owns the per-language entries, creates them on demand, copies them
 * and moves them to and from the settings store. Each entry is built through one constructor that
 * forces its indexes into range, whether it comes from storage, from a copy or from a first
 * request.
 */
#include "foundation/text/DateTimeFormats.h"

#include <algorithm>
#include <climits>

#include "foundation/settings/SettingsStorage.h"
#include "foundation/text/TextRoutinesLocale.h"

namespace tavelmir {

namespace {

// Indexes are stored in the settings, so reordering or inserting pictures changes what saved
// choices mean. Dates, including those with a time, come first; pure times start at DateCount,
// here index 18.
constexpr const char* kSet0[] = {
    "ddddd", "dddddd", "dd MMMM yyyy", "dd/MM/yy", "yyyy-MM-dd", "dd-MMM-yy", "dd.MM.yyyy", "dd MMM. yy",
    "MMMM yy", "MMM-yy", "dd/MM/yyyy HH:mm", "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm tt",
    "dd/MM/yyyy HH:mm:ss tt", "dddd, dd MMMM yyyy, HH:mm", "dddd, dd MMMM yyyy, hh:mm tt",
    "dddd, dd MMMM yyyy, HH:mm:ss", "dddd, dd MMMM yyyy, hh:mm:ss tt", "HH:mm", "HH:mm:ss", "h:mm tt",
    "h:mm:ss tt",
};

constexpr const char* kSet1[] = {
    "ddddd", "dddddd", "MMMM dd, yyyy", "dd MMMM yyyy", "M/dd/yy", "yyyy-MM-dd", "dd-MMM-yy", "M.dd.yyyy",
    "MMM. dd, yy", "MMMM yy", "M/dd/yyyy HH:mm", "M/dd/yyyy HH:mm:ss", "M/dd/yyyy HH:mm tt",
    "M/dd/yyyy HH:mm:ss tt", "dddd, MMMM dd, yyyy, HH:mm", "dddd, MMMM dd, yyyy, hh:mm tt",
    "dddd, MMMM dd, yyyy, HH:mm:ss", "dddd, MMMM dd, yyyy, hh:mm:ss tt", "HH:mm", "HH:mm:ss", "h:mm tt",
    "h:mm:ss tt",
};

constexpr const char* kSet2[] = {
    "ddddd", "dddddd", "dd/MM/yy", "'le' dd/MM/yy", "dd/MM/yyyy", "'le' dd/MM/yyyy", "dd.MM.yyyy", "dd.MM.yy",
    "yy-MM-dd", "dddd d MMMM yyyy", "dddd, d MMMM yyyy", "dddd, 'le' d MMMM yyyy", "'le' dddd d MMMM yyyy",
    "d MMMM, yyyy", "dd-MMM-yyyy", "dd-MMM-yy", "MMMM yyyy", "dd/MM/yyyy HH:mm:ss",
    "dddd, d MMMM yyyy HH:mm:ss", "dddd, d MMMM yyyy HH:mm", "dddd, hh:mm", "d MMMM yyyy, hh:mm",
    "dd-MMM-yy, hh:mm", "dddd, dd-MMM-yy hh:mm", "dd-MMM-yy, HH:mm", "dd-MMM-yy, HH:mm:ss",
    "dddd d MMMM yyyy, hh:mm", "dddd d MMMM yyyy, hh:mm:ss", "HH:mm", "HH:mm:ss", "hh 'h' mm",
};

// Pictures is a bare pointer without a length, so a count in kSets that exceeded its array would
// be read past the end. Change these numbers together with the rows below.
static_assert(std::size(kSet0) == 22 && std::size(kSet1) == 22 && std::size(kSet2) == 31);

// The row order must match the numbers DateTimeFormatSetIndex returns. The fields are Count,
// DateCount, DefaultDate and DefaultTime; both default times, 18 and 28, point at "HH:mm".
const TDateTimeFormatSet kSets[3] = {
    {22, 18, 0, 18, kSet0},
    {22, 18, 0, 18, kSet1},
    {31, 28, 0, 28, kSet2},
};

// Empty lines are kept because a line's position is its format index: "\r\n\r\nyyyy" yields two
// empty entries and then "yyyy" for index 2. A final line break adds no entry; the caller's resize
// fills the tail.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    // CR LF counts as one break; without this skip each pair would add an empty line and shift the
    // later overrides.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    // Continues after the inserted text, so a replacement that contained the searched text could
    // not be matched again.
    at += to.size();
  }
  return text;
}

}  // namespace

// All French variants share set 2, but only 1033 itself gets set 1: British English, 2057, uses
// set 0.
int32_t DateTimeFormatSetIndex(int32_t language) {
  if (PrimaryLanguageOf(language) == kLangFrench) return 2;
  return language == 1033 ? 1 : 0;
}

const TDateTimeFormatSet& DateTimeFormatSetOf(int32_t language) { return kSets[DateTimeFormatSetIndex(language)]; }

TLangDateTimeFormatInfo::TLangDateTimeFormatInfo(int32_t lang, const std::string& overridesText,
                                                 int32_t lastDateFmt, int32_t defTimeFmt, int32_t defDateFmt,
                                                 int32_t defaultLanguage)
    : Lang(lang), DefaultLanguage(defaultLanguage) {
  const TDateTimeFormatSet& set = Set();
  Overrides = SplitLines(overridesText);
  // Pads short lists with empty entries and cuts long ones, which lets PictureOf index Overrides
  // after checking only against the set's count.
  Overrides.resize(static_cast<size_t>(set.Count));
  DefDateFmt = defDateFmt >= 0 && defDateFmt < set.DateCount ? defDateFmt : set.DefaultDate;
  DefTimeFmt = defTimeFmt >= set.DateCount && defTimeFmt < set.Count ? defTimeFmt : set.DefaultTime;
  // Unlike the two defaults, the last used format may be a date or a time, so it is checked
  // against the whole set. It falls back to DefDateFmt, which must therefore be settled first.
  LastDateFmt = lastDateFmt >= 0 && lastDateFmt < set.Count ? lastDateFmt : DefDateFmt;
  // Indexes 0 and 1 are not offered for other languages, so a default of 0 becomes 2 here.
  if (!IsDefaultLanguage()) {
    DefDateFmt = std::max(DefDateFmt, 2);
    LastDateFmt = std::max(LastDateFmt, 2);
  }
}

std::string TLangDateTimeFormatInfo::PictureOf(int32_t index) const {
  const TDateTimeFormatSet& set = Set();
  if (index < 0 || index >= set.Count) return {};
  // Relies on Overrides keeping the set's length; code that edits this public vector must not
  // shorten it.
  const std::string& custom = Overrides[static_cast<size_t>(index)];
  return custom.empty() ? set.Pictures[index] : custom;
}

std::vector<TDateTimeFormatEntry> TLangDateTimeFormatInfo::BuildFormatList(int32_t kinds,
                                                                          TRemoveDuplicates removeDuplicates,
                                                                          const TDateTimeValue& now) const {
  const TDateTimeFormatSet& set = Set();
  std::vector<TDateTimeFormatEntry> list;
  // Entries keep their index in the set even when earlier ones are skipped, so a position in the
  // returned list is not a format index.
  for (int32_t i = IsDefaultLanguage() ? 0 : 2; i < set.Count; ++i) {
    const bool isDate = i < set.DateCount;
    if ((isDate && (kinds & dtkDates)) || (!isDate && (kinds & dtkTimes))) list.push_back({PictureOf(i), i});
  }
  if (removeDuplicates == TRemoveDuplicates::Yes && list.size() > 1) {
    const TDateTimePictureFormatter formatter(Lang);
    std::vector<std::string> shown;
    std::vector<TDateTimeFormatEntry> kept;
    for (const TDateTimeFormatEntry& entry : list) {
      // Compares rendered text, not pictures, so the result depends on `now`. In the French set at
      // 10:30, "dd-MMM-yy, hh:mm" (22) and "dd-MMM-yy, HH:mm" (24) look alike and 24 is dropped;
      // at 15:30 both stay.
      std::string text = formatter.Format(entry.Picture, now);
      if (std::find(shown.begin(), shown.end(), text) != shown.end()) continue;
      shown.push_back(std::move(text));
      kept.push_back(entry);
    }
    list = std::move(kept);
  }
  return list;
}

std::string TLangDateTimeFormatInfo::OverridesText() const {
  // Without this test, a set with no overrides would yield a string of bare line breaks instead of
  // an empty one.
  if (std::all_of(Overrides.begin(), Overrides.end(), [](const std::string& s) { return s.empty(); })) return {};
  std::string text;
  for (size_t i = 0; i < Overrides.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += Overrides[i];
  }
  return text;
}

TDateTimeFormatInfo::TDateTimeFormatInfo(int32_t defaultLanguage) : DefaultLang(defaultLanguage) {}

// DefaultLang is set before Assign runs, because Assign builds the new entries against this
// object's default language, not the other's.
TDateTimeFormatInfo::TDateTimeFormatInfo(const TDateTimeFormatInfo& other) : DefaultLang(other.DefaultLang) {
  Assign(other);
}

TDateTimeFormatInfo& TDateTimeFormatInfo::operator=(const TDateTimeFormatInfo& other) {
  if (this != &other) {
    DefaultLang = other.DefaultLang;
    Assign(other);
  }
  return *this;
}

// Searches from the back, so the later of two entries for one language wins. The reference stays
// good while further entries are appended, since each lives in its own allocation, but Load and
// Assign destroy it. A new entry has Stored false, and Save skips it until that is set.
TLangDateTimeFormatInfo& TDateTimeFormatInfo::GetLanguageInfo(int32_t lang) {
  for (auto it = Languages.rbegin(); it != Languages.rend(); ++it)
    if ((*it)->Lang == lang) return **it;
  Languages.push_back(std::make_unique<TLangDateTimeFormatInfo>(lang, std::string(), -1, -1, -1, DefaultLang));
  return *Languages.back();
}

void TDateTimeFormatInfo::Assign(const TDateTimeFormatInfo& other) {
  std::vector<std::unique_ptr<TLangDateTimeFormatInfo>> copies;
  for (const auto& entry : other.Languages) {
    // Going through the constructor checks the indexes again: if this object has another default
    // language, a copied 0 or 1 may be raised to 2.
    auto copy = std::make_unique<TLangDateTimeFormatInfo>(entry->Lang, entry->OverridesText(), entry->LastDateFmt,
                                                          entry->DefTimeFmt, entry->DefDateFmt, DefaultLang);
    copy->Stored = entry->Stored;
    copies.push_back(std::move(copy));
  }
  // Replaced only once all copies exist, so assigning an object to itself works and a failed
  // allocation leaves the old entries in place.
  Languages = std::move(copies);
  LastUsedDateTimeCaseFormat = other.LastUsedDateTimeCaseFormat;
  UpdDtTm = other.UpdDtTm;
}

void TDateTimeFormatInfo::Load(TSettingsStorage& storage) {
  Languages.clear();
  storage.OpenSection("DateTime");
  LastUsedDateTimeCaseFormat = static_cast<uint8_t>(storage.ReadInteger("LastUsedDateTimeCaseFormat", 0, 4, 0));
  UpdDtTm = storage.ReadBool("UpdDtTm", false);
  const int32_t count = storage.ReadInteger("Count", 0, 65535, 0);
  // Reads from the highest section down, which puts section 0 at the back, where GetLanguageInfo
  // looks first.
  for (int32_t n = count - 1; n >= 0; --n) {
    storage.OpenSection("DateTime\\" + std::to_string(n));
    // An absent index reads as -1 (its default) from the registry, but the
    // ini store clamps the default into 0..MaxInt: there it reads as 0, which
    // the entry then raises to 2 for a language other than the default one.
    // Stored settings rely on both, so the two stores keep their difference.
    const int32_t defDate = storage.ReadInteger("DefDateFmt", 0, INT32_MAX, -1);
    // -1 and 0 both lie below DateCount, so an absent time format ends as the set's DefaultTime
    // with either store.
    const int32_t defTime = storage.ReadInteger("DefTimeFmt", 0, INT32_MAX, -1);
    const int32_t lastDate = storage.ReadInteger("LastDateFmt", 0, INT32_MAX, -1);
    // Line breaks are kept as "||" in the store so that the overrides fit in one value; Save makes
    // the opposite change.
    const std::string overrides = Replace(storage.ReadString("Overrides", std::string()), "||", "\r\n");
    const int32_t lang = storage.ReadInteger("Lang", 0, INT32_MAX, 0);
    auto entry = std::make_unique<TLangDateTimeFormatInfo>(lang, overrides, lastDate, defTime, defDate, DefaultLang);
    entry->Stored = true;
    Languages.push_back(std::move(entry));
  }
}

void TDateTimeFormatInfo::Save(TSettingsStorage& storage) const {
  storage.OpenSection("DateTime");
  storage.WriteInteger("LastUsedDateTimeCaseFormat", LastUsedDateTimeCaseFormat);
  storage.WriteBool("UpdDtTm", UpdDtTm);
  // Counts just the entries the loop below writes; n advances for those alone, so the sections run
  // from 0 to Count - 1 without gaps, as Load expects.
  const auto stored = std::count_if(Languages.begin(), Languages.end(), [](const auto& e) { return e->Stored; });
  storage.WriteInteger("Count", static_cast<int32_t>(stored));
  int32_t n = 0;
  for (const auto& entry : Languages) {
    if (!entry->Stored) continue;
    storage.OpenSection("DateTime\\" + std::to_string(n++));
    storage.WriteInteger("Lang", entry->Lang);
    storage.WriteInteger("DefDateFmt", entry->DefDateFmt);
    storage.WriteInteger("DefTimeFmt", entry->DefTimeFmt);
    storage.WriteInteger("LastDateFmt", entry->LastDateFmt);
    storage.WriteString("Overrides", Replace(entry->OverridesText(), "\r\n", "||"));
  }
}

}  // namespace tavelmir
