// The settings sections of the options: what LoadOptions reads and
// SaveOptions writes, with bounds and defaults. Plain flags and numbers live
// in one key table per section (OptionKeys.h) that serves both directions.
#include <algorithm>
#include <cctype>
#include <climits>

#include "foundation/settings/OptionKeys.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/settings/SettingsStorage.h"
#include "foundation/text/DateTime.h"
#include "foundation/text/TextRoutines.h"
#include "platform/Drives.h"

namespace tavelmir {

namespace {

// The pair kMinInt and kMaxInt also stands for "no bound" in calls such as the hlpwnd_
// coordinates, where a value may be negative or lie beyond the screen.
constexpr int32_t kMinInt = INT32_MIN;
constexpr int32_t kMaxInt = INT32_MAX;
// User schemes beyond this many are not read: a damaged count must not stall the start.
constexpr int32_t kMaxUserSchemes = 10000;
// Shorter stored answers are padded with zero bytes up to this size, so indexes 0 to 31 exist
// whatever was stored.
constexpr int32_t kMinOptionalMsgBytes = 32;

// The parts are joined with "||", the separator that LoadColorsAndLanguage splits on and
// SaveColorsAndLanguage joins with, so this default and a stored list go through the same code.
// Adjacent literals are glued together, hence the "||" at the end of each line but the last.
const char* const kDefaultFileExts =
    "ani||arj||asp||avi||bak||bat||bmp||cab||cfg||cgi||chm||cod||com||css||cur||dat||dll||doc||dot||drv||emf||"
    "exe||gif||hlp||htm||html||ico||inf||ini||jpeg||jpg||js||lnk||log||midi||mp3||mpeg||mpg||ocx||pcx||php||pif||"
    "pl||png||rar||rtf||shtml||tga||tif||tiff||tmp||ttf||txt||wav||wmf||wmv||wri||xls||xml||zip";

// The cast loses nothing only while min, max and def all lie within 0 to 255; callers keep to
// that.
uint8_t ReadByte(TSettingsStorage& s, const char* key, int32_t min, int32_t max, int32_t def) {
  return static_cast<uint8_t>(s.ReadInteger(key, min, max, def));
}

// Extends the key prefix by a subsection for long and binary values.
class TPrefixExtension {
 public:
  // Saved takes a copy of the prefix, not a reference, because the next statement changes the
  // original. The storage must outlive this object.
  TPrefixExtension(TSettingsStorage& storage, const std::string& subsection)
      : Storage(storage), Saved(storage.KeyPrefix) {
    // The subsection is appended as it stands, so callers pass it with its closing backslash, for
    // example "Print\\".
    Storage.KeyPrefix += subsection;
  }
  // Restoring in the destructor puts the prefix back on an early return or an exception too.
  // Nested extensions undo themselves in reverse order.
  ~TPrefixExtension() { Storage.KeyPrefix = Saved; }
  // A copy would restore the prefix a second time, possibly after someone else had changed it, so
  // copying is ruled out.
  TPrefixExtension(const TPrefixExtension&) = delete;
  TPrefixExtension& operator=(const TPrefixExtension&) = delete;

 private:
  TSettingsStorage& Storage;
  std::string Saved;
};

// Reads a binary value under the extended prefix and copies the bytes out of the temporary
// TMemory, so the returned block owns its data. The prefix is back to its old value when the
// function returns.
TSettingsBlock ReadBlock(TSettingsStorage& s, const std::string& subsection, const char* name) {
  TPrefixExtension prefix(s, subsection);
  TMemory block;
  s.ReadBinary(name, block);
  return TSettingsBlock(block.Data, block.Data + block.Size);
}

// Counterpart of ReadBlock: a block comes back only if both are given the same subsection and
// name. An empty block is still passed on, with length 0.
void WriteBlock(TSettingsStorage& s, const std::string& subsection, const char* name, const TSettingsBlock& block) {
  TPrefixExtension prefix(s, subsection);
  s.WriteBinary(name, block.data(), static_cast<int32_t>(block.size()));
}

// An empty folder stays empty instead of turning into "/", because ReadFolder and LoadLoadSave
// treat empty as "use the default". "a/b" becomes "a/b/", and "a/b/" is left alone.
std::string WithSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// A folder option: empty means the default below the program's data folder.
std::string ReadFolder(TSettingsStorage& s, const char* key, const std::string& defaultFolder) {
  // The default is not handed to ReadString, because a key that exists but holds an empty string
  // must lead to the default folder too; WriteFolder stores exactly that.
  const std::string value = s.ReadString(key, std::string());
  return value.empty() ? defaultFolder : WithSeparator(value);
}

// Stores an empty string when the folder is the default one, so the option follows the data folder
// if that moves later. Both sides get their separator before the comparison, so "x/backup" and
// "x/backup/" count as the same folder.
void WriteFolder(TSettingsStorage& s, const char* key, const std::string& value, const std::string& defaultFolder) {
  s.WriteString(key, WithSeparator(value) == WithSeparator(defaultFolder) ? std::string() : value);
}

// Cuts text at each separator: "a||b" gives "a" and "b". A leading or doubled separator gives an
// empty part, which the callers here drop, while a trailing one adds nothing and empty text gives
// no parts. The separator must not be empty, or start would stop advancing and the loop would not
// end.
std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find(separator, start);
    // No further separator: the rest of the text is the last part.
    if (end == std::string::npos) {
      parts.push_back(text.substr(start));
      break;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + separator.size();
  }
  return parts;
}

// Puts the separator between parts only, so one part is written as it is and an empty list gives
// an empty string. A part must not contain the separator itself, since Split would then return it
// as two.
std::string Join(const std::vector<std::string>& parts, const std::string& separator) {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += separator;
    text += parts[i];
  }
  return text;
}

bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
  // The size test comes first because std::equal with three iterators reads as many characters
  // from b as a has. The casts to unsigned char are needed since tolower is undefined for negative
  // values other than EOF. The comparison goes byte by byte.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Answers of the optional messages: a byte per pair of hex digits, at least
// 32 bytes; a pair that is not hex reads as 0.
TSettingsBlock DecodeOptionalMessages(const std::string& text) {
  // Starts with zeros, so a pair that fails the digit test needs no branch of its own. The
  // division drops an odd last digit: "01f" gives one byte, 1.
  TSettingsBlock block(text.size() / 2, 0);
  for (size_t i = 0; i < block.size(); ++i) {
    const int high = HexDigitValue(text[2 * i]);
    const int low = HexDigitValue(text[2 * i + 1]);
    // Both digits must be valid for the byte to count: "1f" gives 1 * 16 + 15 = 31, while "1x"
    // leaves 0.
    if (high != kNotHexDigit && low != kNotHexDigit) block[i] = static_cast<uint8_t>(high * 16 + low);
  }
  // Padding works upwards only; a longer stored text keeps all its bytes.
  if (block.size() < kMinOptionalMsgBytes) block.resize(kMinOptionalMsgBytes, 0);
  return block;
}

// Writes two lower-case digits per byte, high half first, as DecodeOptionalMessages expects: 31
// becomes "1f". The text is thus always twice as long as the block.
std::string EncodeOptionalMessages(const TSettingsBlock& block) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t byte : block) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

int32_t NormalizeBookletSize(int32_t size) {
  // Must be tested before the rounding, which could otherwise change the marker into an ordinary
  // size.
  if (size == kBookletSizeNotSet) return size;
  if (size >= 65) return 64;
  // Integer division rounds down to a multiple of 4: 7 becomes 4 and 63 becomes 60, while 64
  // stays. Anything from 65 up has already been cut to 64.
  return size / 4 * 4;
}

// Gives each screen resolution a key of its own, for example "OpenDlgSize_1920x1080", so a dialog
// size chosen on one screen is not applied on another. Loading and saving must build it from the
// same Env sizes.
std::string OpenDialogSizeKey(int32_t w, int32_t h) {
  return "OpenDlgSize_" + std::to_string(w) + "x" + std::to_string(h);
}

// Takes 64 bits so that callers can add or multiply first and limit afterwards; a sum done in 32
// bits would already have overflowed. 2147483647 + 150 comes out as 2147483647.
int32_t ClampToInt(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, kMinInt, kMaxInt)); }

using TBarKey = TOptionKey<TViewBars>;
// The bars of a view record, MouseMode apart (print preview only).
const TBarKey kViewBarKeys[] = {
    {"MarginBorders", &TViewBars::MarginBorders},
    {"Ruler", &TViewBars::Ruler},
    {"VerRuler", &TViewBars::VerRuler},
    {"Bookmarks", &TViewBars::Bookmarks},
    {"ScrollBars", &TViewBars::ScrollBars, TBarKey::Number, 0, 3},
    {"DocBtnBar", &TViewBars::DocBtnBar},
    {"StatusBar", &TViewBars::StatusBar},
};

using TEditKey = TOptionKey<TEditOptions>;
// A row holds the stored name, the member, the kind, the lowest and highest value and the default.
// The stored names may contain characters that a member name cannot, such as "&". Changing one
// makes the settings already saved under the old name unreachable.
const TEditKey kEditKeys[] = {
    {"ReplaceSel", &TEditOptions::ReplaceSel, TEditKey::Flag, 0, 1, 1},
    {"Drag&Drop", &TEditOptions::DragDrop, TEditKey::Flag, 0, 1, 1},
    {"GroupUndo", &TEditOptions::GroupUndo, TEditKey::Flag, 0, 1, 1},
    {"UndoAfterSave", &TEditOptions::UndoAfterSave, TEditKey::Flag, 0, 1, 1},
    {"FindWordAtCursor", &TEditOptions::FindWordAtCursor, TEditKey::Flag, 0, 1, 1},
    {"SelWholeWords", &TEditOptions::SelWholeWords, TEditKey::Flag, 0, 1, 1},
    {"StepLikeColumns", &TEditOptions::StepLikeColumns, TEditKey::Flag, 0, 1, 0},
    {"WiseCut&Paste", &TEditOptions::WiseCutPaste, TEditKey::Flag, 0, 1, 1},
    {"DiscrVerScroll", &TEditOptions::DiscrVerScroll, TEditKey::Flag, 0, 1, 0},
    {"FmtWithoutSel", &TEditOptions::FmtWithoutSel, TEditKey::Flag, 0, 1, 1},
    {"TreatURLsAsWords", &TEditOptions::TreatURLsAsWords, TEditKey::Flag, 0, 1, 1},
    {"Click&Type", &TEditOptions::ClickType, TEditKey::Flag, 0, 1, 1},
};

using TGeneralKey = TOptionKey<TGeneralOptions>;
// Measurements (its default follows the locale) stands between the two.
const TGeneralKey kGeneralKeys[] = {
    {"NewDocAtStartUp", &TGeneralOptions::NewDocAtStartUp, TGeneralKey::Flag, 0, 1, 1},
    {"ShowSplash", &TGeneralOptions::ShowSplash, TGeneralKey::Flag, 0, 1, 1},
    {"AlwaysShowTemplWnd", &TGeneralOptions::AlwaysShowTemplWnd, TGeneralKey::Flag, 0, 1, 0},
    {"NewDocsContNum", &TGeneralOptions::NewDocsContNum, TGeneralKey::Flag, 0, 1, 1},
    {"FullPaths", &TGeneralOptions::FullPaths, TGeneralKey::Flag, 0, 1, 1},
    {"OfferDocProp", &TGeneralOptions::OfferDocProp, TGeneralKey::Flag, 0, 1, 0},
    {"DocsToKeep", &TGeneralOptions::DocsToKeep, TGeneralKey::Number, 0, 30, 10},
};
// Kept apart from kGeneralKeys because Measurements needs a default worked out at run time, which
// a constant table cannot hold. LoadGeneral and SaveGeneral go through the two tables in the same
// order.
const TGeneralKey kGeneralLaterKeys[] = {
    {"FavFonts", &TGeneralOptions::FavFonts, TGeneralKey::Flag, 0, 1, 0},
    {"UpdFlds", &TGeneralOptions::UpdFlds, TGeneralKey::Flag, 0, 1, 1},
};

using TViewKey = TOptionKey<TViewOptions>;
// The view record's bars stand between the two.
const TViewKey kViewKeys[] = {
    {"PicDrawing", &TViewOptions::PicDrawing, TViewKey::Number, 0, 1, 0},
    {"SpecSymbTypes", &TViewOptions::SpecSymbTypes, TViewKey::Number, 0, 255, 31},
    {"FldShading", &TViewOptions::FldShading, TViewKey::Number, 0, 2, 2},
};
// DocBtnBarAlign starts at 1, unlike the other numbers of this section, so 0 is not among its
// values.
const TViewKey kViewLaterKeys[] = {
    {"DocBtnBarAlign", &TViewOptions::DocBtnBarAlign, TViewKey::Number, 1, 4, 2},
    {"FlatDocBtnBar", &TViewOptions::FlatDocBtnBar, TViewKey::Flag, 0, 1, 1},
};

using TPreviewKey = TOptionKey<TPreviewOptions>;
// Print preview's own choices; its view record follows.
const TPreviewKey kPreviewKeys[] = {
    {"SpecSymbols", &TPreviewOptions::SpecSymbols, TPreviewKey::Flag, 0, 1, 0},
    {"ZoomFactor", &TPreviewOptions::ZoomFactor, TPreviewKey::Number, 10, 500, 100},
    {"ZoomKind", &TPreviewOptions::ZoomKind, TPreviewKey::Number, 0, 4, 4},
};

using TLoadSaveKey = TOptionKey<TLoadSaveOptions>;
// The backup folder stands between the two.
const TLoadSaveKey kLoadSaveKeys[] = {
    {"SuperCmpctSave", &TLoadSaveOptions::SuperCmpctSave, TLoadSaveKey::Flag, 0, 1, 1},
    {"GetFileNameFromDoc", &TLoadSaveOptions::GetFileNameFromDoc, TLoadSaveKey::Flag, 0, 1, 1},
    {"SaveCaretPos", &TLoadSaveOptions::SaveCaretPos, TLoadSaveKey::Flag, 0, 1, 0},
    {"CreateBackup", &TLoadSaveOptions::CreateBackup, TLoadSaveKey::Flag, 0, 1, 0},
};
// Backup_MaxAmount has a lower bound of 1 and no real upper one, whereas Backup_MaxFiles may be 0.
const TLoadSaveKey kBackupKeys[] = {
    {"Backup_MaxFiles", &TLoadSaveOptions::Backup_MaxFiles, TLoadSaveKey::Number, 0, 9, 5},
    {"Backup_SepFolders", &TLoadSaveOptions::Backup_SepFolders, TLoadSaveKey::Flag, 0, 1, 1},
    {"Backup_MinDiff", &TLoadSaveOptions::Backup_MinDiff, TLoadSaveKey::Number, 0, 16, 2},
    {"Backup_MaxAmount", &TLoadSaveOptions::Backup_MaxAmount, TLoadSaveKey::Number, 1, kMaxInt, 10},
    {"ReloadDocs", &TLoadSaveOptions::ReloadDocs, TLoadSaveKey::Flag, 0, 1, 1},
};

using TPrintKey = TOptionKey<TPrintOptions>;
// The duplex text and the booklet size stand between the two.
const TPrintKey kPrintKeys[] = {
    {"Collate", &TPrintOptions::Collate, TPrintKey::Flag, 0, 1, 1},
    {"TwoSided", &TPrintOptions::TwoSided, TPrintKey::Flag, 0, 1, 0},
};
const TPrintKey kPrintLaterKeys[] = {
    {"CutGrid", &TPrintOptions::CutGrid, TPrintKey::Flag, 0, 1, 1},
};

using TCalculatorKey = TOptionKey<TCalculatorOptions>;
// The two digit counts are bounded separately, 1 to 18 each; nothing here limits their sum.
const TCalculatorKey kCalculatorKeys[] = {
    {"Autodetect", &TCalculatorOptions::Autodetect, TCalculatorKey::Flag, 0, 1, 1},
    {"Beep", &TCalculatorOptions::Beep, TCalculatorKey::Flag, 0, 1, 1},
    {"DigitsBeforePoint", &TCalculatorOptions::DigitsBeforePoint, TCalculatorKey::Number, 1, 18, 10},
    {"DigitsAfterPoint", &TCalculatorOptions::DigitsAfterPoint, TCalculatorKey::Number, 1, 18, 6},
    {"ResHandling", &TCalculatorOptions::ResHandling, TCalculatorKey::Number, 0, 2, 2},
    {"SelectedFunc", &TCalculatorOptions::SelectedFunc, TCalculatorKey::Number, 0, 97, 0},
};

using TPageNumKey = TOptionKey<TPageNumOptions>;
// The stored name "1stPage" differs from its member FirstPage because a C++ identifier cannot
// begin with a digit.
const TPageNumKey kPageNumKeys[] = {
    {"PageNumPos", &TPageNumOptions::PageNumPos, TPageNumKey::Number, 0, 1, 1},
    {"PageNumAlign", &TPageNumOptions::PageNumAlign, TPageNumKey::Number, 0, 4, 2},
    {"1stPage", &TPageNumOptions::FirstPage, TPageNumKey::Flag, 0, 1, 1},
};

using TAutoCorrectKey = TOptionKey<TAutoCorrectFlags>;
// All of these are on by default, so a first run starts with every correction in this table
// active.
const TAutoCorrectKey kAutoCorrectKeys[] = {
    {"AsYouType", &TAutoCorrectFlags::AsYouType, TAutoCorrectKey::Flag, 0, 1, 1},
    {"IniCaps", &TAutoCorrectFlags::IniCaps, TAutoCorrectKey::Flag, 0, 1, 1},
    {"CapSent", &TAutoCorrectFlags::CapSent, TAutoCorrectKey::Flag, 0, 1, 1},
    {"CapsLock", &TAutoCorrectFlags::CapsLock, TAutoCorrectKey::Flag, 0, 1, 1},
    {"RmvSpcs", &TAutoCorrectFlags::RmvSpcs, TAutoCorrectKey::Flag, 0, 1, 1},
    {"ReplTxt", &TAutoCorrectFlags::ReplTxt, TAutoCorrectKey::Flag, 0, 1, 1},
    {"SuperscriptOrdinals", &TAutoCorrectFlags::SuperscriptOrdinals, TAutoCorrectKey::Flag, 0, 1, 1},
    {"ScriptFract", &TAutoCorrectFlags::ScriptFract, TAutoCorrectKey::Flag, 0, 1, 1},
    {"FmtURL", &TAutoCorrectFlags::FmtURL, TAutoCorrectKey::Flag, 0, 1, 1},
};

}  // namespace

// Sorts without regard to case and then drops repeats. The sort must come first, since std::unique
// removes only neighbours that are equal. Because the sort is stable, the spelling that came first
// in the list survives: "txt", "BMP", "TXT" ends as "BMP", "txt".
void SortFileExtensions(std::vector<std::string>& list) {
  // Takes its argument by value, so lowering works on a copy and the list keeps the user's
  // spelling.
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  std::stable_sort(list.begin(), list.end(), [&](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
  list.erase(std::unique(list.begin(), list.end(), SameTextIgnoringCase), list.end());
}

// Reads a view record from the section that is open at the time, so the caller must open it first.
// It serves both the document view and the print preview, which differ only in the defaults d and
// in whether MouseMode is read.
TViewBars ReadViewRecord(TSettingsStorage& s, const TViewBars& d, bool readMouseMode) {
  // The caller's record gives the defaults.
  TBarKey keys[std::size(kViewBarKeys)];
  // The shared table is constant and also serves WriteViewRecord, so the defaults are put into a
  // local copy.
  std::copy(std::begin(kViewBarKeys), std::end(kViewBarKeys), keys);
  // Member can hold pointers to fields of different types; std::visit picks the one in use, and
  // the value found in d becomes an int32_t default. A missing key thus falls back to the caller's
  // record and not to the table.
  for (TBarKey& k : keys)
    k.Default = std::visit([&](auto member) { return static_cast<int32_t>(d.*member); }, k.Member);
  TViewBars bars;
  LoadOptionKeys<TViewBars>(s, bars, keys);
  // Without readMouseMode the key is not looked at and the mode is 0, even if the section holds
  // another value.
  bars.MouseMode = readMouseMode ? ReadByte(s, "MouseMode", 0, 6, d.MouseMode) : 0;
  return bars;
}

// Writes into the section the caller has opened. MouseMode is written in every case; for the
// document view it is 0, and ReadViewRecord ignores it there.
void WriteViewRecord(TSettingsStorage& s, const TViewBars& bars) {
  SaveOptionKeys<TViewBars>(s, bars, kViewBarKeys);
  s.WriteInteger("MouseMode", bars.MouseMode);
}

// Fills the options section by section, and the order matters. LoadInternal comes first because
// LoadGeneral may reset the picture indexes it read and LoadLoadSave may fall back on its InitDir.
// MigrateSettings comes last, so it finds every section loaded.
void TOptionsHolder::LoadOptions(TSettingsStorage& storage) {
  LoadInternal(storage);
  LoadMainWindow(storage);
  LoadFindReplace(storage);
  storage.OpenSection("NewDocParams");
  Options.SpecSymbols = storage.ReadBool("SpecSymbols", false);
  Options.Maximize = storage.ReadBool("Maximize", true);
  // Both the preview's own keys and its view record are read from this one section, so no other
  // section may be opened between the two reads.
  storage.OpenSection("Preview");
  LoadOptionKeys<TPreviewOptions>(storage, PreviewOptions, kPreviewKeys);
  // The preview starts from the usual bars with three changes. They are defaults only: stored
  // values replace them in ReadViewRecord.
  TViewBars previewDefaults;
  previewDefaults.Bookmarks = 0;
  previewDefaults.ScrollBars = 2;
  previewDefaults.MouseMode = 3;
  PreviewViewBars = ReadViewRecord(storage, previewDefaults, true);
  PeerParts->LoadFontHistory(storage);
  LoadGeneral(storage);
  PeerParts->LoadRecentFiles(storage);
  LoadViewAndEdit(storage);
  LoadLoadSave(storage);
  LoadPrintAndTools(storage);
  LoadColorsAndLanguage(storage);
  MigrateSettings(LoadedRunVersion);
}

void TOptionsHolder::LoadInternal(TSettingsStorage& s) {
  const int32_t w = Env.ScreenWidth;
  const int32_t h = Env.ScreenHeight;
  TInternalOptions& in = Options.Internal;
  s.OpenSection("Internal");
  in.RunCount = s.ReadInteger("RunCount", 0, kMaxInt, 0);
  in.StyleListViewKind = ReadByte(s, "StyleListViewKind", 0, 1, 0);
  // The start folder becomes the process's current folder at once. SaveInternal later asks for the
  // current folder again, unless a document folder is in use. An empty name is not applied.
  in.InitDir = s.ReadString("InitDir", Env.CurrentFolder);
  if (!in.InitDir.empty()) PeerParts->SetCurrentFolder(in.InitDir);
  in.AdviseAtStartUp = s.ReadBool("AdviseAtStartUp", true);
  in.SavePict_Index = s.ReadInteger("SavePict_Index", 1, 999, 1);
  in.SavePict_Web_Index = s.ReadInteger("SavePict_Web_Index", 1, 99999, 1);
  // Not a stored option: it is set to the same pattern on every load.
  in.SavePictNameFormat = "Picture%s.%s";
  in.InsertSymbol.Font = s.ReadString("InsSymbol_Font", "Symbol");
  in.InsertSymbol.Lang = s.ReadInteger("InsSymbol_Lang", kMinInt, kMaxInt, Env.DefaultLanguage);
  in.InsertSymbol.Symbol = s.ReadInteger("InsSymbol_Symbol", 32, 255, 32);
  in.BkmkSort = ReadByte(s, "BkmkSort", 0, 1, 1);
  in.LastFntScaleFactor = s.ReadInteger("LastFntScaleFactor", 1, 1000, 200);
  in.PasteSpec_Fmt = s.ReadInteger("PasteSpec_Fmt", kMinInt, kMaxInt, Env.RtfClipboardFormat);
  in.ApplyTemplatePreview = s.ReadBool("ApplyTemplatePreview", true);
  in.LastUsedDocTemplate = s.ReadString("LastUsedDocTemplate", std::string());
  in.Highlight_Color = s.ReadInteger("Highlight_Color", 0, 16, 6);
  in.Font_Color = s.ReadInteger("Font_Color", 0, 16, 2);
  // Never checked: the reminder counts from today, in its own day count.
  const TDateTimeValue today = SplitDateTime(Env.Today);
  in.LastChkForUpd = s.ReadInteger("LastChkForUpd", 0, kMaxInt, UpdateDayNumber(today.Year, today.Month, today.Day));
  in.ChkForUpdts = s.ReadBool("ChkForUpdts", true);
  in.UpdateKey = s.ReadString("UpdateKey", std::string());
  in.UpdateServer = s.ReadString("UpdateServer", std::string());
  in.FloatFmtPlt = s.ReadBool("FloatFmtPlt", false);
  in.FloatFmtPltVsbl = s.ReadBool("FloatFmtPltVsbl", true);
  TSettingsRect& palette = in.FloatFmtPltRect;
  // The palette's top left corner is bounded so that part of it stays on the screen. On 1920 x
  // 1080, Left may reach 1824 and defaults to 1770, while Top may reach 918 and defaults to 270.
  palette.Left = s.ReadInteger("FloatFmtPlt_x1", 0, w * 19 / 20, w - 150);
  palette.Top = s.ReadInteger("FloatFmtPlt_y1", 0, h * 17 / 20, h / 4);
  // The corner just read is the lower bound here, so width and height cannot be negative. The
  // default size is 150 x 184: with Left 1770 and Top 270, the palette ends at 1920 and 454. Left
  // and Top must therefore be read first.
  palette.Right = s.ReadInteger("FloatFmtPlt_x2", palette.Left, kMaxInt, ClampToInt(int64_t{palette.Left} + 150));
  palette.Bottom = s.ReadInteger("FloatFmtPlt_y2", palette.Top, kMaxInt, ClampToInt(int64_t{palette.Top} + 184));
  TWindowPlacement& help = in.HelpWindow;
  // Clears the fields that have no key of their own, such as Flags, so nothing from an earlier
  // load stays behind.
  help = TWindowPlacement();
  help.Normal.Left = s.ReadInteger("hlpwnd_x1", kMinInt, kMaxInt, w / 10);
  help.Normal.Top = s.ReadInteger("hlpwnd_y1", kMinInt, kMaxInt, h / 18);
  help.Normal.Right = s.ReadInteger("hlpwnd_x2", kMinInt, kMaxInt, w * 9 / 10);
  help.Normal.Bottom = s.ReadInteger("hlpwnd_y2", kMinInt, kMaxInt, h * 17 / 18);
  // Only the maximised state is stored, as a flag; it becomes ShowCmd 3 or 1 here, and
  // SaveInternal turns it back.
  help.ShowCmd = s.ReadBool("hlpwnd_max", true) ? 3 : 1;
  in.OpenDlgPreview = ReadByte(s, "OpenDlgPreview", 0, 2, 1);
  in.TemplateDlgPreview = ReadByte(s, "TemplateDlgPreview", 0, 2, 2);
  // Width and height share one integer: width * 65536 + height. The default is half the screen's
  // width and two thirds of its height, so 1920 x 1080 gives 960 * 65536 + 720 = 62915280. The
  // upper bound packs the full screen. The arithmetic is done in 64 bits because a width from
  // 32768 up would overflow 32.
  in.OpenDlgSize = s.ReadInteger(OpenDialogSizeKey(w, h), 0, ClampToInt(int64_t{w} * 65536 + h),
                                 ClampToInt(int64_t{w / 2} * 65536 + int64_t{h} * 2 / 3));
  in.FavFolder = ReadFolder(s, "FavFolder", DefaultFavFolder());
  in.OptionalMsgs = DecodeOptionalMessages(s.ReadString("OptionalMsgs", std::string()));

  TGenerateTOC_Options& toc = in.TOC;
  s.OpenSection("Internal\\TOC");
  toc.PageNum = s.ReadBool("PageNum", true);
  toc.RightAlign = s.ReadBool("RightAlign", true);
  // A signed type is needed because -1 is a valid value here.
  toc.TabLeader = static_cast<int8_t>(s.ReadInteger("TabLeader", -1, 3, 1));
  toc.Levels = s.ReadInteger("Levels", 1, 9, 3);
  toc.ShowTitle = s.ReadBool("ShowTitle", true);
  toc.Title = s.ReadString("Title", "Table Of Contents");
  toc.Template = s.ReadString("Template", std::string());

  TEnvelopeOptions& env = in.Envelopes;
  s.OpenSection("Internal\\Envelopes");
  env.AddrBookFldr = ReadFolder(s, "AddrBookFldr", DefaultAddressBookFolder());
  env.LastAddrBook = s.ReadString("LastAddrBook", std::string());
  env.LastAddr = s.ReadString("LastAddr", std::string());
  env.OmitRetAddr = s.ReadBool("OmitRetAddr", false);
  env.RetAddr = s.ReadString("RetAddr", std::string());
  env.Width = s.ReadInteger("Width", 1440, 31680, 9360);
  env.Height = s.ReadInteger("Height", 1440, 31680, 5220);
  env.DA_Left = s.ReadInteger("DA_Left", 0, 8000, 4000);
  env.DA_Top = s.ReadInteger("DA_Top", 4000, 8000, 5000);
  env.RA_Left = s.ReadInteger("RA_Left", 0, 8000, 1000);
  env.RA_Top = s.ReadInteger("RA_Top", 0, 2000, 1000);
  env.FeedMethod = ReadByte(s, "FeedMethod", 0, 5, 5);
  env.FeedFace = s.ReadBool("FeedFace", false);
  {
    // The braces end this extension before ReadBlock adds the same subsection itself; otherwise
    // the two would stack up and the blocks would be looked for under a doubled path.
    TPrefixExtension prefix(s, "Internal\\Envelopes\\");
    env.AddrFont = s.ReadLongString("AddrFont", std::string());
  }
  env.DevMode = ReadBlock(s, "Internal\\Envelopes\\", "DEVMODE");
  env.DevNames = ReadBlock(s, "Internal\\Envelopes\\", "DEVNAMES");
}

void TOptionsHolder::LoadMainWindow(TSettingsStorage& s) {
  const int32_t w = Env.ScreenWidth;
  const int32_t h = Env.ScreenHeight;
  s.OpenSection("Internal\\MainWnd");
  uint8_t state = ReadByte(s, "State", 0, 2, 2);
  if (state == 1) state = 0;  // never start minimised
  // The switches beat the stored state. If both are set, Maximized wins because it is tested last.
  if (Switches.Restored) state = 0;
  if (Switches.Maximized) state = 2;
  MainWindow.State = state;
  MainWindow.X = s.ReadInteger("x", kMinInt, kMaxInt, w / 6);
  MainWindow.Y = s.ReadInteger("y", kMinInt, kMaxInt, h / 6);
  // The std::max keeps the range valid on a screen narrower than 350, where the upper bound would
  // otherwise fall below the lower one. On 1920 x 1080 the default is 1280 x 720, placed at 320,
  // 180.
  MainWindow.Width = s.ReadInteger("cx", 350, std::max(350, w), w * 4 / 6);
  MainWindow.Height = s.ReadInteger("cy", 320, std::max(320, h), h * 4 / 6);
  // Called only after all five values are set, since the frame is placed from the whole record.
  PeerParts->PlaceFrameWindow(MainWindow);
}

void TOptionsHolder::LoadFindReplace(TSettingsStorage& s) {
  s.OpenSection("Internal\\FindReplace");
  // The loops below append, so the histories must start empty or a second load would double them.
  FindReplace = TFindReplaceHistory();
  // Each entry's key ends in a letter counted from "A", so the limit of 20 uses "A" to "T".
  // Entries are appended in that order, which keeps the oldest first, as SaveFindReplace wrote
  // them.
  const int32_t finds = s.ReadInteger("StringsToFind", 0, 20, 0);
  for (int32_t i = 0; i < finds; ++i)
    FindReplace.Find.push_back(s.ReadString("Find_" + std::string(1, static_cast<char>('A' + i)), std::string()));
  const int32_t replaces = s.ReadInteger("StringsToReplace", 0, 20, 0);
  for (int32_t i = 0; i < replaces; ++i)
    FindReplace.Replace.push_back(
        s.ReadString("Replace_" + std::string(1, static_cast<char>('A' + i)), std::string()));
  FindReplace.Flags = ReadByte(s, "FindTextFlags", 0, 255, 0);
}

void TOptionsHolder::LoadGeneral(TSettingsStorage& s) {
  TGeneralOptions& g = Options.General;
  s.OpenSection("General");
  LoadOptionKeys<TGeneralOptions>(s, g, kGeneralKeys);
  // Only a missing key depends on the locale: 0 where metric is the default, otherwise 1. A stored
  // choice stays as it is when the locale changes.
  g.Measurements = ReadByte(s, "Measurements", 0, 4, Env.MetricDefault ? 0 : 1);
  LoadOptionKeys<TGeneralOptions>(s, g, kGeneralLaterKeys);
  g.UsrName = s.ReadString("UsrName", Env.UserName);
  // Uses the flag that kGeneralKeys has just loaded. When numbering does not continue from run to
  // run, the document index and both picture indexes start at 1 again, which overrides what
  // LoadInternal read.
  if (g.NewDocsContNum) {
    Options.NewDoc_Index = s.ReadInteger("NewDoc_Index", 1, 99, 1);
  } else {
    Options.NewDoc_Index = 1;
    Options.Internal.SavePict_Index = 1;
    Options.Internal.SavePict_Web_Index = 1;
  }

  TDefaultDocTemplates& t = g.Templates;
  s.OpenSection("DefDocTemplates");
  t.DefDocFmt = s.ReadInteger("DefDocFmt", 0, 6, 0);
  // The stored format may no longer be one that can be written; format 0 is then taken without a
  // further test.
  if (!Env.FormatWritable(t.DefDocFmt)) t.DefDocFmt = 0;
  for (int i = 0; i < 6; ++i) {
    // Templates 0 to 3 fall back on "Normal.rtf", and 4 and 5 on "Plain.rtf".
    const std::string fallback = i < 4 ? "Normal.rtf" : "Plain.rtf";
    std::string name = s.ReadString("Template" + std::to_string(i), fallback);
    // Replaces this one template name only if its file is missing from the templates folder; if
    // the file is there, the user's choice stands. The name is compared without regard to case,
    // and other names are not checked.
    if (SameTextIgnoringCase(name, "Brouillon.rtf") && !Env.Exists(Env.TemplatesFolder + name)) name = "Plain.rtf";
    t.Template[static_cast<size_t>(i)] = name;
  }
}

void TOptionsHolder::LoadViewAndEdit(TSettingsStorage& s) {
  TViewOptions& v = Options.View;
  s.OpenSection("View");
  LoadOptionKeys<TViewOptions>(s, v, kViewKeys);
  // A default-constructed record gives the defaults, and the mouse mode is forced to 0, since only
  // the preview remembers one.
  DocViewBars = ReadViewRecord(s, TViewBars(), false);
  LoadOptionKeys<TViewOptions>(s, v, kViewLaterKeys);
  // Runs after the last View key is read, so the whole section is in place when the bars are
  // applied.
  ApplyViewSettings(DocViewBars);

  TEditOptions& e = Options.Edit;
  s.OpenSection("Edit");
  LoadOptionKeys<TEditOptions>(s, e, kEditKeys);
  // Starts from the mixed format and then sets underline and colour only. These two are also all
  // that SaveViewAndEdit stores of the hyperlink format.
  e.HyperlinkFormat = MixedCharFormat();
  e.HyperlinkFormat[csUnderline] = s.ReadInteger("HLink_ULine", kMinInt, kMaxInt, 1);
  e.HyperlinkFormat[csColor] = s.ReadInteger("HLink_Color", 0, 16, 2);
}

void TOptionsHolder::LoadLoadSave(TSettingsStorage& s) {
  TLoadSaveOptions& l = Options.LoadSave;
  s.OpenSection("LoadSave");
  LoadOptionKeys<TLoadSaveOptions>(s, l, kLoadSaveKeys);
  BackupFolder = ReadFolder(s, "BackupFolder", DefaultBackupFolder());
  // The folder is requested at every load, whether or not CreateBackup is on.
  PeerParts->CreateFolder(BackupFolder);
  LoadOptionKeys<TLoadSaveOptions>(s, l, kBackupKeys);
  // Emptied first, so that with ReloadDocs off no list from an earlier load remains. ReloadDocs
  // itself comes from kBackupKeys, which must therefore be loaded before the test.
  DocsToReload.clear();
  ReloadDocToActivate.clear();
  if (l.ReloadDocs) {
    DocsToReload = s.ReadString("DocsToReload", std::string());
    ReloadDocToActivate = s.ReadString("ReloadDoc_ToActivate", std::string());
  }
  l.AutoSave = s.ReadInteger("AutoSave", 0, 120, 3);
  // Must follow the assignment of AutoSave, as it announces the new interval.
  PeerParts->AutoSaveIntervalChanged();
  l.UseDocFolder = s.ReadBool("UseDocFolder", true);
  // WithSeparator leaves an empty result empty, so the next test still recognises it and takes the
  // start folder that LoadInternal read.
  l.DocFolder = WithSeparator(s.ReadString("DocFolder", Env.DocumentsFolder));
  if (l.DocFolder.empty()) l.DocFolder = Options.Internal.InitDir;
  l.CipherStrength = s.ReadBool("CipherStrength", true);
  l.ReuseEncPass = ReadByte(s, "ReuseEncPass", 0, 3, 0);
  l.OpenHLinksInPlace = s.ReadBool("OpenHLinksInPlace", false);
}

void TOptionsHolder::LoadPrintAndTools(TSettingsStorage& s) {
  TPrintOptions& p = Options.Print;
  s.OpenSection("Print");
  LoadOptionKeys<TPrintOptions>(s, p, kPrintKeys);
  p.PrnDuplexInfoEx = s.ReadString("PrnDuplexInfoEx", std::string());
  // A missing key gives the "not set" marker, which passes through the rounding unchanged. Any
  // other size becomes a multiple of 4 no larger than 64.
  p.BookletSize = NormalizeBookletSize(s.ReadInteger("BookletSize", 4, kMaxInt, kBookletSizeNotSet));
  LoadOptionKeys<TPrintOptions>(s, p, kPrintLaterKeys);
  p.DevMode = ReadBlock(s, "Print\\", "DEVMODE");
  p.DevNames = ReadBlock(s, "Print\\", "DEVNAMES");

  TCalculatorOptions& c = Options.Calculator;
  // The stored name has no link to the type name. SavePrintAndTools spells it the same way, and
  // the two must stay alike.
  s.OpenSection("RidEzedadovov");
  LoadOptionKeys<TCalculatorOptions>(s, c, kCalculatorKeys);

  TPageNumOptions& n = Options.PageNum;
  s.OpenSection("PageNum");
  LoadOptionKeys<TPageNumOptions>(s, n, kPageNumKeys);
}

void TOptionsHolder::LoadColorsAndLanguage(TSettingsStorage& s) {
  s.OpenSection("ColorScheme");
  Options.ColorScheme.LoadFromText(s.ReadString("Colors", std::string()));
  // Colors may be null, and the scheme then stays in the options only. The palette takes the
  // scheme just read, so the text must be loaded first.
  if (Colors) Colors->SchemePalette.ApplyScheme(Options.ColorScheme);
  Options.SmrtClrs = s.ReadBool("SmrtClrs", true);

  s.OpenSection("ColorScheme\\UsrSchemes");
  Options.UserSchemes.clear();
  // The limit is applied after reading, so a stored count of 2000000 leads to 10000 reads at most.
  const int32_t count = std::min(s.ReadInteger("Count", 0, kMaxInt, 0), kMaxUserSchemes);
  // Read from the last to the first but kept in saved order, so the list
  // does not turn round with every run.
  for (int32_t n = count - 1; n >= 0; --n) {
    const std::string name = s.ReadString("Name" + std::to_string(n), std::string());
    // A missing or nameless scheme is skipped without ending the loop. With a count of 3 and no
    // "Name1", schemes 0 and 2 remain, and the next save numbers them 0 and 1.
    if (name.empty()) continue;
    TColorScheme scheme;
    scheme.Name = name;
    scheme.LoadFromText(s.ReadString("Data" + std::to_string(n), std::string()));
    Options.UserSchemes.insert(Options.UserSchemes.begin(), std::move(scheme));
  }

  s.OpenSection("SpellCheck");
  // The bit 0x0040 is cleared at every load, even if it was stored. The default 0x0D34 does not
  // contain it, so that value comes through unchanged.
  Options.SpellCheck.Flags = static_cast<uint16_t>(s.ReadInteger("Flags", 0, 65535, 0x0D34) & ~0x0040);
  Options.SpellCheck.SuggestQuality = ReadByte(s, "SuggestQuality", 0, 2, 1);
  SpellCheckSystems.clear();
  // Split returns an empty part for a leading or doubled ";", and such parts are left out. The
  // reference is not const, so each name can be moved out of the temporary list.
  for (std::string& system : Split(s.ReadString("Systems", std::string()), ";"))
    if (!system.empty()) SpellCheckSystems.push_back(std::move(system));

  TAutoCorrectFlags& a = Options.AutoCorrect;
  s.OpenSection("Autocorrect");
  LoadOptionKeys<TAutoCorrectFlags>(s, a, kAutoCorrectKeys);
  Options.FileExts.clear();
  for (std::string& ext : Split(s.ReadString("FileExts", kDefaultFileExts), "||"))
    if (!ext.empty()) Options.FileExts.push_back(std::move(ext));
  // Sorting at load also covers lists edited outside the program, so the options hold no two
  // extensions that differ only in case.
  SortFileExtensions(Options.FileExts);
  Options.SplChkrAdds = s.ReadBool("SplChkrAdds", false);

  TSaveAsWebOptions& w = Options.SaveAsWeb;
  s.OpenSection("SaveAsWeb");
  w.KWrds = s.ReadString("KWrds", std::string());
  w.Author = s.ReadString("Author", Env.UserName);
  w.SepFldr = s.ReadBool("SepFldr", true);
  w.BkClr = s.ReadInteger("BkClr", kMinInt, kMaxInt, kMinInt);
  w.BkImg = s.ReadString("BkImg", std::string());
  w.RestartImgNum = s.ReadBool("RestartImgNum", false);
  w.DefImgFmt = ReadByte(s, "DefImgFmt", 0, 3, 1);

  TClipLibraryOptions& c = Options.ClipLib;
  s.OpenSection("ClipLib");
  // An empty or missing value gives the default folder; SaveColorsAndLanguage writes the default
  // back as empty through WriteFolder.
  c.Folder = ReadFolder(s, "Folder", DefaultClipLibraryFolder());
  c.Visible = s.ReadBool("Visible", false);
  c.Thumbnails = s.ReadBool("Thumbnails", true);
  c.RecentClip = s.ReadString("RecentClip", std::string());
  c.Preview = s.ReadBool("Preview", true);
  c.AddTextClip_RecentFolder = s.ReadString("AddTextClip_RecentFolder", std::string());
  c.AddGraphicClip_RecentFolder = s.ReadString("AddGraphicClip_RecentFolder", "Images");
  c.ReplaceAsYouType = s.ReadBool("ReplaceAsYouType", false);
  c.ShowClipLibPanel = s.ReadBool("ShowClipLibPanel", true);

  Options.DateTime.Load(s);
}

// Writes the options passed in as o, but takes some data from the holder itself: the window
// placement, the search history, the preview settings, the backup folder, the hot keys and the
// spelling systems. A caller that passes a changed copy of the options must therefore update those
// separately.
void TOptionsHolder::SaveOptions(const TOptions& o, TSettingsStorage& s) {
  // Set first, because the TPrefixExtension objects further down append to whatever prefix is in
  // force.
  s.KeyPrefix = kOptionsKeyPrefix;
  SaveInternal(o, s);
  SaveMainWindow(s);
  s.OpenSection("DefDocTemplates");
  s.WriteInteger("DefDocFmt", o.General.Templates.DefDocFmt);
  for (int i = 0; i < 6; ++i)
    s.WriteString("Template" + std::to_string(i), o.General.Templates.Template[static_cast<size_t>(i)]);
  PeerParts->SaveRecentFiles(s);
  SaveFindReplace(s);
  // Local copies, since o is constant. They start with the stored options, so those are written
  // again if the call leaves the values alone; otherwise the active document's view is what new
  // documents will use.
  bool specSymbols = o.SpecSymbols;
  bool maximize = o.Maximize;
  PeerParts->GetActiveDocumentView(specSymbols, maximize);
  s.OpenSection("NewDocParams");
  s.WriteBool("SpecSymbols", specSymbols);
  s.WriteBool("Maximize", maximize);
  s.OpenSection("Preview");
  SaveOptionKeys<TPreviewOptions>(s, PreviewOptions, kPreviewKeys);
  WriteViewRecord(s, PreviewViewBars);
  SaveGeneral(o, s);
  SaveViewAndEdit(o, s);
  SaveLoadSave(o, s);
  SavePrintAndTools(o, s);
  PeerParts->SaveFontHistory(s);
  PeerParts->SaveLanguageHistory(s);
  // Written without a TPrefixExtension, so the value gets no subsection in its key prefix, unlike
  // the blocks saved through WriteBlock.
  s.WriteBinary("HotKeyOverrides", HotKeyOverrides.data(), static_cast<int32_t>(HotKeyOverrides.size()));
  SaveColorsAndLanguage(o, s);
  PeerParts->SaveHyphenationManager(s);
}

void TOptionsHolder::SaveInternal(const TOptions& o, TSettingsStorage& s) {
  const TInternalOptions& in = o.Internal;
  s.OpenSection("Internal");
  s.WriteInteger("RunCount", in.RunCount);
  // Records the version of the running program, not the one found at load.
  s.WriteInteger("LastRunVer", Env.ProgramVersion);
  s.WriteInteger("StyleListViewKind", in.StyleListViewKind);
  // Chooses the next start folder. A document folder in use comes first; otherwise it is the
  // current folder, or the one from Env if that is empty. A folder on a removable drive gives way
  // to the desktop, because the drive may be gone at the next start. This last test does not apply
  // to a chosen document folder.
  std::string initDir;
  if (o.LoadSave.UseDocFolder && !o.LoadSave.DocFolder.empty()) {
    initDir = o.LoadSave.DocFolder;
  } else {
    initDir = PeerParts->GetCurrentFolder();
    if (initDir.empty()) initDir = Env.CurrentFolder;
    if (DriveInfo().IsOnRemovableDrive(initDir)) initDir = Env.DesktopFolder;
  }
  s.WriteString("InitDir", initDir);
  s.WriteBool("AdviseAtStartUp", in.AdviseAtStartUp);
  s.WriteInteger("SavePict_Index", in.SavePict_Index);
  s.WriteInteger("SavePict_Web_Index", in.SavePict_Web_Index);
  // The values come from the form and not from in.InsertSymbol. If the form reports no state, none
  // of the three keys is written here.
  if (TInsertSymbolFormState symbol; PeerParts->GetInsertSymbolState(symbol)) {
    s.WriteString("InsSymbol_Font", symbol.Font);
    s.WriteInteger("InsSymbol_Lang", symbol.Lang);
    s.WriteInteger("InsSymbol_Symbol", symbol.Symbol);
  }
  s.WriteInteger("BkmkSort", in.BkmkSort);
  s.WriteInteger("LastFntScaleFactor", in.LastFntScaleFactor);
  s.WriteInteger("PasteSpec_Fmt", in.PasteSpec_Fmt);
  s.WriteBool("ApplyTemplatePreview", in.ApplyTemplatePreview);
  s.WriteString("LastUsedDocTemplate", in.LastUsedDocTemplate);
  s.WriteInteger("Highlight_Color", in.Highlight_Color);
  s.WriteInteger("Font_Color", in.Font_Color);
  s.WriteInteger("LastChkForUpd", in.LastChkForUpd);
  s.WriteBool("ChkForUpdts", in.ChkForUpdts);
  // Unlike the other strings of this section, these two are written only when they hold something,
  // so an empty value does not replace a stored one.
  if (!in.UpdateKey.empty()) s.WriteString("UpdateKey", in.UpdateKey);
  if (!in.UpdateServer.empty()) s.WriteString("UpdateServer", in.UpdateServer);
  s.WriteBool("FloatFmtPlt", in.FloatFmtPlt);
  s.WriteBool("FloatFmtPltVsbl", in.FloatFmtPltVsbl);
  s.WriteInteger("FloatFmtPlt_x1", in.FloatFmtPltRect.Left);
  s.WriteInteger("FloatFmtPlt_y1", in.FloatFmtPltRect.Top);
  s.WriteInteger("FloatFmtPlt_x2", in.FloatFmtPltRect.Right);
  s.WriteInteger("FloatFmtPlt_y2", in.FloatFmtPltRect.Bottom);
  s.WriteInteger("hlpwnd_x1", in.HelpWindow.Normal.Left);
  s.WriteInteger("hlpwnd_y1", in.HelpWindow.Normal.Top);
  s.WriteInteger("hlpwnd_x2", in.HelpWindow.Normal.Right);
  s.WriteInteger("hlpwnd_y2", in.HelpWindow.Normal.Bottom);
  // Flags bit 2 counts as maximised as well, whatever ShowCmd says at the moment. On loading, the
  // flag becomes ShowCmd 3 or 1, and Flags itself is not stored.
  s.WriteBool("hlpwnd_max", in.HelpWindow.ShowCmd == 3 || (in.HelpWindow.Flags & 2) != 0);
  s.WriteInteger("OpenDlgPreview", in.OpenDlgPreview);
  s.WriteInteger("TemplateDlgPreview", in.TemplateDlgPreview);
  // Saved under the key of the current resolution only; sizes stored for other resolutions are not
  // touched.
  s.WriteInteger(OpenDialogSizeKey(Env.ScreenWidth, Env.ScreenHeight), in.OpenDlgSize);
  WriteFolder(s, "FavFolder", in.FavFolder, DefaultFavFolder());
  s.WriteString("OptionalMsgs", EncodeOptionalMessages(in.OptionalMsgs));

  const TGenerateTOC_Options& toc = in.TOC;
  s.OpenSection("Internal\\TOC");
  s.WriteBool("PageNum", toc.PageNum);
  s.WriteBool("RightAlign", toc.RightAlign);
  s.WriteInteger("TabLeader", toc.TabLeader);
  s.WriteInteger("Levels", toc.Levels);
  s.WriteBool("ShowTitle", toc.ShowTitle);
  s.WriteString("Title", toc.Title);
  s.WriteString("Template", toc.Template);

  const TEnvelopeOptions& env = in.Envelopes;
  s.OpenSection("Internal\\Envelopes");
  WriteFolder(s, "AddrBookFldr", env.AddrBookFldr, DefaultAddressBookFolder());
  s.WriteString("LastAddrBook", env.LastAddrBook);
  s.WriteString("LastAddr", env.LastAddr);
  s.WriteBool("OmitRetAddr", env.OmitRetAddr);
  s.WriteString("RetAddr", env.RetAddr);
  s.WriteInteger("Width", env.Width);
  s.WriteInteger("Height", env.Height);
  s.WriteInteger("DA_Left", env.DA_Left);
  s.WriteInteger("DA_Top", env.DA_Top);
  s.WriteInteger("RA_Left", env.RA_Left);
  s.WriteInteger("RA_Top", env.RA_Top);
  s.WriteInteger("FeedMethod", env.FeedMethod);
  s.WriteBool("FeedFace", env.FeedFace);
  {
    // The same subsection text as in LoadInternal, inside braces for the same reason: WriteBlock
    // below adds the prefix again on its own.
    TPrefixExtension prefix(s, "Internal\\Envelopes\\");
    s.WriteLongString("AddrFont", env.AddrFont);
  }
  WriteBlock(s, "Internal\\Envelopes\\", "DEVMODE", env.DevMode);
  WriteBlock(s, "Internal\\Envelopes\\", "DEVNAMES", env.DevNames);

  s.OpenSection("Internal\\Menus");
  s.WriteBool("ShowHotKeys", in.ShowHotKeys);
  WriteBlock(s, "Internal\\Menus\\", "MainMenu", in.MainMenu);
}

// The frame's normal rectangle is kept in screen coordinates as the frame
// reports it, so it comes back where it was whatever the work area.
void TOptionsHolder::SaveMainWindow(TSettingsStorage& s) {
  // The frame fills a local record first, so if it cannot report a placement, the one from the
  // load or the last save is kept and written again.
  TMainWindowPlacement placement;
  if (PeerParts->GetFrameWindowPlacement(placement)) MainWindow = placement;
  s.OpenSection("Internal\\MainWnd");
  s.WriteInteger("State", MainWindow.State);
  s.WriteInteger("x", MainWindow.X);
  s.WriteInteger("y", MainWindow.Y);
  s.WriteInteger("cx", MainWindow.Width);
  s.WriteInteger("cy", MainWindow.Height);
}

void TOptionsHolder::SaveFindReplace(TSettingsStorage& s) {
  // Writes one history as a count and lettered entries, in the form LoadFindReplace reads. Both
  // histories share it, so their limit and key letters cannot drift apart.
  auto writeHistory = [&](const char* countKey, const char* prefix, const std::vector<std::string>& history) {
    // The newest 20 entries; the oldest of them gets the letter "A".
    const size_t first = history.size() > 20 ? history.size() - 20 : 0;
    // With 25 entries first is 5, so the count is 20, entry 5 gets "A" and entry 24 gets "T".
    // Letters beyond the count may still be stored from an earlier run, but the load stops at the
    // count.
    s.WriteInteger(countKey, static_cast<int32_t>(history.size() - first));
    for (size_t i = first; i < history.size(); ++i)
      s.WriteString(prefix + std::string(1, static_cast<char>('A' + (i - first))), history[i]);
  };
  s.OpenSection("Internal\\FindReplace");
  writeHistory("StringsToFind", "Find_", FindReplace.Find);
  writeHistory("StringsToReplace", "Replace_", FindReplace.Replace);
  s.WriteInteger("FindTextFlags", FindReplace.Flags);
}

void TOptionsHolder::SaveGeneral(const TOptions& o, TSettingsStorage& s) {
  const TGeneralOptions& g = o.General;
  s.OpenSection("General");
  SaveOptionKeys<TGeneralOptions>(s, g, kGeneralKeys);
  s.WriteInteger("Measurements", g.Measurements);
  SaveOptionKeys<TGeneralOptions>(s, g, kGeneralLaterKeys);
  s.WriteString("UsrName", g.UsrName);
  // Written even if NewDocsContNum is off; LoadGeneral then ignores the stored value and starts at
  // 1.
  s.WriteInteger("NewDoc_Index", o.NewDoc_Index);
}

void TOptionsHolder::SaveViewAndEdit(const TOptions& o, TSettingsStorage& s) {
  const TViewOptions& v = o.View;
  // The bars are gathered from the options being saved, not from DocViewBars, so that changes made
  // in o reach the storage. A bar added to TViewBars has to be copied here too, or its default
  // would be saved.
  TViewBars bars;
  bars.MarginBorders = v.MarginBorders;
  bars.Ruler = v.Ruler;
  bars.VerRuler = v.VerRuler;
  bars.Bookmarks = v.Bookmarks;
  bars.ScrollBars = v.ScrollBars;
  bars.DocBtnBar = v.DocBtnBar;
  bars.StatusBar = v.StatusBar;
  bars.MouseMode = 0;
  // Keeps the holder's own record equal to what is being written.
  DocViewBars = bars;
  s.OpenSection("View");
  SaveOptionKeys<TViewOptions>(s, v, kViewKeys);
  WriteViewRecord(s, bars);
  SaveOptionKeys<TViewOptions>(s, v, kViewLaterKeys);

  const TEditOptions& e = o.Edit;
  s.OpenSection("Edit");
  SaveOptionKeys<TEditOptions>(s, e, kEditKeys);
  s.WriteInteger("HLink_ULine", e.HyperlinkFormat[csUnderline]);
  s.WriteInteger("HLink_Color", e.HyperlinkFormat[csColor]);
}

void TOptionsHolder::SaveLoadSave(const TOptions& o, TSettingsStorage& s) {
  const TLoadSaveOptions& l = o.LoadSave;
  s.OpenSection("LoadSave");
  SaveOptionKeys<TLoadSaveOptions>(s, l, kLoadSaveKeys);
  // The folder comes from the holder, since LoadLoadSave keeps it there and not in the LoadSave
  // options.
  WriteFolder(s, "BackupFolder", BackupFolder, DefaultBackupFolder());
  SaveOptionKeys<TLoadSaveOptions>(s, l, kBackupKeys);
  // A run that only prints documents leaves the session to reopen alone.
  if (!Switches.PrintMode) {
    // Both strings stay empty when ReloadDocs is off and are still written, which clears a session
    // saved earlier.
    std::string reload;
    std::string activate;
    if (l.ReloadDocs) {
      std::vector<std::string> files;
      std::string active;
      PeerParts->GetOpenDocumentFiles(files, active);
      // Each name gets a ";" in front, so two files give ";a;b". The list begins with a separator,
      // and a reader must expect an empty first part.
      for (const std::string& file : files) reload += ";" + file;
      activate = active;
    }
    s.WriteString("DocsToReload", reload);
    s.WriteString("ReloadDoc_ToActivate", activate);
  }
  s.WriteInteger("AutoSave", l.AutoSave);
  s.WriteBool("UseDocFolder", l.UseDocFolder);
  s.WriteString("DocFolder", l.DocFolder);
  s.WriteInteger("ReuseEncPass", l.ReuseEncPass);
  s.WriteBool("OpenHLinksInPlace", l.OpenHLinksInPlace);
}

void TOptionsHolder::SavePrintAndTools(const TOptions& o, TSettingsStorage& s) {
  const TPrintOptions& p = o.Print;
  s.OpenSection("Print");
  SaveOptionKeys<TPrintOptions>(s, p, kPrintKeys);
  s.WriteString("PrnDuplexInfoEx", p.PrnDuplexInfoEx);
  // Written without rounding; LoadPrintAndTools brings the size into its allowed steps at the next
  // load.
  s.WriteInteger("BookletSize", p.BookletSize);
  SaveOptionKeys<TPrintOptions>(s, p, kPrintLaterKeys);
  WriteBlock(s, "Print\\", "DEVMODE", p.DevMode);
  WriteBlock(s, "Print\\", "DEVNAMES", p.DevNames);

  const TCalculatorOptions& c = o.Calculator;
  s.OpenSection("RidEzedadovov");
  SaveOptionKeys<TCalculatorOptions>(s, c, kCalculatorKeys);

  s.OpenSection("PageNum");
  SaveOptionKeys<TPageNumOptions>(s, o.PageNum, kPageNumKeys);
}

void TOptionsHolder::SaveColorsAndLanguage(const TOptions& o, TSettingsStorage& s) {
  s.OpenSection("ColorScheme");
  s.WriteString("Colors", o.ColorScheme.ToText());
  s.WriteBool("SmrtClrs", o.SmrtClrs);
  s.OpenSection("ColorScheme\\UsrSchemes");
  // Schemes are numbered from 0 without gaps, in list order, which is the order the load restores.
  // After a scheme is removed, higher numbers may remain in storage, but the smaller count keeps
  // them from being read.
  s.WriteInteger("Count", static_cast<int32_t>(o.UserSchemes.size()));
  for (size_t n = 0; n < o.UserSchemes.size(); ++n) {
    s.WriteString("Name" + std::to_string(n), o.UserSchemes[n].Name);
    s.WriteString("Data" + std::to_string(n), o.UserSchemes[n].ToText());
  }

  s.OpenSection("SpellCheck");
  s.WriteInteger("Flags", o.SpellCheck.Flags);
  s.WriteInteger("SuggestQuality", o.SpellCheck.SuggestQuality);
  // Joined with the ";" that the load splits on, so a system's name must not contain one.
  s.WriteString("Systems", Join(SpellCheckSystems, ";"));
  // Called between two groups: the next one opens its own section, so it does not matter which
  // section this call leaves open. The same holds for SaveAutoCorrectManager below.
  PeerParts->SaveSpellCheckManager(s);

  const TAutoCorrectFlags& a = o.AutoCorrect;
  s.OpenSection("Autocorrect");
  SaveOptionKeys<TAutoCorrectFlags>(s, a, kAutoCorrectKeys);
  // Must use the same "||" as the load and kDefaultFileExts. An empty list is stored as an empty
  // string, which Split turns back into an empty list.
  s.WriteString("FileExts", Join(o.FileExts, "||"));
  s.WriteBool("SplChkrAdds", o.SplChkrAdds);
  PeerParts->SaveAutoCorrectManager(s);

  const TSaveAsWebOptions& w = o.SaveAsWeb;
  s.OpenSection("SaveAsWeb");
  s.WriteString("KWrds", w.KWrds);
  s.WriteString("Author", w.Author);
  s.WriteBool("SepFldr", w.SepFldr);
  s.WriteInteger("BkClr", w.BkClr);
  s.WriteString("BkImg", w.BkImg);
  s.WriteBool("RestartImgNum", w.RestartImgNum);
  s.WriteInteger("DefImgFmt", w.DefImgFmt);

  const TClipLibraryOptions& c = o.ClipLib;
  s.OpenSection("ClipLib");
  // Stored as empty while it equals the default, so the clip library follows the data folder.
  WriteFolder(s, "Folder", c.Folder, DefaultClipLibraryFolder());
  s.WriteBool("Visible", c.Visible);
  s.WriteBool("Thumbnails", c.Thumbnails);
  s.WriteString("RecentClip", c.RecentClip);
  s.WriteBool("Preview", c.Preview);
  s.WriteString("AddTextClip_RecentFolder", c.AddTextClip_RecentFolder);
  s.WriteString("AddGraphicClip_RecentFolder", c.AddGraphicClip_RecentFolder);
  s.WriteBool("ReplaceAsYouType", c.ReplaceAsYouType);
  s.WriteBool("ShowClipLibPanel", c.ShowClipLibPanel);

  o.DateTime.Save(s);
}

}  // namespace tavelmir
