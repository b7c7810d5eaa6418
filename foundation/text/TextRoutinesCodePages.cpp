#include "foundation/text/TextRoutinesCodePages.h"

#include <array>
#include <map>

#include "foundation/text/TextRoutinesLocale.h"
#include "platform/CodePages.h"

namespace tavelmir {

namespace {

bool IsSurrogateLead(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsSurrogateTrail(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool Has(int32_t codePage, char16_t ch) {
  const TCodePageTable* table = CodePageService().FindTable(codePage);
  return table && table->FromUnicode(ch).has_value();
}

// One character of the text starting at i (a surrogate pair is one), as bytes
// appended to out; i moves past it.
void ConvertOne(std::u16string_view text, size_t& i, const TCodePageTable& table, std::string& out) {
  char16_t c = text[i++];
  if (IsSurrogateLead(c) && i < text.size() && IsSurrogateTrail(text[i])) {
    ++i;
    out.push_back('?');  // no single-byte code page has characters past U+FFFF
    return;
  }
  if (c >= 0xF000 && c <= 0xF0FF) {
    // Symbol-font glyphs keep their byte; the control range would become
    // in-text codes, so it does not.
    out.push_back(c >= 0xF020 ? static_cast<char>(c & 0xFF) : '?');
    return;
  }
  out.push_back(static_cast<char>(table.FromUnicodeOr(c, '?')));
}

}  // namespace

int32_t CharCodePage(char16_t ch, int32_t defaultCodePage) {
  if (ch < 128) return defaultCodePage;  // ASCII is in every code page
  if ((ch >= 128 && ch <= 255) || ch == 338 || ch == 339) return 1252;
  if ((ch >= 256 && ch <= 337) || (ch >= 340 && ch <= 383)) {
    for (int32_t codePage : {1250, 1254, 1257})
      if (Has(codePage, ch)) return codePage;
    return 1250;
  }
  if (ch >= 384 && ch <= 591) {
    // Latin Extended-B: Baltic by the block, but the Vietnamese horned letters
    // are only in 1258.
    if (!Has(1257, ch) && Has(1258, ch)) return 1258;
    return 1257;
  }
  if (ch >= 880 && ch <= 1023) return 1253;
  if (ch >= 1024 && ch <= 1279) return 1251;
  if (ch >= 1424 && ch <= 1535) return 1255;
  if (ch >= 1536 && ch <= 1791) return 1256;
  return defaultCodePage;
}

int32_t DominantCodePage(std::u16string_view text, int32_t defaultCodePage) {
  std::map<int32_t, int32_t> counts;  // ordered: the first of equal counts is the smaller code page
  for (char16_t c : text) {
    int32_t codePage = CharCodePage(c, 0);
    if (codePage) ++counts[codePage];
  }
  int32_t best = defaultCodePage;
  int32_t bestCount = 0;
  for (const auto& [codePage, count] : counts) {
    if (count > bestCount) {
      best = codePage;
      bestCount = count;
    }
  }
  return best;
}

std::string ConvertWideToCodePage(std::u16string_view text, int32_t codePage) {
  const TCodePageTable& table = CodePageTableOrDefault(codePage);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) ConvertOne(text, i, table, out);
  return out;
}

std::string ConvertWideToAnsiAuto(std::u16string_view text, int32_t& codePage) {
  codePage = DominantCodePage(text, DefaultCodePage());
  return ConvertWideToCodePage(text, codePage);
}

std::string ConvertWideToAnsiRuns(std::u16string_view text, std::vector<TCodePageRun>& runs) {
  runs.clear();
  std::string out;
  out.reserve(text.size());
  int32_t current = 0;  // none yet: leading characters join the first run
  for (char16_t c : text) {
    if ((current = CharCodePage(c, 0)) != 0) break;
  }
  if (!current) current = DefaultCodePage();
  const TCodePageTable* table = &CodePageTableOrDefault(current);
  // Most text is ASCII, which stays as it is in every code page that keeps it.
  const auto keepsAscii = [](const TCodePageTable& t) {
    for (char32_t c = 32; c < 128; ++c)
      if (t.FromUnicodeOr(c, 0) != c) return false;
    return true;
  };
  bool ascii = keepsAscii(*table);
  for (size_t i = 0; i < text.size();) {
    const char16_t c = text[i];
    if (c >= 32 && c < 128 && ascii) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    int32_t codePage = CharCodePage(c, 0);
    if (codePage && codePage != current) {
      runs.push_back({static_cast<int32_t>(out.size()), current});
      current = codePage;
      table = &CodePageTableOrDefault(current);
      ascii = keepsAscii(*table);
    }
    ConvertOne(text, i, *table, out);
  }
  if (!text.empty()) runs.push_back({static_cast<int32_t>(out.size()), current});
  return out;
}

void MacRomanToAnsi(const uint8_t* src, uint8_t* dst, int32_t len) {
  // Mac OS Roman code -> Windows-1252 code; codes not listed stay.
  static constexpr uint8_t kPairs[][2] = {
      {128, 196}, {129, 197}, {130, 199}, {131, 201}, {132, 209}, {133, 214}, {134, 220}, {135, 225},
      {136, 224}, {137, 226}, {138, 228}, {139, 227}, {140, 229}, {141, 231}, {142, 233}, {143, 232},
      {144, 234}, {145, 235}, {146, 237}, {147, 236}, {148, 238}, {149, 239}, {150, 241}, {151, 243},
      {152, 242}, {153, 244}, {154, 246}, {155, 245}, {156, 250}, {157, 249}, {158, 251}, {159, 252},
      {161, 176}, {164, 167}, {166, 182}, {167, 223}, {168, 174}, {171, 180}, {172, 168}, {174, 198},
      {175, 216}, {180, 165}, {187, 170}, {188, 186}, {190, 230}, {191, 248}, {192, 191}, {193, 161},
      {194, 172}, {199, 171}, {200, 187}, {202, 160}, {203, 192}, {204, 195}, {205, 213}, {214, 247},
      {216, 255}, {219, 164}, {225, 183}, {229, 194}, {230, 202}, {231, 193}, {232, 203}, {233, 200},
      {234, 205}, {235, 206}, {236, 207}, {237, 204}, {238, 211}, {239, 212}, {241, 210}, {242, 218},
      {243, 219}, {244, 217}, {248, 175}, {252, 184},
  };
  static const auto kTable = [] {
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(i);
    for (const auto& pair : kPairs) t[pair[0]] = pair[1];
    return t;
  }();
  for (int32_t i = 0; i < len; ++i) dst[i] = kTable[src[i]];
}

}  // namespace tavelmir
