/*
 * Builds a name-sorted list of languages from the locale data and answers lookups by id or
 * character set from it. A second list holds recently used ids; it is loaded from and saved to a
 * settings section through the caller's store. Drawing a list item takes its text from the same
 * name lookup.
 */
#include "foundation/text/Languages.h"

#include <algorithm>
#include <memory>

#include "foundation/fonts-styles/FormatRecords.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"
#include "platform/CodePages.h"
#include "platform/Fonts.h"

namespace tavelmir {
namespace {

// Primary languages 1..54; sublanguages 1, 2, ... until the first without a name.
constexpr int32_t kLastPrimaryLanguage = 54;
constexpr int32_t kMaxSublanguage = 63;

}  // namespace

int32_t LanguageCharsetOf(int32_t language) {
  if (language == kMixed) return fcAnsi;
  return GetLanguageCharset(language, false);
}

TLanguageManager::TLanguageManager(int32_t defaultLanguage) : defaultLanguage_(defaultLanguage) {
  for (int32_t primary = 1; primary <= kLastPrimaryLanguage; ++primary) {
    for (int32_t sub = 1; sub <= kMaxSublanguage; ++sub) {
      const int32_t id = sub * 1024 + primary;
      // The global qualifier is needed: the member of the same name hides this function and
      // searches Languages, which is still being filled. Ids combine both parts, so sublanguage 1
      // of primary 9 is 1033.
      std::string name = ::tavelmir::GetLanguageName(id);
      if (name.empty()) break;
      Languages.emplace_back(std::move(name), id);
    }
  }
  std::stable_sort(Languages.begin(), Languages.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

std::string TLanguageManager::GetLanguageName(int32_t id) const {
  // The neutral id 1024 has primary language 0, which the constructor's loop never produces, so it
  // is answered before the search.
  if (id == kMixed || id == kNeutralLanguage) return "<none>";
  for (const auto& [name, language] : Languages)
    if (language == id) return name;
  return "<Another language (ID: " + std::to_string(id) + ")>";
}

// Tries the preferred language, then the default, then the first match by name. Preferred comes
// back unchanged when nothing matches, so the result may still have another character set.
int32_t TLanguageManager::LanguageForCharset(int32_t charset, int32_t preferred) const {
  if (preferred != kMixed && LanguageCharsetOf(preferred) == charset) return preferred;
  if (LanguageCharsetOf(defaultLanguage_) == charset) return defaultLanguage_;
  for (const auto& [name, language] : Languages)
    if (LanguageCharsetOf(language) == charset) return language;
  return preferred;
}

void TLanguageManager::AddToHistory(int32_t id) {
  // Removing the id first keeps entries unique and moves a reused language to the front instead of
  // listing it twice.
  History.erase(std::remove(History.begin(), History.end(), id), History.end());
  History.insert(History.begin(), id);
  if (static_cast<int32_t>(History.size()) > kHistoryLimit) History.resize(kHistoryLimit);
}

namespace {
// Index 0 is "A" and index 7, the last within the history limit, is "H".
std::string HistoryKey(int32_t index) { return std::string(1, static_cast<char>('A' + index)); }
}  // namespace

void TLanguageManager::LoadHistory(TLanguageHistoryStore& section, const std::vector<int32_t>& spellLanguages) {
  History.clear();
  // The default -1 lies outside the valid range, so it tells a history never stored from a stored
  // empty one.
  int32_t count = section.ReadInteger("Count", 0, kHistoryLimit, -1);
  if (count == -1) {
    AddToHistory(defaultLanguage_);
    // AddToHistory puts each id in front, so walking backwards leaves the first spell language
    // first. The default language, added earliest, ends up last and drops out once eight others
    // follow.
    for (auto it = spellLanguages.rbegin(); it != spellLanguages.rend(); ++it) AddToHistory(*it);
    return;
  }
  // Keeps the keys within "A" to "H" whatever count the store returns.
  count = std::clamp(count, 0, kHistoryLimit);
  for (int32_t i = count - 1; i >= 0; --i)
    AddToHistory(section.ReadInteger(HistoryKey(i), kMixed, 0x7FFFFFFF, defaultLanguage_));
}

void TLanguageManager::SaveHistory(TLanguageHistoryStore& section) const {
  const int32_t count = std::min<int32_t>(static_cast<int32_t>(History.size()), kHistoryLimit);
  // Entries stored earlier beyond the new count stay in the section, but LoadHistory reads only as
  // many as Count says.
  for (int32_t i = count - 1; i >= 0; --i) section.WriteInteger(HistoryKey(i), History[i]);
  section.WriteInteger("Count", count);
}

int32_t TLanguageManager::FindInLanguageTable(const std::pair<int32_t, int32_t>* table, int32_t lastIndex,
                                              int32_t id) {
  // The last index is inclusive; a null table or a negative last index gives -1.
  for (int32_t i = 0; table && i <= lastIndex; ++i)
    if (table[i].first == id && table[i].second > 0) return i;
  return -1;
}

TLanguageManager& GetLanguageManager() {
  static std::unique_ptr<TLanguageManager> instance;
  if (!instance) instance = std::make_unique<TLanguageManager>();
  return *instance;
}

void TLanguageManager::DrawLanguageItem(int32_t id, TCanvas& canvas, bool separator, const TRect& rect,
                                        const TBitmap* spellMark) const {
  canvas.FillRect(rect, canvas.BackColor());
  int32_t x = rect.Left + 2;
  if (spellMark && !spellMark->IsEmpty()) {
    // Works on a copy because the transparency settings change the bitmap and the caller's is
    // const.
    TBitmap mark = *spellMark;
    mark.Transparent = true;
    mark.TransparentColor = mark.GetPixel(0, mark.Height() - 1);
    const int32_t top = rect.Top + (rect.Height() - mark.Height()) / 2;
    canvas.DrawBitmap({rect.Left + 3, top, rect.Left + 3 + mark.Width(), top + mark.Height()}, mark,
                      {0, 0, mark.Width(), mark.Height()});
    // A mark 16 wide ends at left + 19 and the name starts at left + 21.
    x += mark.Width() + 3;
  }
  const std::u32string name = Utf8ToUtf32(GetLanguageName(id));
  const TFontMetrics metrics = canvas.FontMetrics();
  canvas.TextOut({x, rect.Top + (rect.Height() - metrics.Height()) / 2}, name);
  if (separator) {
    canvas.FillRect({rect.Left, rect.Bottom - 3, rect.Right, rect.Bottom - 2}, canvas.TextColor());
    canvas.FillRect({rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom}, canvas.TextColor());
  }
}

}  // namespace tavelmir
