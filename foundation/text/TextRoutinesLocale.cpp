/*
 * Answers language-dependent questions about text: names, code pages, font charsets, letter case
 * and sort order. ResolveLangId turns placeholder language ids into the user's default, and
 * FindLanguageInfo looks ids up in a sorted table that supplies ICU tags and code pages. Case
 * questions go through CaseTableOf, which builds byte tables on demand and keeps them; comparisons
 * for sorting go through Collate, which caches collators per thread. The case routines take single
 * bytes of a code page, but Collate reads UTF-8. The default language is shared by all threads and
 * comes from the environment unless SetUserDefaultLangId ran first.
 */
#include "foundation/text/TextRoutinesLocale.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/udat.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "foundation/services/ServiceRegistry.h"
#include "platform/CodePages.h"

namespace tavelmir {

namespace {

// Windows language ids with their BCP 47 tags and code pages, ordered by id.
constexpr TLanguageInfo kLanguages[] = {
    {0x0401, "ar-SA", 1256, 720},  {0x0402, "bg-BG", 1251, 866},  {0x0403, "ca-ES", 1252, 850},
    {0x0404, "zh-TW", 950, 950},   {0x0405, "cs-CZ", 1250, 852},  {0x0406, "da-DK", 1252, 850},
    {0x0407, "de-DE", 1252, 850},  {0x0408, "el-GR", 1253, 737},  {0x0409, "en-US", 1252, 437},
    {0x040A, "es-ES-u-co-trad", 1252, 850},                       {0x040B, "fi-FI", 1252, 850},
    {0x040C, "fr-FR", 1252, 850},  {0x040D, "he-IL", 1255, 862},  {0x040E, "hu-HU", 1250, 852},
    {0x040F, "is-IS", 1252, 850},  {0x0410, "it-IT", 1252, 850},  {0x0411, "ja-JP", 932, 932},
    {0x0412, "ko-KR", 949, 949},   {0x0413, "nl-NL", 1252, 850},  {0x0414, "nb-NO", 1252, 850},
    {0x0415, "pl-PL", 1250, 852},  {0x0416, "pt-BR", 1252, 850},  {0x0417, "rm-CH", 1252, 850},
    {0x0418, "ro-RO", 1250, 852},  {0x0419, "ru-RU", 1251, 866},  {0x041A, "hr-HR", 1250, 852},
    {0x041B, "sk-SK", 1250, 852},  {0x041C, "sq-AL", 1250, 852},  {0x041D, "sv-SE", 1252, 850},
    {0x041E, "th-TH", 874, 874},   {0x041F, "tr-TR", 1254, 857},  {0x0420, "ur-PK", 1256, 720},
    {0x0421, "id-ID", 1252, 850},  {0x0422, "uk-UA", 1251, 866},  {0x0423, "be-BY", 1251, 866},
    {0x0424, "sl-SI", 1250, 852},  {0x0425, "et-EE", 1257, 775},  {0x0426, "lv-LV", 1257, 775},
    {0x0427, "lt-LT", 1257, 775},  {0x0428, "tg-Cyrl-TJ", 1251, 866},                {0x0429, "fa-IR", 1256, 720},
    {0x042A, "vi-VN", 1258, 1258}, {0x042B, "hy-AM", 0, 0},       {0x042C, "az-Latn-AZ", 1254, 857},
    {0x042D, "eu-ES", 1252, 850},  {0x042E, "hsb-DE", 1252, 850}, {0x042F, "mk-MK", 1251, 866},
    {0x0432, "tn-ZA", 1252, 850},  {0x0434, "xh-ZA", 1252, 850},  {0x0435, "zu-ZA", 1252, 850},
    {0x0436, "af-ZA", 1252, 850},  {0x0437, "ka-GE", 0, 0},       {0x0438, "fo-FO", 1252, 850},
    {0x0439, "hi-IN", 0, 0},       {0x043A, "mt-MT", 0, 0},       {0x043B, "se-NO", 1252, 850},
    {0x043E, "ms-MY", 1252, 850},  {0x043F, "kk-KZ", 1251, 866},  {0x0440, "ky-KG", 1251, 866},
    {0x0441, "sw-KE", 1252, 437},  {0x0442, "tk-TM", 1250, 852},  {0x0443, "uz-Latn-UZ", 1254, 857},
    {0x0444, "tt-RU", 1251, 866},  {0x0445, "bn-IN", 0, 0},       {0x0446, "pa-IN", 0, 0},
    {0x0447, "gu-IN", 0, 0},       {0x0449, "ta-IN", 0, 0},       {0x044A, "te-IN", 0, 0},
    {0x044B, "kn-IN", 0, 0},       {0x044C, "ml-IN", 0, 0},       {0x044E, "mr-IN", 0, 0},
    {0x044F, "sa-IN", 0, 0},       {0x0450, "mn-MN", 1251, 866},  {0x0452, "cy-GB", 1252, 850},
    {0x0453, "km-KH", 0, 0},       {0x0454, "lo-LA", 0, 0},       {0x0456, "gl-ES", 1252, 850},
    {0x0457, "kok-IN", 0, 0},      {0x045A, "syr-SY", 0, 0},      {0x045B, "si-LK", 0, 0},
    {0x045E, "am-ET", 0, 0},       {0x0461, "ne-NP", 0, 0},       {0x0462, "fy-NL", 1252, 850},
    {0x0465, "dv-MV", 0, 0},       {0x0468, "ha-Latn-NG", 1252, 437},                {0x046A, "yo-NG", 1252, 437},
    {0x046D, "ba-RU", 1251, 866},  {0x046E, "lb-LU", 1252, 850},  {0x0470, "ig-NG", 1252, 437},
    {0x047E, "br-FR", 1252, 850},  {0x0480, "ug-CN", 1256, 720},  {0x0481, "mi-NZ", 0, 0},
    {0x0482, "oc-FR", 1252, 850},  {0x0483, "co-FR", 1252, 850},  {0x0485, "sah-RU", 1251, 866},
    {0x0487, "rw-RW", 1252, 437},  {0x0488, "wo-SN", 1252, 850},  {0x048C, "prs-AF", 1256, 720},
    {0x0491, "gd-GB", 1252, 850},  {0x0801, "ar-IQ", 1256, 720},  {0x0804, "zh-CN", 936, 936},
    {0x0807, "de-CH", 1252, 850},  {0x0809, "en-GB", 1252, 850},  {0x080A, "es-MX", 1252, 850},
    {0x080C, "fr-BE", 1252, 850},  {0x0810, "it-CH", 1252, 850},  {0x0813, "nl-BE", 1252, 850},
    {0x0814, "nn-NO", 1252, 850},  {0x0816, "pt-PT", 1252, 850},  {0x081A, "sr-Latn-CS", 1250, 852},
    {0x081D, "sv-FI", 1252, 850},  {0x082C, "az-Cyrl-AZ", 1251, 866},                {0x082E, "dsb-DE", 1252, 850},
    {0x083B, "se-SE", 1252, 850},  {0x083C, "ga-IE", 1252, 850},  {0x083E, "ms-BN", 1252, 850},
    {0x0843, "uz-Cyrl-UZ", 1251, 866},                            {0x0C01, "ar-EG", 1256, 720},
    {0x0C04, "zh-HK", 950, 950},   {0x0C07, "de-AT", 1252, 850},  {0x0C09, "en-AU", 1252, 850},
    {0x0C0A, "es-ES", 1252, 850},  {0x0C0C, "fr-CA", 1252, 850},  {0x0C1A, "sr-Cyrl-CS", 1251, 855},
    {0x0C3B, "se-FI", 1252, 850},  {0x1001, "ar-LY", 1256, 720},  {0x1004, "zh-SG", 936, 936},
    {0x1007, "de-LU", 1252, 850},  {0x1009, "en-CA", 1252, 850},  {0x100A, "es-GT", 1252, 850},
    {0x100C, "fr-CH", 1252, 850},  {0x101A, "hr-BA", 1250, 852},  {0x1401, "ar-DZ", 1256, 720},
    {0x1404, "zh-MO", 950, 950},   {0x1407, "de-LI", 1252, 850},  {0x1409, "en-NZ", 1252, 850},
    {0x140A, "es-CR", 1252, 850},  {0x140C, "fr-LU", 1252, 850},  {0x141A, "bs-Latn-BA", 1250, 852},
    {0x1801, "ar-MA", 1256, 720},  {0x1809, "en-IE", 1252, 850},  {0x180A, "es-PA", 1252, 850},
    {0x180C, "fr-MC", 1252, 850},  {0x1C01, "ar-TN", 1256, 720},  {0x1C09, "en-ZA", 1252, 437},
    {0x1C0A, "es-DO", 1252, 850},  {0x2001, "ar-OM", 1256, 720},  {0x2009, "en-JM", 1252, 850},
    {0x200A, "es-VE", 1252, 850},  {0x201A, "bs-Cyrl-BA", 1251, 855},                {0x2401, "ar-YE", 1256, 720},
    {0x2409, "en-029", 1252, 850}, {0x240A, "es-CO", 1252, 850},  {0x2801, "ar-SY", 1256, 720},
    {0x2809, "en-BZ", 1252, 850},  {0x280A, "es-PE", 1252, 850},  {0x2C01, "ar-JO", 1256, 720},
    {0x2C09, "en-TT", 1252, 850},  {0x2C0A, "es-AR", 1252, 850},  {0x3001, "ar-LB", 1256, 720},
    {0x3009, "en-ZW", 1252, 437},  {0x300A, "es-EC", 1252, 850},  {0x3401, "ar-KW", 1256, 720},
    {0x3409, "en-PH", 1252, 437},  {0x340A, "es-CL", 1252, 850},  {0x3801, "ar-AE", 1256, 720},
    {0x380A, "es-UY", 1252, 850},  {0x3C01, "ar-BH", 1256, 720},  {0x3C0A, "es-PY", 1252, 850},
    {0x4001, "ar-QA", 1256, 720},  {0x4009, "en-IN", 1252, 437},  {0x400A, "es-BO", 1252, 850},
    {0x4409, "en-MY", 1252, 437},  {0x440A, "es-SV", 1252, 850},  {0x4809, "en-SG", 1252, 437},
    {0x480A, "es-HN", 1252, 850},  {0x4C0A, "es-NI", 1252, 850},  {0x500A, "es-PR", 1252, 850},
    {0x540A, "es-US", 1252, 850},
};

// The en-US entry of the table. It serves when the environment matches no entry, and when
// SetUserDefaultLangId is handed a placeholder.
constexpr int32_t kFallbackLangId = 0x0409;

std::atomic<int32_t> userDefaultLangId{0};  // 0: not read yet

// Tries the exact id of the environment's locale first, then the language alone, then the
// fallback. The result is never 0, which UserDefaultLangId relies on to tell a stored id from one
// not read yet.
int32_t LangIdFromEnvironment() {
  // ICU reads the locale of the environment (LC_ALL, LC_MESSAGES, LANG).
  uint32_t id = uloc_getLCID(uloc_getDefault());
  // An id of 0 must not reach FindLanguageInfo: it would be resolved to the user default, which is
  // being worked out here, and the calls would recurse without end.
  if (id && FindLanguageInfo(static_cast<int32_t>(id))) return static_cast<int32_t>(id);
  // A region we do not list: the first entry of the same language.
  char language[16] = {};
  UErrorCode status = U_ZERO_ERROR;
  uloc_getLanguage(uloc_getDefault(), language, sizeof language, &status);
  if (U_SUCCESS(status) && language[0]) {
    // Only the part of the tag before the first "-" is compared, and the lowest id wins: a German
    // locale of an unlisted region gets 0x0407 (de-DE), not 0x0807 (de-CH).
    for (const TLanguageInfo& info : kLanguages) {
      std::string_view tag(info.Tag);
      if (tag.substr(0, tag.find('-')) == language) return info.LangId;
    }
  }
  return kFallbackLangId;
}

// Converts in two calls: the first has no buffer and only measures, the second writes exactly that
// many bytes. A failure gives an empty text.
std::string FromUChars(const UChar* text, int32_t length) {
  std::string out;
  UErrorCode status = U_ZERO_ERROR;
  int32_t needed = 0;
  u_strToUTF8(nullptr, 0, &needed, text, length, &status);
  // ICU reports the missing buffer of the measuring call as an overflow, so that one error is
  // expected here.
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return out;
  out.resize(static_cast<size_t>(needed));
  // ICU functions return at once when status already holds an error, so the overflow has to be
  // cleared before the second call.
  status = U_ZERO_ERROR;
  u_strToUTF8(out.data(), needed, nullptr, text, length, &status);
  if (U_FAILURE(status)) out.clear();
  return out;
}

// The name is in English whatever the user's language. A name that does not fit in the buffer is a
// failure to ICU and gives an empty text.
std::string DisplayNameOfLocale(const char* icuLocale) {
  UChar name[256];
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = uloc_getDisplayName(icuLocale, "en", name, 256, &status);
  // The warning means that ICU found no name of its own for the locale and fell back to default
  // data, so the result is not used as a name.
  if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING || length <= 0) return std::string();
  return FromUChars(name, std::min(length, 256));
}

// --- Case tables ---

// The case forms and classes of the 256 bytes of one code page, in one
// language's casing (Turkic languages pair dotted and dotless i).
struct TCaseTable {
  std::array<uint8_t, 256> upper;
  std::array<uint8_t, 256> lower;
  std::array<bool, 256> alphaNumeric;
};

// Needs a resolved id, because a placeholder does not itself say which language it stands for.
bool IsTurkic(int32_t langId) {
  int32_t primary = PrimaryLanguageOf(langId);
  return primary == 0x1F || primary == 0x2C;  // Turkish, Azeri
}

// Takes each byte to Unicode, changes its case there and brings it back to a byte of the same code
// page. The mappings are one character to one, so a text keeps its length whichever table is
// applied.
TCaseTable BuildCaseTable(int32_t codePage, bool turkic) {
  const TCodePageTable& table = CodePageTableOrDefault(codePage);
  TCaseTable t{};
  for (int b = 0; b < 256; ++b) {
    uint8_t byte = static_cast<uint8_t>(b);
    t.upper[b] = t.lower[b] = byte;
    t.alphaNumeric[b] = false;
    // Bytes the code page does not define keep themselves in both cases and are not alphanumeric.
    if (!table.IsDefined(byte)) continue;
    UChar32 ch = static_cast<UChar32>(table.ToUnicode(byte));
    UChar32 up = u_toupper(ch);
    UChar32 low = u_tolower(ch);
    // ICU's plain mappings pair i with I. Turkic languages pair i with U+0130 and U+0131 with I;
    // the two opposite directions already come out right from the plain mappings.
    if (turkic) {
      if (ch == U'i') up = 0x0130;
      if (ch == U'I') low = 0x0131;
    }
    // A case form missing from the code page leaves the byte as it is. In 1252 the micro sign 0xB5
    // has the capital U+039C, which that page lacks, so it stays 0xB5.
    t.upper[b] = table.FromUnicodeOr(static_cast<char32_t>(up), byte);
    t.lower[b] = table.FromUnicodeOr(static_cast<char32_t>(low), byte);
    t.alphaNumeric[b] = u_isalnum(ch);
  }
  return t;
}

// Languages not listed, or listed with code page 0 such as hi-IN, use the default code page. The
// result is therefore never 0.
int32_t CodePageOfLanguage(int32_t langId) {
  int32_t codePage = GetLocaleAnsiCodePage(langId);
  return codePage ? codePage : DefaultCodePage();
}

// Returns a reference that outlives the lock: tables are neither removed nor changed once built,
// and the unique_ptr keeps each at a fixed address while the map grows.
const TCaseTable& CaseTableOf(int32_t langId) {
  static std::mutex mutex;
  static std::map<std::pair<int32_t, bool>, std::unique_ptr<TCaseTable>> tables;
  // Only the code page and the Turkic rule affect the contents, so de-DE and fr-FR share one
  // table.
  std::pair<int32_t, bool> key(CodePageOfLanguage(langId), IsTurkic(ResolveLangId(langId)));
  std::lock_guard<std::mutex> lock(mutex);
  // The first request for a key inserts an empty pointer, which the next line fills while the lock
  // is still held. Two threads therefore cannot build the same table twice.
  std::unique_ptr<TCaseTable>& entry = tables[key];
  if (!entry) entry = std::make_unique<TCaseTable>(BuildCaseTable(key.first, key.second));
  return *entry;
}

// Built on first use, like any function-local static, with a null source in force until another is
// installed.
TServiceSlot<const TAccentFoldingSource>& AccentFoldingSlot() {
  static const TNullAccentFoldingSource none;
  static TServiceSlot<const TAccentFoldingSource> slot("accent-folding", &none);
  return slot;
}
// Makes sure the slot is constructed during static initialization, before any text is compared.
[[maybe_unused]] const bool accentFoldingRegistered = (AccentFoldingSlot(), true);

// --- Collation ---

struct CollatorCloser {
  // Lets unique_ptr release a collator when its thread ends or when the language changes.
  void operator()(UCollator* c) const { ucol_close(c); }
};

// One collator per thread and strength, for the user's language of the moment.
int32_t Collate(std::string_view a, std::string_view b, UCollationStrength strength) {
  struct Cached {
    int32_t langId = -1;
    std::unique_ptr<UCollator, CollatorCloser> collator;
  };
  // Being thread-local, the collators need no lock. Index 1 holds the tertiary one and index 0 the
  // other strength, so alternating between the two comparisons does not reopen anything.
  thread_local Cached cached[2];
  Cached& slot = cached[strength == UCOL_TERTIARY ? 1 : 0];
  int32_t langId = UserDefaultLangId();
  // Also true after a change of the user's language, so each thread notices the change at its next
  // comparison.
  if (slot.langId != langId || !slot.collator) {
    const TLanguageInfo* info = FindLanguageInfo(langId);
    char icuLocale[64] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_forLanguageTag(info ? info->Tag : "en-US", icuLocale, sizeof icuLocale, nullptr, &status);
    // Cleared even if the tag conversion failed, since ucol_open does nothing when handed an
    // error.
    status = U_ZERO_ERROR;
    slot.collator.reset(ucol_open(icuLocale, &status));
    // The empty locale name asks for the root collation rules, which belong to no single language.
    if (U_FAILURE(status)) {
      status = U_ZERO_ERROR;
      slot.collator.reset(ucol_open("", &status));
    }
    if (slot.collator) ucol_setStrength(slot.collator.get(), strength);
    slot.langId = langId;
  }
  // Without a collator the order is that of the plain bytes, so sorting still gets a consistent
  // answer.
  if (!slot.collator) return a < b ? -1 : (a == b ? 0 : 1);
  UErrorCode status = U_ZERO_ERROR;
  UCollationResult r = ucol_strcollUTF8(slot.collator.get(), a.data(), static_cast<int32_t>(a.size()),
                                        b.data(), static_cast<int32_t>(b.size()), &status);
  if (U_FAILURE(status)) return a < b ? -1 : (a == b ? 0 : 1);
  return r == UCOL_LESS ? -1 : (r == UCOL_EQUAL ? 0 : 1);
}

}  // namespace

std::span<const TLanguageInfo> KnownLanguages() { return kLanguages; }

// The binary search needs kLanguages in rising order of id; an entry added out of order could make
// itself or others impossible to find. The pointer refers to the constant table, so it stays valid
// and is not to be freed.
const TLanguageInfo* FindLanguageInfo(int32_t langId) {
  langId = ResolveLangId(langId);
  auto it = std::lower_bound(std::begin(kLanguages), std::end(kLanguages), langId,
                             [](const TLanguageInfo& info, int32_t id) { return info.LangId < id; });
  // lower_bound stops at the first id that is not smaller, so the match must be confirmed: the
  // unlisted 0x0430 stops at 0x0432 and gives null.
  return it != std::end(kLanguages) && it->LangId == langId ? &*it : nullptr;
}

int32_t UserDefaultLangId() {
  int32_t id = userDefaultLangId.load(std::memory_order_acquire);
  if (id) return id;
  id = LangIdFromEnvironment();
  int32_t expected = 0;
  // Stores the id only if the value is still 0, so a SetUserDefaultLangId call made meanwhile by
  // another thread is not overwritten. The load that follows returns whichever id won.
  userDefaultLangId.compare_exchange_strong(expected, id, std::memory_order_acq_rel);
  return userDefaultLangId.load(std::memory_order_acquire);
}

void SetUserDefaultLangId(int32_t langId) {
  // Storing 0 would mean "not read yet", and storing a placeholder would make ResolveLangId return
  // an id that still needs resolving.
  if (langId == 0 || langId == kUserDefaultLangId || langId == kSystemDefaultLangId) langId = kFallbackLangId;
  userDefaultLangId.store(langId, std::memory_order_release);
}

int32_t ResolveLangId(int32_t langId) {
  if (langId == 0 || langId == kUserDefaultLangId || langId == kSystemDefaultLangId) return UserDefaultLangId();
  return langId;
}

// Gives 0 both for an unlisted language and for a listed one without an ANSI code page, so callers
// must handle 0.
int32_t GetLocaleAnsiCodePage(int32_t langId) {
  const TLanguageInfo* info = FindLanguageInfo(langId);
  return info ? info->AnsiCodePage : 0;
}

int32_t GetLocaleOemCodePage(int32_t langId) {
  const TLanguageInfo* info = FindLanguageInfo(langId);
  return info ? info->OemCodePage : 0;
}

uint8_t GetLanguageCharset(int32_t langId, bool useAcpFallback) {
  std::optional<uint8_t> charset = CharsetOfCodePage(GetLocaleAnsiCodePage(langId));
  uint8_t result = charset ? *charset : static_cast<uint8_t>(kAnsiCharset);
  // This cannot tell a language whose own charset is ANSI from one without a charset. With
  // useAcpFallback both take the charset of the default code page, if it has one.
  if (result == kAnsiCharset && useAcpFallback) {
    std::optional<uint8_t> system = CharsetOfCodePage(DefaultCodePage());
    if (system) result = *system;
  }
  return result;
}

// Passes no fallback, so the charset depends on the given language and not on the user's default
// code page.
void SetFontLanguageCharset(TFontRequest& font, int32_t langId) { font.Charset = GetLanguageCharset(langId, false); }

std::string GetLanguageName(int32_t langId) {
  langId = ResolveLangId(langId);
  char icuLocale[96] = {};
  UErrorCode status = U_ZERO_ERROR;
  if (const TLanguageInfo* info = FindLanguageInfo(langId)) {
    uloc_forLanguageTag(info->Tag, icuLocale, sizeof icuLocale, nullptr, &status);
  } else {
    // Ids outside our table: ICU knows many more, for their names.
    if (langId <= 0 || langId > 0xFFFF) return std::string();
    uloc_getLocaleForLCID(static_cast<uint32_t>(langId), icuLocale, sizeof icuLocale, &status);
  }
  // One check for both branches: either conversion may have failed or left the locale name empty.
  if (U_FAILURE(status) || !icuLocale[0]) return std::string();
  return DisplayNameOfLocale(icuLocale);
}

// Reads the separator out of ICU's short time pattern for the language: "h:mm a" gives ":" and
// "HH.mm" gives ".". Any failure on the way gives ":".
std::string TimeSeparatorOf(int32_t langId) {
  langId = ResolveLangId(langId);
  const TLanguageInfo* info = FindLanguageInfo(langId);
  char icuLocale[96] = {};
  UErrorCode status = U_ZERO_ERROR;
  uloc_forLanguageTag(info ? info->Tag : "en-US", icuLocale, sizeof icuLocale, nullptr, &status);
  if (U_FAILURE(status)) return ":";
  status = U_ZERO_ERROR;
  UDateFormat* format = udat_open(UDAT_SHORT, UDAT_NONE, icuLocale, nullptr, 0, nullptr, 0, &status);
  if (U_FAILURE(status) || !format) return ":";
  UChar pattern[128];
  const int32_t length = udat_toPattern(format, false, pattern, 128, &status);
  // Closed before the result is checked, so that no return below leaks the format.
  udat_close(format);
  if (U_FAILURE(status) || length <= 0 || length >= 128) return ":";
  // The literal text between the hour field and the minute field.
  int32_t i = 0;
  while (i < length && pattern[i] != u'H' && pattern[i] != u'h' && pattern[i] != u'K' && pattern[i] != u'k') ++i;
  while (i < length && (pattern[i] == u'H' || pattern[i] == u'h' || pattern[i] == u'K' || pattern[i] == u'k')) ++i;
  std::u16string separator;
  bool quoted = false;
  // Quotes mark literal text and are dropped themselves. In "HH 'h' mm" the quoted h is kept, so
  // the separator is " h ", and an m inside quotes would not end it.
  for (; i < length && (quoted || pattern[i] != u'm'); ++i) {
    if (pattern[i] == u'\'') {
      quoted = !quoted;
      continue;
    }
    separator += static_cast<char16_t>(pattern[i]);
  }
  // Reaching the end means that no minute field was found, so whatever was gathered is not a
  // separator.
  if (separator.empty() || i >= length) return ":";
  std::string out;
  for (char16_t c : separator) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

// Never 0: 1252 stands in when the user's language has no ANSI code page.
int32_t DefaultCodePage() {
  int32_t codePage = GetLocaleAnsiCodePage(UserDefaultLangId());
  return codePage ? codePage : 1252;
}

uint8_t DefaultCharset() { return GetLanguageCharset(UserDefaultLangId(), true); }

int32_t CharsetToCodePage(uint8_t charset) {
  std::optional<int32_t> codePage = CodePageOfCharset(charset);
  if (codePage) return *codePage;
  // The OEM set is the user's DOS code page, as its fonts draw it.
  if (charset == kOemCharset) {
    const int32_t oem = GetLocaleOemCodePage(UserDefaultLangId());
    // 437 is used when the user's language has no DOS code page.
    return oem ? oem : 437;
  }
  return DefaultCodePage();
}

// A code page without a charset gets the default one, so converting to a charset and back may give
// a different code page.
uint8_t CodePageToCharset(int32_t codePage) {
  std::optional<uint8_t> charset = CharsetOfCodePage(codePage);
  return charset ? *charset : DefaultCharset();
}

void InstallAccentFoldingSource(const TAccentFoldingSource* source) { AccentFoldingSlot().Install(source); }

const TAccentFoldingSource& AccentFoldingSource() { return AccentFoldingSlot().Get(); }

bool IsAlphaNumericChar(int32_t langId, uint8_t ch) { return CaseTableOf(langId).alphaNumeric[ch]; }

void UpperCaseBuffer(int32_t langId, const uint8_t* src, uint8_t* dst, int32_t len) {
  const TCaseTable& table = CaseTableOf(langId);
  for (int32_t i = 0; i < len; ++i) dst[i] = table.upper[src[i]];
}

std::string UpperCaseLocale(int32_t langId, std::string_view s) {
  std::string out(s);
  const TCaseTable& table = CaseTableOf(langId);
  // The cast to uint8_t keeps bytes above 127 from becoming negative indexes where char is signed.
  for (char& c : out) c = static_cast<char>(table.upper[static_cast<uint8_t>(c)]);
  return out;
}

// Only the listed bytes change, so callers that want lower-case letters folded must upper-case
// them first, as SameTextLocale does. src and dst may be the same buffer.
void FoldAccents(const uint8_t* src, uint8_t* dst, int32_t len) {
  // Sorted by byte, for the binary search.
  static constexpr uint8_t kAccented[] = {0xC0, 0xC1, 0xC2, 0xC8, 0xC9, 0xCA, 0xCC, 0xCD,
                                          0xCE, 0xD2, 0xD3, 0xD4, 0xD9, 0xDA, 0xDB};
  // Matches kAccented position by position: 0xC9 is at index 4, and kPlain[4] is 'E'. A change to
  // one table needs the same change in the other.
  static constexpr char kPlain[] = "AAAEEEIIIOOOUUU";
  for (int32_t i = 0; i < len; ++i) {
    const uint8_t* hit = std::lower_bound(std::begin(kAccented), std::end(kAccented), src[i]);
    dst[i] = hit != std::end(kAccented) && *hit == src[i]
                 ? static_cast<uint8_t>(kPlain[hit - std::begin(kAccented)])
                 : src[i];
  }
}

bool SameTextLocale(int32_t langId, const uint8_t* a, const uint8_t* b, int32_t lenA, int32_t lenB) {
  // Upper-casing and folding both map one byte to one byte, so texts of different length cannot
  // match.
  if (lenA != lenB) return false;
  if (lenA <= 0) return true;
  const TCaseTable& table = CaseTableOf(langId);
  // Both conditions are settled before the loop: the language must be French and the installed
  // source must ask for folding.
  bool fold = PrimaryLanguageOf(ResolveLangId(langId)) == kLangFrench &&
              AccentFoldingSource().FoldsFrenchAccents();
  for (int32_t i = 0; i < lenA; ++i) {
    // Upper case comes before folding. In 1252, 0xE9 becomes 0xC9 and then 'E', so it equals a
    // plain "e" when folding is on.
    uint8_t x = table.upper[a[i]];
    uint8_t y = table.upper[b[i]];
    if (fold) {
      FoldAccents(&x, &x, 1);
      FoldAccents(&y, &y, 1);
    }
    if (x != y) return false;
  }
  return true;
}

// Tertiary strength counts accents and case as differences. The order follows the user's default
// language, as there is no language parameter.
int32_t CompareTextCase(std::string_view a, std::string_view b) { return Collate(a, b, UCOL_TERTIARY); }

// Secondary strength ignores case but still tells accents apart, so 0 here does not mean that the
// texts are identical.
int32_t CompareTextLocale(std::string_view a, std::string_view b) { return Collate(a, b, UCOL_SECONDARY); }

// With upper false the byte comes back unchanged, not lower-cased; LowerCaseChar does that.
uint8_t MapCharCase(uint8_t ch, bool upper, int32_t langId) {
  return upper ? CaseTableOf(langId).upper[ch] : ch;
}

uint8_t LowerCaseChar(uint8_t ch, int32_t langId) { return CaseTableOf(langId).lower[ch]; }

bool IsCasedLetter(uint8_t ch, int32_t langId) {
  const TCaseTable& table = CaseTableOf(langId);
  // A byte without case forms maps to itself in both tables, so the two differ only for a letter
  // that has a counterpart in the code page.
  return table.upper[ch] != table.lower[ch];
}

bool IsUpperCaseLetter(uint8_t ch, int32_t langId) {
  const TCaseTable& table = CaseTableOf(langId);
  // The first test is needed because a digit such as '5' also equals its own upper-case form.
  return table.upper[ch] != table.lower[ch] && table.upper[ch] == ch;
}

}  // namespace tavelmir
