#include "foundation/text/DateTime.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace tavelmir {
namespace {

// The worked values the readers, the writer and the statistics rely on.
TEST(DateTime, CivilDatesAndDayNumbers) {
  const struct {
    int32_t year, month, day;
    int64_t days;
    int32_t dayOfWeek;
  } cases[] = {
      {1899, 12, 30, 0, 6},         // day 0, a Saturday
      {1899, 12, 29, -1, 5},
      {1900, 3, 1, 61, 4},          // 1900 is no leap year
      {1900, 12, 30, 365, 0},       // Word DTTM's first year
      {1970, 1, 1, 25569, 4},       // the Unix epoch
      {2000, 1, 1, 36526, 6},
      {2000, 2, 29, 36585, 2},
      {2023, 3, 15, 45000, 3},      // the RTF writer's \creatim case
      {1, 1, 1, -693593, 1},
      {9999, 12, 31, 2958465, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DaysFromCivil(c.year, c.month, c.day), c.days) << c.year << "-" << c.month << "-" << c.day;
    const TDateTimeValue v = CivilFromDays(c.days);
    EXPECT_EQ(v.Year, c.year) << c.days;
    EXPECT_EQ(v.Month, c.month) << c.days;
    EXPECT_EQ(v.Day, c.day) << c.days;
    EXPECT_EQ(v.DayOfWeek, c.dayOfWeek) << c.days;
  }
}

TEST(DateTime, ValidDates) {
  EXPECT_TRUE(IsValidCivilDate(2024, 2, 29));
  EXPECT_FALSE(IsValidCivilDate(2023, 2, 29));
  EXPECT_FALSE(IsValidCivilDate(1900, 2, 29));
  EXPECT_TRUE(IsValidCivilDate(2000, 2, 29));
  EXPECT_FALSE(IsValidCivilDate(2024, 4, 31));
  EXPECT_FALSE(IsValidCivilDate(2024, 13, 1));
  EXPECT_FALSE(IsValidCivilDate(0, 1, 1));
  EXPECT_FALSE(IsValidCivilDate(10000, 1, 1));
}

// \creatim\yr2001\mo2\dy3\hr4\min5 read and written back gives the same parts;
// 45000.5 is 2023-03-15 12:00:00 in the statistics and the writer.
TEST(DateTime, SplitAndJoinRoundTrip) {
  for (const TDateTimeValue& parts : {TDateTimeValue{2001, 2, 3, 6, 4, 5, 0}, TDateTimeValue{2023, 3, 15, 3, 12, 0, 0},
                                      TDateTimeValue{1899, 12, 30, 6, 23, 59, 59}}) {
    const double value = DateTimeValueOf(parts.Year, parts.Month, parts.Day, parts.Hour, parts.Minute, parts.Second);
    const TDateTimeValue back = SplitDateTime(value);
    EXPECT_EQ(back.Year, parts.Year);
    EXPECT_EQ(back.Month, parts.Month);
    EXPECT_EQ(back.Day, parts.Day);
    EXPECT_EQ(back.DayOfWeek, parts.DayOfWeek);
    EXPECT_EQ(back.Hour, parts.Hour);
    EXPECT_EQ(back.Minute, parts.Minute);
    EXPECT_EQ(back.Second, parts.Second);
  }
  EXPECT_DOUBLE_EQ(DateTimeValueOf(2023, 3, 15, 12, 0, 0), 45000.5);
  // Part of a second before midnight rounds into the next day.
  const TDateTimeValue next = SplitDateTime(45000 + 86399.6 / 86400.0);
  EXPECT_EQ(next.Day, 16);
  EXPECT_EQ(next.Hour, 0);
  EXPECT_EQ(next.Second, 0);
}

TEST(DateTime, SplitToMinutesRoundsTheTimeAndCarriesIntoTheNextDay) {
  struct TCase {
    double seconds;  // into 15 March 2023
    int32_t day, hour, minute;
  } const cases[] = {
      {10 * 3600 + 29 * 60 + 29, 15, 10, 29},
      {10 * 3600 + 29 * 60 + 31, 15, 10, 30},  // past half a minute rounds up
      {23 * 3600 + 59 * 60 + 29, 15, 23, 59},
      {23 * 3600 + 59 * 60 + 45, 16, 0, 0},  // midnight of the next day, not 23:00
  };
  for (const TCase& c : cases) {
    const TDateTimeValue v = SplitDateTimeToMinutes(45000 + c.seconds / 86400.0);
    EXPECT_EQ(v.Day, c.day) << c.seconds;
    EXPECT_EQ(v.Hour, c.hour) << c.seconds;
    EXPECT_EQ(v.Minute, c.minute) << c.seconds;
    EXPECT_EQ(v.Second, 0) << c.seconds;
  }
  EXPECT_EQ(SplitDateTimeToMinutes(45000 + 86385 / 86400.0).DayOfWeek, 4);  // Thursday the 16th
}

TEST(DateTime, FileTimesCountTicksFrom1601) {
  EXPECT_EQ(DaysFromCivil(1601, 1, 1), -109205);
  EXPECT_EQ(FileTimeOf(0), int64_t{109205} * 86400 * 10000000);
  // The Unix epoch, whose file time is well known.
  EXPECT_EQ(FileTimeOf(static_cast<double>(kUnixEpochDay)), int64_t{116444736000000000});
  // Whole seconds: half a second rounds away.
  EXPECT_EQ(FileTimeOf(kUnixEpochDay + 1.5 / 86400.0) - FileTimeOf(kUnixEpochDay), 20000000);
}

// The local-time conversions follow TZ.
class LocalTimeZone {
 public:
  explicit LocalTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~LocalTimeZone() {
    if (saved_) ::setenv("TZ", saved_->c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::optional<std::string> saved_;
};

TEST(DateTime, UniversalAndLocalTime) {
  EXPECT_DOUBLE_EQ(UniversalDateTimeOf(0), 25569.0);
  EXPECT_DOUBLE_EQ(UniversalDateTimeOf(86400 + 43200), 25570.5);
  LocalTimeZone zone("XYZ-02");  // two hours east of universal time
  EXPECT_DOUBLE_EQ(LocalDateTimeOf(0), 25569.0 + 2.0 / 24.0);
  EXPECT_EQ(TDateTimeValue::FromTime(0).Hour, 2);
  const double now = LocalNow();
  EXPECT_NEAR(now, LocalDateTimeOf(std::time(nullptr)), 2.0 / 86400.0);
  EXPECT_NEAR(LocalToday(), static_cast<int32_t>(now), 1);  // midnight may fall between the two
}

}  // namespace
}  // namespace tavelmir
