#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "foundation/text/DateTime.h"

namespace tavelmir {

// Renders the platform's date and time pictures for a language (a Windows
// language identifier) with that language's names of days and months and
// its AM/PM designators, from ICU's locale data:
//   d dd ddd dddd  day, two digits, short and full day name
//   ddddd dddddd   the language's short and long date picture
//   M MM MMM MMMM  month, two digits, short and full month name
//   y yy yyyy      year without century, two digits, four digits
//   h hh H HH      hour on a 12- or 24-hour clock, one or two digits
//   m mm s ss      minutes and seconds
//   t tt           first letter of the AM/PM designator, the whole designator
//   'text'         literal text ('' inside it is one quote)
// Every other character stands for itself.
class TDateTimePictureFormatter {
 public:
  explicit TDateTimePictureFormatter(int32_t language);

  int32_t Language() const { return Lang; }
  const std::string& LocaleName() const { return Locale; }
  std::string Format(const std::string& picture, const TDateTimeValue& value) const;

  // The language's own short and long date pictures in the letters above.
  std::string ShortDatePicture() const { return ShortDate; }
  std::string LongDatePicture() const { return LongDate; }
  std::string DayName(int32_t dayOfWeek, bool abbreviated) const;
  std::string MonthName(int32_t month, bool abbreviated) const;
  std::string AmPm(int32_t hour) const;

 private:
  void Render(const std::string& picture, const TDateTimeValue& value, int depth, std::string& out) const;

  int32_t Lang;
  std::string Locale;
  std::string ShortDays[7], LongDays[7], ShortMonths[12], LongMonths[12];
  std::string Am, Pm;
  std::string ShortDate, LongDate;
};

// The ICU locale name of a Windows language identifier ("en_US" for 1033); an
// unknown identifier falls back to its primary language, then to "en_US".
std::string LocaleNameOfLanguage(int32_t language);
// Converts an ICU date pattern into the picture letters above.
std::string IcuPatternToPicture(const std::string& pattern);

// A day count since 30 December 1899 with the time of day as its fraction;
// values outside years 100..9999 are clamped to them.
TDateTimeValue DateTimeValueOfSerial(double serial);

// The picture with its named parts spelt out for the language, outside
// apostrophes: "ddddd" its short date, "dddddd" its long date, "ttttt" its
// time format, "/" its date separator and ":" its time separator.
std::string ExpandDateTimeFormat(const std::string& picture, int32_t language);

// Renders a picture (an empty one means "ddddd") for the language after
// expanding it. For French a lone "d" on the first day of a month is "1er".
std::string FormatDateTimeForLanguage(const std::string& picture, int32_t language, const TDateTimeValue& value);

}  // namespace tavelmir
