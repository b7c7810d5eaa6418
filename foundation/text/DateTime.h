#pragma once

#include <cstdint>
#include <ctime>

namespace tavelmir {

// Date-times as documents keep them: days since 30 December 1899, the time
// of day as the fraction (1 January 1970 is day 25569), in the proleptic
// Gregorian calendar. Every conversion of the program goes through here.

inline constexpr int64_t kUnixEpochDay = 25569;

// A moment split into its civil parts.
struct TDateTimeValue {
  int32_t Year = 2000;
  int32_t Month = 1;      // 1..12
  int32_t Day = 1;        // 1..31
  int32_t DayOfWeek = 6;  // 0 Sunday .. 6 Saturday
  int32_t Hour = 0;       // 0..23
  int32_t Minute = 0;
  int32_t Second = 0;

  // In local time.
  static TDateTimeValue FromTime(std::time_t time);
  static TDateTimeValue Now();
};

// The day number of a civil date; no check of the parts (a day 0 or 32 runs
// into the next month as the arithmetic gives).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day);
// The civil date of a day number; the time fields are 0.
TDateTimeValue CivilFromDays(int64_t days);
bool IsValidCivilDate(int32_t year, int32_t month, int32_t day);

// A date-time value split into its parts, the time rounded to whole seconds
// (so 23:59:59.6 is the next day at midnight).
TDateTimeValue SplitDateTime(double value);
// The same with the time rounded to whole minutes (Second is 0), as the
// Word date-time records keep it.
TDateTimeValue SplitDateTimeToMinutes(double value);
// The date-time value of civil parts (not checked).
double DateTimeValueOf(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second);

// A date-time value as a file time: 100-nanosecond ticks since 1 January
// 1601, the time rounded to whole seconds.
int64_t FileTimeOf(double value);

// Seconds since the epoch as a date-time value: in universal time, or in the
// local time of the running system.
double UniversalDateTimeOf(std::time_t time);
double LocalDateTimeOf(std::time_t time);
// Now, in local time.
double LocalNow();
// Today's day number, in local time.
int32_t LocalToday();

// The coarse day count the monthly update reminder compares:
// year × 365 + month × 31 + day.
int32_t UpdateDayNumber(int32_t year, int32_t month, int32_t day);

}  // namespace tavelmir
