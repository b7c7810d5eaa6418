/*
 * Pins down how date and time pictures are rendered, how the formats of a language are numbered,
 * overridden and listed, and how they are saved and loaded. Within a set the dates come first and
 * the times follow, so one index can name either: French has dates at 0 to 27 and times at 28 to
 * 30. Indexes 0 and 1 belong to the default language alone, which is why several expectations
 * start at 2. The storage tests load into fresh objects, from a registry tree and from ini text,
 * and compare what arrives.
 */
#include "foundation/text/DateTimeFormats.h"

#include <gtest/gtest.h>

#include "tests/foundation/StorageRoundTrip.h"

namespace tavelmir {
namespace {

// Windows language identifiers: the low ten bits are the primary language, the rest the variant.
// 1036 is 0x040C and 3084 is 0x0C0C, so both share the primary language 0x0C, French.
constexpr int32_t kGerman = 1031;
constexpr int32_t kUsEnglish = 1033;
constexpr int32_t kFrench = 1036;
constexpr int32_t kFrenchCanada = 3084;

// Day, month, minute and second have one digit so that padded and unpadded letters give different
// texts, and the afternoon hour separates the 12-hour from the 24-hour clock. DayOfWeek counts
// from Sunday as 0 and must agree with the date.
TDateTimeValue SampleMoment() {
  TDateTimeValue value;  // Tuesday 5 March 2024, 14:07:09
  value.Year = 2024;
  value.Month = 3;
  value.Day = 5;
  value.DayOfWeek = 2;
  value.Hour = 14;
  value.Minute = 7;
  value.Second = 9;
  return value;
}

TEST(DateTimePicture, RendersPictureLettersWithLocaleNames) {
  const TDateTimeValue at = SampleMoment();
  // A single y gives two digits of the year. A doubled apostrophe inside quotes gives one
  // apostrophe, and a quote left open runs to the end of the picture. Five d's stand for the short
  // date of the language and six for the long one.
  struct {
    int32_t lang;
    const char* picture;
    const char* text;
  } cases[] = {
      {kUsEnglish, "dddd, MMMM dd, yyyy", "Tuesday, March 05, 2024"},
      {kUsEnglish, "ddd d MMM yy", "Tue 5 Mar 24"},
      {kUsEnglish, "M/d/y", "3/5/24"},
      {kUsEnglish, "h:mm:ss tt", "2:07:09 PM"},
      {kUsEnglish, "hh:m:s t", "02:7:9 P"},
      {kUsEnglish, "HH:mm H", "14:07 14"},
      {kUsEnglish, "'dd' 'it''s' d", "dd it's 5"},
      {kUsEnglish, "'unclosed d", "unclosed d"},
      {kFrench, "dddd d MMMM yyyy", "mardi 5 mars 2024"},
      {kFrench, "'le' dd/MM/yy", "le 05/03/24"},
      {kFrench, "hh 'h' mm", "02 h 07"},
      {kGerman, "dddd, d. MMMM yyyy", "Dienstag, 5. März 2024"},
      {kGerman, "ddddd", "05.03.24"},
      {kUsEnglish, "ddddd", "3/5/24"},
      {kUsEnglish, "dddddd", "Tuesday, March 5, 2024"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture);
    EXPECT_EQ(TDateTimePictureFormatter(c.lang).Format(c.picture, at), c.text);
  }
  TDateTimeValue midnight = at;
  // Hour 0 must read 12 on the 12-hour clock; a plain remainder by 12 would print 0.
  midnight.Hour = 0;
  EXPECT_EQ(TDateTimePictureFormatter(kUsEnglish).Format("h tt", midnight), "12 AM");
}

TEST(DateTimePicture, ConvertsIcuPatternsAndMapsLanguages) {
  // The single y of ICU means the full year, while in a picture it would give "24" for 2024, so it
  // has to become yyyy.
  EXPECT_EQ(IcuPatternToPicture("EEEE, MMMM d, y"), "dddd, MMMM d, yyyy");
  // Quoted text passes through unchanged; otherwise the d of 'de' would be taken for a day.
  EXPECT_EQ(IcuPatternToPicture("d 'de' MMMM 'de' y"), "d 'de' MMMM 'de' yyyy");
  EXPECT_EQ(IcuPatternToPicture("y年M月d日"), "yyyy年M月d日");
  EXPECT_EQ(IcuPatternToPicture("h:mm a"), "h:mm tt");
  EXPECT_EQ(IcuPatternToPicture("'o''clock'"), "'o''clock'");
  EXPECT_EQ(TDateTimePictureFormatter(kUsEnglish).Format(IcuPatternToPicture("h 'o''clock'"), SampleMoment()),
            "2 o'clock");
  EXPECT_EQ(LocaleNameOfLanguage(kFrenchCanada), "fr_CA");
  EXPECT_EQ(LocaleNameOfLanguage(0x1407), "de_DE");  // unknown German variant: its primary language
  // The low ten bits, 0x3FF, match no known primary language either, so the last resort is US
  // English.
  EXPECT_EQ(LocaleNameOfLanguage(0x03FF), "en_US");
}

TEST(DateTimeFormats, CreateClampsIndexesToTheSet) {
  // The three numbers are the last format used, the default time and the default date, in that
  // order. Here -1 asks for the default, 5 lies outside the times, and 0 is raised to 2 because
  // German is not the default language.
  const TLangDateTimeFormatInfo german(kGerman, "", -1, 5, 0, kUsEnglish);
  EXPECT_EQ(german.DefDateFmt, 2);   // 0 and 1 belong to the default language only
  EXPECT_EQ(german.DefTimeFmt, 18);  // 5 is a date index
  EXPECT_EQ(german.LastDateFmt, 2);
  // The last format used may be a time as well as a date, so 21 is kept. Index 0 is allowed here
  // because German is its own default.
  const TLangDateTimeFormatInfo own(kGerman, "", 21, 19, 0, kGerman);
  EXPECT_EQ(own.DefDateFmt, 0);
  EXPECT_EQ(own.DefTimeFmt, 19);
  EXPECT_EQ(own.LastDateFmt, 21);
  const TLangDateTimeFormatInfo french(kFrench, "", 31, 28, 27, kFrench);
  EXPECT_EQ(french.DefDateFmt, 27);
  EXPECT_EQ(french.DefTimeFmt, 28);
  EXPECT_EQ(french.LastDateFmt, 27);  // 31 is past the set: the default date
}

TEST(DateTimeFormats, OverridesAreCutOrPaddedToTheSetCount) {
  std::string forty;
  // Lines x0 to x39 are more than the 22 formats of the US set; x21 is the last that fits.
  for (int i = 0; i < 40; ++i) forty += "x" + std::to_string(i) + "\r\n";
  const TLangDateTimeFormatInfo many(kUsEnglish, forty, -1, -1, -1, kUsEnglish);
  ASSERT_EQ(many.Overrides.size(), 22u);
  EXPECT_EQ(many.Overrides[21], "x21");
  // Both "\n" and "\r\n" end a line. Three lines fill indexes 0 to 2 and the remaining 19 stay
  // empty.
  const TLangDateTimeFormatInfo few(kUsEnglish, "a\nb\r\nc", -1, -1, -1, kUsEnglish);
  ASSERT_EQ(few.Overrides.size(), 22u);
  EXPECT_EQ(few.Overrides[2], "c");
  EXPECT_EQ(few.Overrides[3], "");
  EXPECT_EQ(few.PictureOf(1), "b");
  // An empty override means the built-in picture of that index.
  EXPECT_EQ(few.PictureOf(3), "dd MMMM yyyy");
}

TEST(DateTimeFormats, BuildFormatListByKind) {
  const TLangDateTimeFormatInfo french(kFrench, "", -1, -1, -1, kUsEnglish);
  const auto times = french.BuildFormatList(dtkTimes, TRemoveDuplicates::No);
  // Entries carry their index in the whole set, not their position in the list, so the first time
  // has 28.
  const std::vector<TDateTimeFormatEntry> expected = {{"HH:mm", 28}, {"HH:mm:ss", 29}, {"hh 'h' mm", 30}};
  EXPECT_EQ(times, expected);
  const auto dates = french.BuildFormatList(dtkDates, TRemoveDuplicates::No);
  ASSERT_EQ(dates.size(), 26u);  // 28 dates less the two of the default language
  EXPECT_EQ(dates.front().Index, 2);
  // As its own default language US English keeps indexes 0 and 1, so all 22 formats are listed.
  const TLangDateTimeFormatInfo us(kUsEnglish, "", -1, -1, -1, kUsEnglish);
  EXPECT_EQ(us.BuildFormatList(dtkBoth, TRemoveDuplicates::No).size(), 22u);
}

TEST(DateTimeFormats, RemoveDuplicatesKeepsTheFirstOfEqualTexts) {
  std::string overrides;
  // The 29 empty lines leave indexes 0 to 28 built in, so the next line lands on index 29.
  for (int i = 0; i < 29; ++i) overrides += "\r\n";
  overrides += "HH:mm";  // index 29 renders like index 28
  const TLangDateTimeFormatInfo french(kFrench, overrides, -1, -1, -1, kUsEnglish);
  const auto list = french.BuildFormatList(dtkBoth, TRemoveDuplicates::Yes, SampleMoment());
  auto has = [&](int32_t index) {
    return std::any_of(list.begin(), list.end(), [&](const auto& e) { return e.Index == index; });
  };
  // For the sample these give 05/03/2024 and 05.03.2024: a different separator is enough to keep
  // both.
  EXPECT_TRUE(has(4));   // dd/MM/yyyy
  EXPECT_TRUE(has(6));   // dd.MM.yyyy
  EXPECT_TRUE(has(28));
  EXPECT_FALSE(has(29));
  EXPECT_TRUE(has(30));
}

TEST(DateTimeFormats, GetLanguageInfoAppendsOnce) {
  TDateTimeFormatInfo info(kUsEnglish);
  TLangDateTimeFormatInfo& first = info.GetLanguageInfo(kGerman);
  EXPECT_EQ(info.Languages.size(), 1u);
  EXPECT_FALSE(first.Stored);
  // The same object must come back, not an equal one, since callers change the entry through the
  // reference.
  EXPECT_EQ(&info.GetLanguageInfo(kGerman), &first);
  EXPECT_EQ(info.Languages.size(), 1u);
}

TEST(DateTimeFormats, SaveWritesStoredEntriesAndLoadReadsThemBack) {
  TDateTimeFormatInfo info(kUsEnglish);
  info.UpdDtTm = true;
  info.LastUsedDateTimeCaseFormat = 3;
  auto& german = info.GetLanguageInfo(kGerman);
  german.Stored = true;
  german.DefDateFmt = 5;
  german.LastDateFmt = 7;
  german.Overrides[1] = "custom";
  // An entry created by a mere lookup must not reach the store, so three languages here become two
  // after loading.
  info.GetLanguageInfo(kFrench);  // not stored
  auto& us = info.GetLanguageInfo(kUsEnglish);
  us.Stored = true;
  us.DefTimeFmt = 20;

  auto tree = std::make_shared<TRegistryTree>();
  {
    // The storage object goes away at the end of the block; the shared tree keeps the data for the
    // later load.
    auto registry = test::MemoryRegistryStorage(tree);
    info.Save(*registry);
  }
  TIniFile writer("", true);
  info.Save(writer);

  TDateTimeFormatInfo fromRegistry(kUsEnglish);
  fromRegistry.Load(*test::MemoryRegistryStorage(tree));
  TDateTimeFormatInfo fromIni(kUsEnglish);
  fromIni.Load(*test::IniReader(test::IniText(writer)));
  for (TDateTimeFormatInfo* loaded : {&fromRegistry, &fromIni}) {
    EXPECT_TRUE(loaded->UpdDtTm);
    EXPECT_EQ(loaded->LastUsedDateTimeCaseFormat, 3);
    // Checked before the lookups below, because GetLanguageInfo would quietly append a missing
    // language.
    ASSERT_EQ(loaded->Languages.size(), 2u);
    const auto& g = loaded->GetLanguageInfo(kGerman);
    EXPECT_TRUE(g.Stored);
    EXPECT_EQ(g.DefDateFmt, 5);
    EXPECT_EQ(g.LastDateFmt, 7);
    EXPECT_EQ(g.DefTimeFmt, 18);
    EXPECT_EQ(g.Overrides[1], "custom");
    // Empty overrides before a filled one must survive, or "custom" would slide from index 1 to 0.
    EXPECT_EQ(g.Overrides[0], "");
    EXPECT_EQ(loaded->GetLanguageInfo(kUsEnglish).DefTimeFmt, 20);
  }
  // A copy keeps the stored flags.
  TDateTimeFormatInfo copy(kUsEnglish);
  copy.Assign(info);
  // Unlike Save, Assign also takes the French entry that is not stored, and keeps the order.
  ASSERT_EQ(copy.Languages.size(), 3u);
  EXPECT_TRUE(copy.Languages[0]->Stored);
  EXPECT_FALSE(copy.Languages[1]->Stored);
  EXPECT_EQ(copy.Languages[0]->Overrides[1], "custom");
}

TEST(DateTimeFormats, AbsentIndexesDifferBetweenRegistryAndIni) {
  // Only the language is stored: the registry hands back -1, the defaults;
  // the ini store clamps -1 to 0, which a language other than the default
  // one raises to 2, so the last format used falls to 2 while the registry
  // keeps the default date format.
  auto tree = std::make_shared<TRegistryTree>();
  {
    auto registry = test::MemoryRegistryStorage(tree);
    registry->OpenSection("DateTime");
    // Count tells how many numbered sections follow, starting at 0.
    registry->WriteInteger("Count", 1);
    registry->OpenSection("DateTime\\0");
    registry->WriteInteger("Lang", kFrench);
    registry->WriteInteger("DefDateFmt", 9);
  }
  TDateTimeFormatInfo fromRegistry(kUsEnglish);
  fromRegistry.Load(*test::MemoryRegistryStorage(tree));
  const auto& r = fromRegistry.GetLanguageInfo(kFrench);
  EXPECT_EQ(r.DefDateFmt, 9);
  EXPECT_EQ(r.LastDateFmt, 9);
  EXPECT_EQ(r.DefTimeFmt, 28);

  TDateTimeFormatInfo fromIni(kUsEnglish);
  fromIni.Load(*test::IniReader("[DateTime]\r\nCount=1\r\n[DateTime\\0]\r\nLang=1036\r\nDefDateFmt=9\r\n"));
  const auto& i = fromIni.GetLanguageInfo(kFrench);
  EXPECT_EQ(i.DefDateFmt, 9);
  EXPECT_EQ(i.LastDateFmt, 2);
  // Registry and ini agree here: 0 is a date index, so it is no valid time and gives way to the
  // first time, 28, just as -1 does.
  EXPECT_EQ(i.DefTimeFmt, 28);
  // For the default language the ini's 0 stays 0.
  TDateTimeFormatInfo own(kFrench);
  own.Load(*test::IniReader("[DateTime]\r\nCount=1\r\n[DateTime\\0]\r\nLang=1036\r\nDefDateFmt=9\r\n"));
  EXPECT_EQ(own.GetLanguageInfo(kFrench).LastDateFmt, 0);
}

}  // namespace
}  // namespace tavelmir
