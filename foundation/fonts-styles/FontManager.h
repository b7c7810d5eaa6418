#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/fonts-styles/FormatRecords.h"
#include "platform/Fonts.h"

namespace tavelmir {

// One installed font family.
struct TFontFamily {
  std::string Name;
  int32_t Charset = fcAnsi;  // the first character set the system reported
  int32_t PitchAndFamily = 0;
  bool IsRegistered = false;  // a registered font stands for this family
};

// A face with a character set, named by its index from TCharFormat's font
// slot. Registrations of one face share an Id, so a run can move to another
// character set of the same face.
struct TRegisteredFont {
  bool Present = false;      // the face is an installed family
  int32_t FamilyIndex = -1;  // -1 when not present
  int32_t Id = 0;
  std::string Name;          // as registered
  int32_t Charset = fcAnsi;  // the set this registration stands for
  int32_t FontCharset = fcAnsi;  // the set asked of the system; kept by variants
  int32_t PitchAndFamily = 0;

  std::string GetFaceName(const std::vector<TFontFamily>& families) const;
};

// One created font of the cache, with the metrics and the 256 widths that
// layout measures with, so that measuring needs no font calls.
class TSharedFont {
 public:
  std::unique_ptr<IPlatformFont> Handle;
  TCharFormat CharFormat;  // as asked; the size slot holds the height in device units
  TTextMetric TextMetric;
  int32_t Ascent = 0;
  int32_t Descent = 0;  // descent plus external leading
  int32_t CharWidths[256] = {};
  int32_t UseCount = 0;

  int32_t TextWidth(const uint8_t* text, int32_t length) const;
  int32_t TextWidth(std::string_view text) const {
    return TextWidth(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()));
  }
};

// Two requests give the same font when font, height, bold, italic, both
// strike-throughs, underline and horizontal scale agree. The kerning cache
// keys its entries by the same rule.
bool SameFontRequest(const TCharFormat& format, int32_t height, const TCharFormat& cached);

// How the font box speaks to the user; the message boxes stand behind it.
class TFontNamePrompts {
 public:
  virtual ~TFontNamePrompts() = default;
  virtual void Warn(const std::string& text) = 0;
  // An optional message, which the user may have switched off: true unless
  // the answer is Cancel.
  virtual bool AskOptional(int32_t number, const std::string& text) = 0;
};

enum class TFontListScope { FavoritesFirstThenAll, FavoritesOnly };

struct TFontNameItem {
  std::string Name;
  int32_t FamilyIndex = -1;
};

// An entry of a reader's font table, for RegisterFontTable.
struct TFontTableEntry {
  std::string Name;
  int32_t Charset = kMixed;
  int32_t Pitch = 0;
  int32_t Family = 0;
  int32_t FontIndex = -1;
};

// The process-wide list of registered fonts, the installed families, the
// user's favourite faces, the log of replaced faces, and the cache of created
// fonts that layout and painting select. Registered fonts are never removed
// during a run: documents, the clipboard and the format palette keep indexes.
class TFontManager {
 public:
  static constexpr int32_t kCacheLimit = 40;
  static constexpr int32_t kCacheEviction = 10;
  static constexpr int32_t kAbsentFontMessage = 10;
  static constexpr uint8_t kNoSubstitutionLog = 2;
  static constexpr const char* kFontHistoryKey = "FontHistory";
  static constexpr const char* kDefaultFontHistory = "Arial||Times New Roman||Verdana";

  // The default character set is that of the program's default language.
  explicit TFontManager(IFontSystem& system = FontSystem(), int32_t defaultCharset = fcAnsi);
  ~TFontManager();
  TFontManager(const TFontManager&) = delete;
  TFontManager& operator=(const TFontManager&) = delete;

  // The stored favourites: names separated by "||".
  void LoadFontHistory(const std::string& stored);
  std::string SaveFontHistory() const;

  std::vector<TFontNameItem> FillFontNames(TFontListScope scope) const;

  int32_t IndexOfFamily(std::string_view name) const;
  int32_t FindFamily(std::string_view name, bool tryShortened) const;
  int32_t IndexOfFontName(std::string_view name) const;

  // Charset kMixed: a registration of the face as it stands, else the default set.
  int32_t RegisterFont(std::string_view name, int32_t charset, int32_t pitchAndFamily, bool tryShortened);
  template <class Entries>
  void RegisterFontTable(Entries& entries) {
    for (auto& entry : entries) entry.FontIndex = RegisterFont(entry.Name, entry.Charset, entry.Pitch | entry.Family, true);
  }
  int32_t GetCharsetVariant(int32_t fontId, int32_t charset);
  // fontIndex kMixed: the selection mixes fonts.
  bool ValidateFontName(int32_t& fontIndex, const std::string& name, TFontNamePrompts& prompts);

  std::string GetFaceName(int32_t fontIndex) const;
  std::string GetSubstituteFace(const std::string& name) const;

  // Puts a font for the attributes at the height (device units) into the
  // device, which may be null for measuring. The font stays valid until the
  // cache evicts it or Refresh runs.
  const TSharedFont& SelectFont(const TCharFormat& format, int32_t height, IFontDevice* device, bool select,
                                bool noLog = false);

  void SortCacheByUse();
  // After the system's fonts changed. The listeners then drop what depends on
  // fonts (the kerning cache, documents' layout, the symbol dialog's lists).
  void Refresh();
  void AddRefreshListener(std::function<void()> listener) { refreshListeners_.push_back(std::move(listener)); }

  const TSharedFont* LastFont() const { return lastFont_; }
  // Changes when the fonts this manager creates may differ from those it
  // created before (a Refresh), and differs between managers, so that
  // copies of font metrics kept elsewhere know when they are stale.
  uint64_t Generation() const { return generation_; }
  int32_t DefaultCharset() const { return defaultCharset_; }

  bool LastFontSelected = false;
  uint8_t Flags = 0;
  std::vector<std::unique_ptr<TSharedFont>> Cache;  // most recent first
  std::vector<std::string> SubstitutedFaces;
  std::vector<std::string> SubstituteFaces;
  int32_t NextFontId = 0;
  int32_t DefaultSansFont = -1;
  int32_t DefaultSerifFont = -1;
  int32_t SymbolFont = -1;
  std::vector<std::string> FavoriteFonts;  // sorted
  std::vector<TFontFamily> Families;       // sorted by name, ASCII case-insensitive
  std::vector<TRegisteredFont> RegisteredFonts;
  // Takes the low byte of each created font; the encryption pool feeds on it.
  std::function<void(uint8_t)> EntropySink;

 private:
  enum class TSymbolRule { Apply, Skip };
  // A registration's index, or the set the symbol rule sends it on with
  // (kMixed when it was not sent on).
  struct TRegistration {
    int32_t Index;
    int32_t Redirect;
  };
  TRegistration Register(std::string_view name, int32_t charset, int32_t pitchAndFamily, bool tryShortened,
                         TSymbolRule symbolRule);
  void EnumerateFamilies();
  void MatchRegisteredFonts();
  void RegisterEnumeratedFonts();
  std::unique_ptr<TSharedFont> CreateSharedFont(const TCharFormat& format, int32_t height);

  IFontSystem& system_;
  int32_t defaultCharset_;
  std::vector<TFontFaceInfo> faces_;  // the last enumeration
  const TSharedFont* lastFont_ = nullptr;
  uint64_t generation_ = 0;
  std::vector<std::function<void()>> refreshListeners_;
};

// Text comparison of face names: ASCII letters without case, other bytes exact.
int CompareFaceNames(std::string_view a, std::string_view b);
bool SameFaceName(std::string_view a, std::string_view b);

}  // namespace tavelmir
