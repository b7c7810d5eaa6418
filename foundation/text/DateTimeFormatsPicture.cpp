/*
 * Renders date-times from pictures such as "dd MMMM yyyy", using ICU for a language's names and
 * its own date and time patterns. A Windows language identifier is first mapped to an ICU locale
 * name, and ICU patterns are translated into picture syntax so that one renderer serves both.
 * FormatDateTimeForLanguage runs the full path: it expands locale-dependent parts into a plain
 * picture, applies the French first-of-month rule, then renders. Calling
 * TDateTimePictureFormatter::Format directly skips the locale's separators and that French rule.
 * Quoted text passes through each stage untouched, and only the last one removes the quotes.
 */
#include "foundation/text/DateTimeFormatsPicture.h"

#include <unicode/datefmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace tavelmir {

namespace {

struct TLanguageLocale {
  int32_t Language;
  const char* Locale;
};

// The first row of a primary language is its fallback.
constexpr TLanguageLocale kLanguageLocales[] = {
    {1033, "en_US"}, {2057, "en_GB"}, {3081, "en_AU"}, {4105, "en_CA"}, {5129, "en_NZ"}, {6153, "en_IE"},
    {7177, "en_ZA"}, {1036, "fr_FR"}, {2060, "fr_BE"}, {3084, "fr_CA"}, {4108, "fr_CH"}, {5132, "fr_LU"},
    {1031, "de_DE"}, {2055, "de_CH"}, {3079, "de_AT"}, {4103, "de_LU"}, {3082, "es_ES"}, {1034, "es_ES"},
    {2058, "es_MX"}, {11274, "es_AR"}, {1040, "it_IT"}, {2064, "it_CH"}, {1043, "nl_NL"}, {2067, "nl_BE"},
    {2070, "pt_PT"}, {1046, "pt_BR"}, {1049, "ru_RU"}, {1045, "pl_PL"}, {1029, "cs_CZ"}, {1051, "sk_SK"},
    {1038, "hu_HU"}, {1053, "sv_SE"}, {1030, "da_DK"}, {1044, "nb_NO"}, {2068, "nn_NO"}, {1035, "fi_FI"},
    {1032, "el_GR"}, {1055, "tr_TR"}, {1058, "uk_UA"}, {1059, "be_BY"}, {1050, "hr_HR"}, {1060, "sl_SI"},
    {1048, "ro_RO"}, {1026, "bg_BG"}, {1061, "et_EE"}, {1062, "lv_LV"}, {1063, "lt_LT"}, {1037, "he_IL"},
    {1025, "ar_SA"}, {1041, "ja_JP"}, {1042, "ko_KR"}, {2052, "zh_CN"}, {1028, "zh_TW"}, {1054, "th_TH"},
    {1066, "vi_VN"}, {1057, "id_ID"}, {1027, "ca_ES"}, {1069, "eu_ES"}, {1110, "gl_ES"}, {1039, "is_IS"},
    {1071, "mk_MK"}, {2074, "sr_Latn_RS"}, {1052, "sq_AL"}, {1065, "fa_IR"}, {1081, "hi_IN"}, {1086, "ms_MY"},
    {1089, "sw_KE"}, {1106, "cy_GB"}, {2108, "ga_IE"}, {1082, "mt_MT"}, {1078, "af_ZA"}, {1047, "rm_CH"},
};

std::string ToUtf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

std::string Pad2(int32_t value) {
  // "%02d" sets a minimum width, so larger numbers are not cut; 16 bytes hold any int32_t with its
  // sign.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

std::string IcuDatePattern(const icu::Locale& locale, icu::DateFormat::EStyle style) {
  std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(style, locale));
  auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
  // The cast also yields null when ICU returned no format, so both failures end as an empty
  // pattern, for which the callers have a fallback.
  if (!simple) return {};
  icu::UnicodeString pattern;
  simple->toPattern(pattern);
  return ToUtf8(pattern);
}

std::string IcuTimePattern(const icu::Locale& locale) {
  std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, locale));
  auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
  if (!simple) return {};
  icu::UnicodeString pattern;
  simple->toPattern(pattern);
  return ToUtf8(pattern);
}

// The first character of a picture that is neither a letter nor quoted.
std::string SeparatorOf(const std::string& picture, const char* fallback) {
  bool quoted = false;
  for (char c : picture) {
    // A doubled quote toggles twice and so changes nothing. Spaces and commas are passed over as
    // well: "d. M. yyyy" gives "." and "EEE, d/M" gives "/".
    if (c == '\'') quoted = !quoted;
    else if (!quoted && !std::isalpha(static_cast<unsigned char>(c)) && c != ' ' && c != ',')
      return std::string(1, c);
  }
  return fallback;
}

// strchr also finds the terminating zero of its string, so '\0' has to be excluded separately.
bool IsPictureLetter(char c) { return std::strchr("dMyhHmst", c) != nullptr && c != '\0'; }

// The first UTF-8 character of a text.
std::string FirstCharacter(const std::string& text) {
  if (text.empty()) return {};
  // Bytes of the form 10xxxxxx continue a UTF-8 character; taking them along keeps a multi-byte
  // first letter whole.
  size_t length = 1;
  while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) ++length;
  return text.substr(0, length);
}

}  // namespace

std::string LocaleNameOfLanguage(int32_t language) {
  for (const TLanguageLocale& row : kLanguageLocales)
    if (row.Language == language) return row.Locale;
  // Drops the sublanguage bits: 8201 has no row of its own, but 8201 & 0x3FF is 9, and the first
  // row with that primary language is 1033, so it gets "en_US".
  const int32_t primary = language & 0x3FF;
  for (const TLanguageLocale& row : kLanguageLocales)
    if ((row.Language & 0x3FF) == primary) return row.Locale;
  return "en_US";
}

// Walks the pattern as literals, runs of one repeated letter and other characters. "EEEE, d 'de'
// MMMM y" becomes "dddd, d 'de' MMMM yyyy": the literal stays quoted because d is a picture
// letter, and the single y widens to a full year.
std::string IcuPatternToPicture(const std::string& pattern) {
  std::string out;
  // Literal text is quoted only when it holds picture letters or quotes.
  auto addLiteral = [&](const std::string& text) {
    const bool plain = std::none_of(text.begin(), text.end(), [](char c) { return IsPictureLetter(c) || c == '\''; });
    if (plain) {
      out += text;
      return;
    }
    out += '\'';
    // Quotes are doubled inside the literal, so a lone apostrophe is written as four quotes, which
    // Render reads back as one.
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    out += '\'';
  };
  size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == '\'') {
      std::string literal;
      // Outside a literal, two quotes in an ICU pattern stand for one apostrophe; inside one, the
      // loop below treats them the same way.
      if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
        literal = "'";
        i += 2;
      } else {
        ++i;
        while (i < pattern.size()) {
          if (pattern[i] == '\'') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
              literal += '\'';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          literal += pattern[i++];
        }
      }
      addLiteral(literal);
      continue;
    }
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter) {
      out += c;
      ++i;
      continue;
    }
    size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    i += run;
    switch (c) {
      case 'd': out += run >= 2 ? "dd" : "d"; break;
      case 'E': case 'c': case 'e': out += run >= 4 ? "dddd" : "ddd"; break;
      // Capped at four because pictures have no longer month form, whereas ICU uses five for
      // narrow names.
      case 'M': case 'L': out += std::string(std::min<size_t>(run, 4), 'M'); break;
      // Only a run of exactly two means a two-digit year; a single y in ICU is the full year.
      case 'y': case 'Y': case 'u': out += run == 2 ? "yy" : "yyyy"; break;
      case 'h': case 'K': out += run >= 2 ? "hh" : "h"; break;
      case 'H': case 'k': out += run >= 2 ? "HH" : "H"; break;
      case 'm': out += run >= 2 ? "mm" : "m"; break;
      case 's': out += run >= 2 ? "ss" : "s"; break;
      case 'a': out += "tt"; break;
      default: break;  // eras, zones and the like are not shown
    }
  }
  return out;
}

// Loads all names and both date pictures up front, so rendering needs no further ICU calls. If the
// symbols cannot be loaded, the name tables are not filled, but the date pictures still get a
// value.
TDateTimePictureFormatter::TDateTimePictureFormatter(int32_t language)
    : Lang(language), Locale(LocaleNameOfLanguage(language)) {
  const icu::Locale locale(Locale.c_str());
  UErrorCode status = U_ZERO_ERROR;
  icu::DateFormatSymbols symbols(locale, status);
  if (U_SUCCESS(status)) {
    int32_t count = 0;
    const icu::UnicodeString* names =
        symbols.getWeekdays(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::WIDE);
    // ICU numbers weekdays from 1 for Sunday and leaves element 0 unused, so the shift by one
    // matches DayOfWeek, 0 for Sunday. Months start at 0 and need no shift.
    for (int32_t i = 1; i < count && i <= 7; ++i) LongDays[i - 1] = ToUtf8(names[i]);
    names = symbols.getWeekdays(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::ABBREVIATED);
    for (int32_t i = 1; i < count && i <= 7; ++i) ShortDays[i - 1] = ToUtf8(names[i]);
    names = symbols.getMonths(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::WIDE);
    // Some calendars have a thirteenth month, so the bound of 12 protects the array.
    for (int32_t i = 0; i < count && i < 12; ++i) LongMonths[i] = ToUtf8(names[i]);
    names = symbols.getMonths(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::ABBREVIATED);
    for (int32_t i = 0; i < count && i < 12; ++i) ShortMonths[i] = ToUtf8(names[i]);
    names = symbols.getAmPmStrings(count);
    if (count >= 2) {
      Am = ToUtf8(names[0]);
      Pm = ToUtf8(names[1]);
    }
  }
  ShortDate = IcuPatternToPicture(IcuDatePattern(locale, icu::DateFormat::kShort));
  LongDate = IcuPatternToPicture(IcuDatePattern(locale, icu::DateFormat::kFull));
  // An empty picture would make "ddddd" render as nothing, so a fixed one stands in.
  if (ShortDate.empty()) ShortDate = "dd/MM/yyyy";
  if (LongDate.empty()) LongDate = "dddd, d MMMM yyyy";
}

std::string TDateTimePictureFormatter::DayName(int32_t dayOfWeek, bool abbreviated) const {
  if (dayOfWeek < 0 || dayOfWeek > 6) return {};
  return abbreviated ? ShortDays[dayOfWeek] : LongDays[dayOfWeek];
}

std::string TDateTimePictureFormatter::MonthName(int32_t month, bool abbreviated) const {
  if (month < 1 || month > 12) return {};
  return abbreviated ? ShortMonths[month - 1] : LongMonths[month - 1];
}

// Midnight, hour 0, counts as morning and noon, hour 12, as afternoon.
std::string TDateTimePictureFormatter::AmPm(int32_t hour) const { return hour < 12 ? Am : Pm; }

std::string TDateTimePictureFormatter::Format(const std::string& picture, const TDateTimeValue& value) const {
  std::string out;
  Render(picture, value, 0, out);
  return out;
}

// Appends to `out` and handles one quoted literal, one plain character or one run of a picture
// letter per step. `depth` is 0 for the caller's picture and 1 inside a locale date, where runs of
// five or more d's add nothing; this keeps a locale picture from expanding itself without end.
void TDateTimePictureFormatter::Render(const std::string& picture, const TDateTimeValue& value, int depth,
                                       std::string& out) const {
  size_t i = 0;
  while (i < picture.size()) {
    const char c = picture[i];
    if (c == '\'') {
      ++i;
      while (i < picture.size()) {
        // A doubled quote is an apostrophe within the literal, a single one ends it. A literal
        // that is never closed runs to the end of the picture.
        if (picture[i] == '\'') {
          if (i + 1 < picture.size() && picture[i + 1] == '\'') {
            out += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        out += picture[i++];
      }
      continue;
    }
    if (!IsPictureLetter(c)) {
      out += c;
      ++i;
      continue;
    }
    size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    i += run;
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int32_t hour12 = value.Hour % 12 == 0 ? 12 : value.Hour % 12;
    switch (c) {
      case 'd':
        if (run == 1) out += std::to_string(value.Day);
        else if (run == 2) out += Pad2(value.Day);
        else if (run == 3) out += DayName(value.DayOfWeek, true);
        else if (run == 4) out += DayName(value.DayOfWeek, false);
        else if (depth == 0) Render(run == 5 ? ShortDate : LongDate, value, depth + 1, out);
        break;
      case 'M':
        if (run == 1) out += std::to_string(value.Month);
        else if (run == 2) out += Pad2(value.Month);
        else if (run == 3) out += MonthName(value.Month, true);
        else out += MonthName(value.Month, false);
        break;
      case 'y':
        // For 2005, "y" gives 5, "yy" gives 05 and three or more give 2005.
        if (run == 1) out += std::to_string(value.Year % 100);
        else if (run == 2) out += Pad2(value.Year % 100);
        else out += std::to_string(value.Year);
        break;
      case 'h': out += run == 1 ? std::to_string(hour12) : Pad2(hour12); break;
      case 'H': out += run == 1 ? std::to_string(value.Hour) : Pad2(value.Hour); break;
      case 'm': out += run == 1 ? std::to_string(value.Minute) : Pad2(value.Minute); break;
      case 's': out += run == 1 ? std::to_string(value.Second) : Pad2(value.Second); break;
      case 't': out += run == 1 ? FirstCharacter(AmPm(value.Hour)) : AmPm(value.Hour); break;
      default: break;
    }
  }
}

namespace {

// Copies a quoted literal starting at i (to the closing quote, or the end)
// and moves i past it; false when no literal starts there.
bool CopyQuoted(const std::string& picture, size_t& i, std::string& out) {
  if (picture[i] != '\'') return false;
  // Stops at the first quote even if it is doubled. The rest is then copied by the next call as a
  // literal of its own: 'it''s' passes as 'it' and 's', and the joined result is unchanged.
  const size_t close = picture.find('\'', i + 1);
  const size_t end = close == std::string::npos ? picture.size() : close + 1;
  out.append(picture, i, end - i);
  i = end;
  return true;
}

}  // namespace

// Accepts any double. NaN becomes 0, since clamp would let it through to an integer conversion
// with no defined result. The upper limit stops short of midnight, at 23:59:58 after rounding, so
// the carry in SplitDateTime cannot reach the year 10000.
TDateTimeValue DateTimeValueOfSerial(double serial) {
  // Days 100-01-01 .. 9999-12-31 in this count.
  serial = std::isnan(serial) ? 0 : std::clamp(serial, -657434.0, 2958465.99998);
  return SplitDateTime(serial);
}

// Turns the parts that depend on the locale into an ordinary picture. With a short date of
// "dd.MM.yy", the picture "dd/MM/yyyy" becomes "dd.MM.yyyy". Inserted locale pictures are not
// scanned again, so their own separators stay as ICU gave them.
std::string ExpandDateTimeFormat(const std::string& picture, int32_t language) {
  const TDateTimePictureFormatter formatter(language);
  const std::string timePicture = IcuPatternToPicture(IcuTimePattern(icu::Locale(formatter.LocaleName().c_str())));
  const std::string dateSeparator = SeparatorOf(formatter.ShortDatePicture(), "/");
  const std::string timeSeparator = SeparatorOf(timePicture, ":");
  std::string out;
  size_t i = 0;
  while (i < picture.size()) {
    const char c = picture[i];
    // Must precede the run scan, or a slash or a run of d's inside quoted text would be replaced.
    if (CopyQuoted(picture, i, out)) continue;
    size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    // Just the exact lengths are expanded here; other runs of d, such as "dddd", are copied for
    // Render to interpret.
    if (c == 'd' && run == 5) out += formatter.ShortDatePicture();
    else if (c == 'd' && run == 6) out += formatter.LongDatePicture();
    else if (c == 't' && run == 5) out += timePicture.empty() ? "HH:mm:ss" : timePicture;
    else if (c == '/' || c == ':')
      for (size_t k = 0; k < run; ++k) out += c == '/' ? dateSeparator : timeSeparator;
    else out.append(run, c);
    i += run;
  }
  return out;
}

std::string FormatDateTimeForLanguage(const std::string& pictureIn, int32_t language, const TDateTimeValue& value) {
  // Expanding before the French rule lets it also reach a lone d that comes from the locale's own
  // date picture. An empty picture stands for the short date.
  std::string picture = ExpandDateTimeFormat(pictureIn.empty() ? std::string("ddddd") : pictureIn, language);
  if ((language & 0x3FF) == 12 && value.Day == 1) {
    // French writes the first of a month "1er" where the day stands alone.
    std::string out;
    size_t i = 0;
    while (i < picture.size()) {
      if (CopyQuoted(picture, i, out)) continue;
      size_t run = 1;
      while (i + run < picture.size() && picture[i + run] == picture[i]) ++run;
      // Only a single d is replaced: "dd" still gives 01 and "dddd" the weekday name, so "dddd d
      // MMMM" becomes "dddd '1er' MMMM".
      if (picture[i] == 'd' && run == 1) out += "'1er'";
      else out.append(picture, i, run);
      i += run;
    }
    picture = out;
  }
  return TDateTimePictureFormatter(language).Format(picture, value);
}

}  // namespace tavelmir
