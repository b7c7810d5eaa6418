// The code-page tables read once from the C library's iconv converters.

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "platform/CodePages.h"

namespace tavelmir {

namespace {

const char* IconvName(int32_t codePage) {
  switch (codePage) {
    case 437: return "CP437";
    case 850: return "CP850";
    case 852: return "CP852";
    case 866: return "CP866";
    case 874: return "CP874";
    case kMacRomanCodePage: return "MACINTOSH";
    default: break;
  }
  static const char* const kWindows[] = {"CP1250", "CP1251", "CP1252", "CP1253", "CP1254",
                                         "CP1255", "CP1256", "CP1257", "CP1258"};
  if (codePage >= 1250 && codePage <= 1258) return kWindows[codePage - 1250];
  return nullptr;
}

// One byte through an open converter; kUndefinedChar when it has no
// character. Each byte is converted alone, with the converter's state reset
// before and flushed after (1258 holds a base letter back for a combining mark).
char32_t ConvertByte(iconv_t cd, uint8_t byte) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char in[1] = {static_cast<char>(byte)};
  char out[16];
  char* inPtr = in;
  size_t inLeft = 1;
  char* outPtr = out;
  size_t outLeft = sizeof out;
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
    return kUndefinedChar;
  if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1)) return kUndefinedChar;
  size_t produced = sizeof out - outLeft;
  if (produced != 4) return kUndefinedChar;  // none, or more than one character
  uint32_t ch;
  std::memcpy(&ch, out, 4);  // UTF-32 in the machine's order
  return static_cast<char32_t>(ch);
}

std::optional<TCodePageTable> BuildFromIconv(int32_t codePage) {
  const char* name = IconvName(codePage);
  if (!name) return std::nullopt;
  iconv_t cd = iconv_open(
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
      "UTF-32LE",
#else
      "UTF-32BE",
#endif
      name);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::array<char32_t, 256> chars{};
  for (int b = 0; b < 256; ++b) chars[b] = ConvertByte(cd, static_cast<uint8_t>(b));
  iconv_close(cd);
  return TCodePageTable(codePage, chars);
}

TCodePageTable BuildSymbolTable() {
  std::array<char32_t, 256> chars{};
  std::vector<std::pair<char32_t, uint8_t>> plain;
  for (int b = 0; b < 256; ++b) {
    // Control bytes keep their meaning; the glyph bytes live in the private area.
    chars[b] = b < 0x20 ? static_cast<char32_t>(b) : static_cast<char32_t>(0xF000 + b);
    if (b >= 0x20) plain.emplace_back(static_cast<char32_t>(b), static_cast<uint8_t>(b));
  }
  return TCodePageTable(kSymbolCodePage, chars, plain);
}

class TIconvCodePageService final : public TCodePageService {
 public:
  TIconvCodePageService() {
    for (int32_t codePage : kSupportedCodePages) {
      if (codePage == kSymbolCodePage) {
        tables_.emplace(codePage, BuildSymbolTable());
      } else if (std::optional<TCodePageTable> table = BuildFromIconv(codePage)) {
        tables_.emplace(codePage, std::move(*table));
      }
    }
  }

  const TCodePageTable* FindTable(int32_t codePage) const override {
    auto it = tables_.find(codePage);
    return it == tables_.end() ? nullptr : &it->second;
  }

 private:
  std::map<int32_t, TCodePageTable> tables_;
};

}  // namespace

std::unique_ptr<TCodePageService> CreateIconvCodePageService() {
  return std::make_unique<TIconvCodePageService>();
}

}  // namespace tavelmir
