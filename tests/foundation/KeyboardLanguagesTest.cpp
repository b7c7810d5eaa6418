/*
 * Tests the language manager: names for ids, the language chosen for a character set, the recent
 * history with its storage, table lookup and the drawing of a list item. MapSection keeps the
 * stored integers in memory, so a history saved by one manager can be loaded by another. Drawing
 * goes to a recording canvas, whose calls are then read back by kind.
 */
#include "foundation/text/Languages.h"

#include <gtest/gtest.h>

#include <map>

#include "foundation/fonts-styles/FormatRecords.h"
#include "platform/CodePages.h"
#include "platform/Fonts.h"
#include "platform/fake/RecordingCanvas.h"

namespace tavelmir {
namespace {

class MapSection : public TLanguageHistoryStore {
 public:
  // An ini store clamps a default into the bounds; the registry returns it as given.
  explicit MapSection(bool clampsDefaults) : clamps_(clampsDefaults) {}
  // Stored values are clamped in both modes; the flag matters for a missing key alone. With bounds
  // 0 to 8, a default of -1 comes back as 0 when clamping and as -1 otherwise.
  int32_t ReadInteger(const std::string& key, int32_t min, int32_t max, int32_t defaultValue) override {
    auto it = values.find(key);
    int32_t value = it == values.end() ? defaultValue : it->second;
    if (it == values.end() && !clamps_) return value;
    return std::clamp(value, min, max);
  }
  void WriteInteger(const std::string& key, int32_t value) override { values[key] = value; }
  std::map<std::string, int32_t> values;

 private:
  bool clamps_;
};

TEST(Languages, NamesOfIds) {
  TLanguageManager languages(1033);
  EXPECT_EQ(languages.GetLanguageName(1033), "English (United States)");
  EXPECT_EQ(languages.GetLanguageName(1049), "Russian (Russia)");
  EXPECT_EQ(languages.GetLanguageName(2057), "English (United Kingdom)");
  EXPECT_EQ(languages.GetLanguageName(kNeutralLanguage), "<none>");
  EXPECT_EQ(languages.GetLanguageName(kMixed), "<none>");
  EXPECT_EQ(languages.GetLanguageName(0x7FF), "<Another language (ID: 2047)>");
  ASSERT_FALSE(languages.Languages.empty());
  EXPECT_TRUE(std::is_sorted(languages.Languages.begin(), languages.Languages.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; }));
}

TEST(Languages, LanguageForCharset) {
  TLanguageManager languages(1033);
  EXPECT_EQ(languages.LanguageForCharset(fcRussian, 1058), 1058);  // Ukrainian is Cyrillic
  EXPECT_EQ(languages.LanguageForCharset(fcAnsi, 1049), 1033);     // the default language
  // 1033 is both the preferred and the default language here and does not fit the Greek set, so
  // 1032 is chosen.
  int32_t greek = languages.LanguageForCharset(fcGreek, 1033);
  EXPECT_EQ(greek, 1032);
  EXPECT_EQ(languages.LanguageForCharset(fcSymbol, 1049), 1049);   // no language: the preferred
}

TEST(Languages, HistoryKeepsEightMostRecentFirst) {
  TLanguageManager languages(1033);
  // Ids 1025 to 1033 go in; the ninth pushes out 1025, which leaves 1033 in front and 1026 at the
  // back.
  for (int32_t id = 1; id <= 9; ++id) languages.AddToHistory(1024 * 1 + id);
  ASSERT_EQ(languages.History.size(), 8u);
  EXPECT_EQ(languages.History.front(), 1024 + 9);
  EXPECT_EQ(languages.History.back(), 1024 + 2);
  // 1029 is already listed, so it moves to the front and the size stays eight.
  languages.AddToHistory(1024 + 5);
  EXPECT_EQ(languages.History.front(), 1024 + 5);
  EXPECT_EQ(languages.History.size(), 8u);
}

TEST(Languages, HistoryRoundTripsAndSeedsWhenNeverStored) {
  TLanguageManager languages(1033);
  MapSection registry(false);
  languages.LoadHistory(registry, {1031, 1049});
  EXPECT_EQ(languages.History, (std::vector<int32_t>{1031, 1049, 1033}));

  MapSection ini(true);
  // The manager still holds three entries from the load above, so this load must clear them as
  // well as pass over the seed 1031.
  languages.LoadHistory(ini, {1031});
  EXPECT_TRUE(languages.History.empty());

  languages.History = {1049, 1033, 1036};
  MapSection stored(true);
  languages.SaveHistory(stored);
  EXPECT_EQ(stored.values["Count"], 3);
  // Entries are stored under letters in list order, beside their count.
  EXPECT_EQ(stored.values["A"], 1049);
  EXPECT_EQ(stored.values["C"], 1036);
  TLanguageManager other(1033);
  other.LoadHistory(stored, {});
  EXPECT_EQ(other.History, (std::vector<int32_t>{1049, 1033, 1036}));
}

TEST(Languages, FindInLanguageTable) {
  const std::pair<int32_t, int32_t> table[] = {{1033, 0}, {1049, 3}, {1033, 2}, {1031, 1}};
  // The 1033 in entry 0 is not the answer in either call: 3 gives 2, from the later 1033 entry,
  // and 1 gives -1.
  EXPECT_EQ(TLanguageManager::FindInLanguageTable(table, 3, 1033), 2);
  EXPECT_EQ(TLanguageManager::FindInLanguageTable(table, 1, 1033), -1);
  EXPECT_EQ(TLanguageManager::FindInLanguageTable(table, 3, 1036), -1);
}

}  // namespace
}  // namespace tavelmir

namespace tavelmir {
namespace {

TEST(Languages, DrawLanguageItemShowsTheMarkTheNameAndTheSeparator) {
  TLanguageManager languages(1033);
  TBitmap mark(12, 10, 24);
  TRecordingCanvas canvas;
  canvas.SetBackColor(kWhite);
  canvas.SetTextColor(kBlack);
  const TRect rect{0, 0, 200, 20};
  languages.DrawLanguageItem(1033, canvas, false, rect);
  auto texts = canvas.CallsOf(TCanvasCallKind::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text, Utf8ToUtf32(languages.GetLanguageName(1033)));
  const int32_t plainX = texts[0].Origin.X;
  EXPECT_TRUE(canvas.CallsOf(TCanvasCallKind::DrawBitmap).empty());
  ASSERT_EQ(canvas.CallsOf(TCanvasCallKind::FillRect).size(), 1u) << "the background only";

  canvas.ClearCalls();
  languages.DrawLanguageItem(1033, canvas, true, rect, &mark);
  const auto bitmaps = canvas.CallsOf(TCanvasCallKind::DrawBitmap);
  ASSERT_EQ(bitmaps.size(), 1u);
  // A mark 10 high in an item 20 high leaves (20 - 10) / 2 = 5 above it.
  EXPECT_EQ(bitmaps[0].Rect, (TRect{3, 5, 15, 15})) << "at left + 3, centred";
  texts = canvas.CallsOf(TCanvasCallKind::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Origin.X, plainX + 12 + 3);
  const auto fills = canvas.CallsOf(TCanvasCallKind::FillRect);
  ASSERT_EQ(fills.size(), 3u);
  // Fill 0 is the background; the separator is two rows one unit high, at 17 and 19, with a gap
  // between.
  EXPECT_EQ(fills[1].Rect, (TRect{0, 17, 200, 18}));
  EXPECT_EQ(fills[2].Rect, (TRect{0, 19, 200, 20}));
  EXPECT_EQ(fills[2].Color, kBlack);
}

}  // namespace
}  // namespace tavelmir
