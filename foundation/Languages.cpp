/*
 * Turns a fixed table of locale tags into a name-sorted list of languages, and answers questions
 * about a language id: its name, its font charset, or a fitting id for a charset. An id holds the
 * primary language in its low ten bits and the sublanguage in the six bits above; the constructor
 * packs it and LanguageCharsetOf unpacks it. Apart from that list, a History of recent ids is kept
 * newest first and moved to and from a store by LoadHistory and SaveHistory. GetLanguageManager
 * hands out one shared manager.
 */
#include "foundation/Languages.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

#include "document/FormatRecords.h"
#include "platform/Fonts.h"

namespace tavelmir {
namespace {

// Primary languages 1..54 with their sublanguages 1, 2, ... as locale tags;
// a primary language ends at its first sublanguage without a name.
struct TPrimaryLanguage {
  int32_t Primary;
  std::vector<const char*> Sublanguages;
};

const std::vector<TPrimaryLanguage>& LanguageTable() {
  static const std::vector<TPrimaryLanguage> table = {
      {0x01, {"ar_SA", "ar_IQ", "ar_EG", "ar_LY", "ar_DZ", "ar_MA", "ar_TN", "ar_OM", "ar_YE", "ar_SY", "ar_JO",
              "ar_LB", "ar_KW", "ar_AE", "ar_BH", "ar_QA"}},
      {0x02, {"bg_BG"}},
      {0x03, {"ca_ES"}},
      {0x04, {"zh_TW", "zh_CN", "zh_HK", "zh_SG", "zh_MO"}},
      {0x05, {"cs_CZ"}},
      {0x06, {"da_DK"}},
      {0x07, {"de_DE", "de_CH", "de_AT", "de_LU", "de_LI"}},
      {0x08, {"el_GR"}},
      {0x09, {"en_US", "en_GB", "en_AU", "en_CA", "en_NZ", "en_IE", "en_ZA", "en_JM", "en_029", "en_BZ", "en_TT",
              "en_ZW", "en_PH"}},
      {0x0A, {"es_ES@collation=traditional", "es_MX", "es_ES", "es_GT", "es_CR", "es_PA", "es_DO", "es_VE", "es_CO",
              "es_PE", "es_AR", "es_EC", "es_CL", "es_UY", "es_PY", "es_BO", "es_SV", "es_HN", "es_NI", "es_PR"}},
      {0x0B, {"fi_FI"}},
      {0x0C, {"fr_FR", "fr_BE", "fr_CA", "fr_CH", "fr_LU", "fr_MC"}},
      {0x0D, {"he_IL"}},
      {0x0E, {"hu_HU"}},
      {0x0F, {"is_IS"}},
      {0x10, {"it_IT", "it_CH"}},
      {0x11, {"ja_JP"}},
      {0x12, {"ko_KR"}},
      {0x13, {"nl_NL", "nl_BE"}},
      {0x14, {"nb_NO", "nn_NO"}},
      {0x15, {"pl_PL"}},
      {0x16, {"pt_BR", "pt_PT"}},
      {0x17, {"rm_CH"}},
      {0x18, {"ro_RO"}},
      {0x19, {"ru_RU"}},
      {0x1A, {"hr_HR", "sr_Latn_CS", "sr_Cyrl_CS"}},
      {0x1B, {"sk_SK"}},
      {0x1C, {"sq_AL"}},
      {0x1D, {"sv_SE", "sv_FI"}},
      {0x1E, {"th_TH"}},
      {0x1F, {"tr_TR"}},
      {0x20, {"ur_PK"}},
      {0x21, {"id_ID"}},
      {0x22, {"uk_UA"}},
      {0x23, {"be_BY"}},
      {0x24, {"sl_SI"}},
      {0x25, {"et_EE"}},
      {0x26, {"lv_LV"}},
      {0x27, {"lt_LT"}},
      {0x28, {"tg_TJ"}},
      {0x29, {"fa_IR"}},
      {0x2A, {"vi_VN"}},
      {0x2B, {"hy_AM"}},
      {0x2C, {"az_Latn_AZ", "az_Cyrl_AZ"}},
      {0x2D, {"eu_ES"}},
      {0x2E, {"hsb_DE"}},
      {0x2F, {"mk_MK"}},
      {0x30, {"st_ZA"}},
      {0x31, {"ts_ZA"}},
      {0x32, {"tn_ZA"}},
      {0x33, {"ve_ZA"}},
      {0x34, {"xh_ZA"}},
      {0x35, {"zu_ZA"}},
      {0x36, {"af_ZA"}},
  };
  return table;
}

// The name is asked for in English whatever the user's locale is, so the names and their sort
// order do not follow the system language.
std::string DisplayName(const char* tag) {
  icu::UnicodeString name;
  icu::Locale(tag).getDisplayName(icu::Locale::getEnglish(), name);
  std::string utf8;
  name.toUTF8String(utf8);
  return utf8;
}

}  // namespace

int32_t LanguageCharsetOf(int32_t language) {
  // Tested before the split, so that the bits of kMixed are not read as a primary language and
  // sublanguage.
  if (language == kMixed) return fcAnsi;
  // For example 3098 is 3 * 1024 + 26, which gives primary 0x1A and sub 3, the Cyrillic Serbian
  // entry of the table.
  const int32_t primary = language & 0x3FF, sub = (language >> 10) & 0x3F;
  switch (primary) {
    case 0x01: case 0x20: case 0x29: return fcArabic;
    case 0x02: case 0x19: case 0x22: case 0x23: case 0x28: case 0x2F: return fcRussian;
    case 0x05: case 0x0E: case 0x15: case 0x18: case 0x1B: case 0x1C: case 0x24: return fcEastEurope;
    // One primary language covers two scripts here: sub 3 is Cyrillic, while the Croatian and
    // Latin Serbian entries need the East European charset.
    case 0x1A: return sub == 3 ? fcRussian : fcEastEurope;
    case 0x2C: return sub == 2 ? fcRussian : fcTurkish;
    case 0x08: return fcGreek;
    case 0x0D: return fcHebrew;
    case 0x1F: return fcTurkish;
    case 0x25: case 0x26: case 0x27: return fcBaltic;
    case 0x1E: return fcThai;
    case 0x2A: return fcVietnamese;
    case 0x11: return fcShiftJis;
    case 0x12: return fcHangul;
    // Subs 2 and 4 are zh_CN and zh_SG, written in simplified characters; the remaining ones get
    // the traditional charset.
    case 0x04: return sub == 2 || sub == 4 ? fcGb2312 : fcChineseBig5;
    default: return fcAnsi;
  }
}

// The id comes from a tag's position in its row, so putting a new tag in the middle of a row
// renumbers those after it. For example de_CH is second in row 0x07 and gets 2 * 1024 + 7 = 2055.
TLanguageManager::TLanguageManager(int32_t defaultLanguage) : defaultLanguage_(defaultLanguage) {
  for (const TPrimaryLanguage& primary : LanguageTable()) {
    int32_t sub = 1;
    for (const char* tag : primary.Sublanguages) {
      std::string name = DisplayName(tag);
      if (name.empty()) break;
      Languages.emplace_back(name, sub * 1024 + primary.Primary);
      ++sub;
    }
  }
  // Names compare byte by byte. The order also matters beyond display, because LanguageForCharset
  // takes the first match in this list.
  std::stable_sort(Languages.begin(), Languages.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

std::string TLanguageManager::GetLanguageName(int32_t id) const {
  if (id == kMixed || id == kNeutralLanguage) return "<none>";
  for (const auto& [name, language] : Languages)
    if (language == id) return name;
  return "<Another language (ID: " + std::to_string(id) + ")>";
}

// Tries the preferred language, then the default one, then the first in name order. When no
// language has the charset, preferred comes back although it does not match, so the result can be
// kMixed.
int32_t TLanguageManager::LanguageForCharset(int32_t charset, int32_t preferred) const {
  // Without the kMixed test a mixed selection would count as a match for fcAnsi, the charset
  // LanguageCharsetOf gives it.
  if (preferred != kMixed && LanguageCharsetOf(preferred) == charset) return preferred;
  if (LanguageCharsetOf(defaultLanguage_) == charset) return defaultLanguage_;
  for (const auto& [name, language] : Languages)
    if (LanguageCharsetOf(language) == charset) return language;
  return preferred;
}

void TLanguageManager::AddToHistory(int32_t id) {
  // An id already present is taken out first, so using it again moves it to the front instead of
  // listing it twice. The oldest entry drops off the end when the limit is passed.
  History.erase(std::remove(History.begin(), History.end(), id), History.end());
  History.insert(History.begin(), id);
  if (static_cast<int32_t>(History.size()) > kHistoryLimit) History.resize(kHistoryLimit);
}

namespace {
std::string HistoryKey(int32_t index) { return std::string(1, static_cast<char>('A' + index)); }
}  // namespace

void TLanguageManager::LoadHistory(TLanguageHistoryStore& section, const std::vector<int32_t>& spellLanguages) {
  History.clear();
  int32_t count = section.ReadInteger("Count", 0, kHistoryLimit, -1);
  // A count of -1 stands for a history never stored. A stored count of 0 is different and leaves
  // the history empty.
  if (count == -1) {
    AddToHistory(defaultLanguage_);
    // Walked backwards because each call puts its id in front: the first spelling language ends up
    // first, and the default language last unless it is also in the list.
    for (auto it = spellLanguages.rbegin(); it != spellLanguages.rend(); ++it) AddToHistory(*it);
    return;
  }
  count = std::clamp(count, 0, kHistoryLimit);
  // Read from the oldest key down to A, so that A ends in front. Equal ids merge, which can leave
  // fewer entries than count.
  for (int32_t i = count - 1; i >= 0; --i)
    AddToHistory(section.ReadInteger(HistoryKey(i), kMixed, 0x7FFFFFFF, defaultLanguage_));
}

void TLanguageManager::SaveHistory(TLanguageHistoryStore& section) const {
  const int32_t count = std::min<int32_t>(static_cast<int32_t>(History.size()), kHistoryLimit);
  for (int32_t i = count - 1; i >= 0; --i) section.WriteInteger(HistoryKey(i), History[i]);
  // Keys past this count may keep older values in the store; LoadHistory does not read them.
  section.WriteInteger("Count", count);
}

// lastIndex is the index of the last entry, not the number of entries. An entry whose second value
// is zero or less is passed over, and the search goes on to later entries with the same id.
int32_t TLanguageManager::FindInLanguageTable(const std::pair<int32_t, int32_t>* table, int32_t lastIndex,
                                              int32_t id) {
  for (int32_t i = 0; table && i <= lastIndex; ++i)
    if (table[i].first == id && table[i].second > 0) return i;
  return -1;
}

TLanguageManager& GetLanguageManager() {
  static std::unique_ptr<TLanguageManager> instance;
  if (!instance) instance = std::make_unique<TLanguageManager>();
  return *instance;
}

}  // namespace tavelmir
