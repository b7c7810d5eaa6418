/*
 * Converts between day-count values, civil date parts, file times and Unix times. DaysFromCivil
 * and CivilFromDays are inverse integer calculations that the other conversions build on, and
 * SplitRounded adds the time of day with its carry into the next day. The local variants take the
 * offset in force at the given moment from the system, so their results depend on the time zone
 * setting, while the rest depend on their arguments alone.
 */
#include "foundation/text/DateTime.h"

#include <cmath>

#include "foundation/Rounding.h"

namespace tavelmir {

namespace {

// The local time of the running system: the offset from universal time at
// that moment, in seconds.
int64_t LocalOffsetAt(std::time_t time, std::tm* parts) {
  std::tm local{};
  localtime_r(&time, &local);
  if (parts) *parts = local;
  // Seconds east of universal time, daylight saving included, so callers add it to get local time.
  return local.tm_gmtoff;
}

constexpr int64_t kSecondsPerDay = 86400;

// Splits a value whose time rounds to whole units of `unitSeconds`; a time
// that rounds up to midnight is the next day's.
TDateTimeValue SplitRounded(double value, int64_t unitSeconds) {
  // Floor, not truncation, keeps the fraction in 0..1 for negative values: -1.25 is day -2 plus
  // 0.75, which is 18:00 on 28 December 1899.
  auto days = static_cast<int64_t>(std::floor(value));
  // unitSeconds must divide 86400 evenly; the callers pass 1 and 60.
  const int64_t unitsPerDay = kSecondsPerDay / unitSeconds;
  int64_t units = RoundHalfAwayToInt64((value - static_cast<double>(days)) * static_cast<double>(unitsPerDay));
  if (units >= unitsPerDay) {
    units -= unitsPerDay;
    ++days;
  }
  const int64_t seconds = units * unitSeconds;
  TDateTimeValue v = CivilFromDays(days);
  v.Hour = static_cast<int32_t>(seconds / 3600);
  v.Minute = static_cast<int32_t>(seconds / 60 % 60);
  v.Second = static_cast<int32_t>(seconds % 60);
  return v;
}

}  // namespace

// Days from 1 March of year 0 in eras of 400 years, then shifted to day 0 =
// 30 December 1899.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  // January and February count as the end of the previous year, so a leap day is the last day of
  // its year and shifts no later month.
  year -= month <= 2;
  // Division truncates toward zero, so negative years are lowered first to get the floor.
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yoe = year - era * 400;
  const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  // For 1 January 1970 the year is 1969, era 4, yoe 369 and doy 306, so doe is 135080; 4 * 146097
  // + 135080 is 719468, which the next line cancels to leave 25569.
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + kUnixEpochDay;
}

TDateTimeValue CivilFromDays(int64_t days) {
  const int64_t z = days - kUnixEpochDay + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes the leap days out of doe so that dividing by 365 cannot overshoot; the 146096 term
  // covers the last day of an era, its extra leap day.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March = 0, so 10 and 11 are January and February, which belong to the next
  // civil year.
  const int64_t mp = (5 * doy + 2) / 153;
  TDateTimeValue v;
  v.Day = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
  v.Month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
  v.Year = static_cast<int32_t>(yoe + era * 400 + (v.Month <= 2 ? 1 : 0));
  // 1899-12-30 was a Saturday.
  v.DayOfWeek = static_cast<int32_t>(((days % 7) + 7 + 6) % 7);
  v.Hour = v.Minute = v.Second = 0;
  return v;
}

bool IsValidCivilDate(int32_t year, int32_t month, int32_t day) {
  static const int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is checked here before it indexes the table below.
  if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day >= 1 && day <= kDaysInMonth[month - 1] + (month == 2 && leap ? 1 : 0);
}

TDateTimeValue SplitDateTime(double value) { return SplitRounded(value, 1); }

TDateTimeValue SplitDateTimeToMinutes(double value) { return SplitRounded(value, 60); }

int64_t FileTimeOf(double value) {
  // Rounds the whole value to seconds before scaling, so no floating-point noise reaches the
  // ticks. 1601 starts at day -109205, so day 25569 gives 116444736000000000; earlier values than
  // 1601 come out negative.
  const int64_t seconds = RoundHalfAwayToInt64(value * static_cast<double>(kSecondsPerDay));
  return (seconds - DaysFromCivil(1601, 1, 1) * kSecondsPerDay) * 10000000;
}

double DateTimeValueOf(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second) {
  return static_cast<double>(DaysFromCivil(year, month, day)) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

double UniversalDateTimeOf(std::time_t time) { return static_cast<double>(time) / 86400.0 + kUnixEpochDay; }

double LocalDateTimeOf(std::time_t time) {
  return (static_cast<double>(time) + static_cast<double>(LocalOffsetAt(time, nullptr))) / 86400.0 + kUnixEpochDay;
}

double LocalNow() { return LocalDateTimeOf(std::time(nullptr)); }

int32_t LocalToday() {
  const std::time_t now = std::time(nullptr);
  const int64_t seconds = static_cast<int64_t>(now) + LocalOffsetAt(now, nullptr);
  // Floor division for times before 1970: -1 second gives (-1 - 86399) / 86400 = -1, hence day
  // 25568, not 25569.
  return static_cast<int32_t>((seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400) + kUnixEpochDay);
}

TDateTimeValue TDateTimeValue::FromTime(std::time_t time) {
  std::tm parts{};
  LocalOffsetAt(time, &parts);
  TDateTimeValue value;
  value.Year = parts.tm_year + 1900;
  value.Month = parts.tm_mon + 1;
  value.Day = parts.tm_mday;
  value.DayOfWeek = parts.tm_wday;
  value.Hour = parts.tm_hour;
  value.Minute = parts.tm_min;
  value.Second = parts.tm_sec;
  return value;
}

TDateTimeValue TDateTimeValue::Now() { return FromTime(std::time(nullptr)); }

// Not a real day number, so it must not be mixed with DaysFromCivil: from 28 February to 1 March
// of one year it steps by 4.
int32_t UpdateDayNumber(int32_t year, int32_t month, int32_t day) { return year * 365 + month * 31 + day; }

}  // namespace tavelmir
