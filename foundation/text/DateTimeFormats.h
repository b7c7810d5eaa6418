#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/text/DateTimeFormatsPicture.h"

namespace tavelmir {

class TSettingsStorage;

// A built-in set of date and time pictures: the first DateCount are dates,
// the rest times.
struct TDateTimeFormatSet {
  int32_t Count;
  int32_t DateCount;
  int32_t DefaultDate;
  int32_t DefaultTime;
  const char* const* Pictures;
};

// 2 for French (primary language 12), 1 for US English, 0 for the rest.
int32_t DateTimeFormatSetIndex(int32_t language);
const TDateTimeFormatSet& DateTimeFormatSetOf(int32_t language);

struct TDateTimeFormatEntry {
  std::string Picture;
  int32_t Index;
  bool operator==(const TDateTimeFormatEntry&) const = default;
};

enum TDateTimeKinds : int32_t { dtkDates = 1, dtkTimes = 2, dtkBoth = 3 };
enum class TRemoveDuplicates { No, Yes };

// One language's choices. Formats 0 and 1 (the locale's own short and long
// date) are offered only for the program's default language.
class TLangDateTimeFormatInfo {
 public:
  int32_t Lang;
  int32_t DefDateFmt;
  int32_t DefTimeFmt;
  int32_t LastDateFmt;
  // Exactly the set's count of entries; a non-empty one replaces the built-in picture.
  std::vector<std::string> Overrides;
  // Saved with the options: read from the settings or copied by Assign.
  bool Stored = false;

  // -1 (or any index out of its range) asks for the default. Lines of
  // overridesText are separated by CR LF, LF or CR.
  TLangDateTimeFormatInfo(int32_t lang, const std::string& overridesText, int32_t lastDateFmt,
                          int32_t defTimeFmt, int32_t defDateFmt, int32_t defaultLanguage);

  const TDateTimeFormatSet& Set() const { return DateTimeFormatSetOf(Lang); }
  bool IsDefaultLanguage() const { return Lang == DefaultLanguage; }
  // The override, or the built-in picture.
  std::string PictureOf(int32_t index) const;
  // Kinds: dtkDates and/or dtkTimes. With duplicate removal, entries that
  // render like an earlier one at `now` are dropped.
  std::vector<TDateTimeFormatEntry> BuildFormatList(int32_t kinds, TRemoveDuplicates removeDuplicates,
                                                    const TDateTimeValue& now = TDateTimeValue::Now()) const;
  // The overrides as lines joined by CR LF; empty when no entry is overridden.
  std::string OverridesText() const;

 private:
  int32_t DefaultLanguage;
};

// The per-language choices inside the options.
class TDateTimeFormatInfo {
 public:
  std::vector<std::unique_ptr<TLangDateTimeFormatInfo>> Languages;
  uint8_t LastUsedDateTimeCaseFormat = 0;  // 0..4
  bool UpdDtTm = false;

  explicit TDateTimeFormatInfo(int32_t defaultLanguage);
  TDateTimeFormatInfo(const TDateTimeFormatInfo& other);
  TDateTimeFormatInfo& operator=(const TDateTimeFormatInfo& other);

  int32_t DefaultLanguage() const { return DefaultLang; }
  // The language's entry, appended (not stored) when it is missing.
  TLangDateTimeFormatInfo& GetLanguageInfo(int32_t lang);
  void Assign(const TDateTimeFormatInfo& other);

  // The "DateTime" section and its numbered subsections.
  void Load(TSettingsStorage& storage);
  void Save(TSettingsStorage& storage) const;

 private:
  int32_t DefaultLang;
};

}  // namespace tavelmir
