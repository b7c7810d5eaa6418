#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/fonts-styles/ColorManager.h"
#include "foundation/text/DateTimeFormats.h"
#include "foundation/fonts-styles/FormatRecords.h"

namespace tavelmir {

// Blocks kept as settings (printer setups, the customised menu, the answers
// of the optional messages): plain copyable bytes.
using TSettingsBlock = std::vector<uint8_t>;

struct TSettingsRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TSettingsRect&) const = default;
};

// The platform's window placement record, kept for the help window.
struct TWindowPlacement {
  uint32_t Length = 44;
  uint32_t Flags = 0;          // 2: restore to maximised
  uint32_t ShowCmd = 1;        // 1 normal, 3 maximised
  int32_t MinX = 0, MinY = 0;  // icon and maximised positions
  int32_t MaxX = 0, MaxY = 0;
  TSettingsRect Normal;
  bool operator==(const TWindowPlacement&) const = default;
};

struct TInsertSymbolFormState {
  std::string Font = "Symbol";
  int32_t Lang = 0;
  int32_t Symbol = 32;
  bool operator==(const TInsertSymbolFormState&) const = default;
};

struct TGenerateTOC_Options {
  bool PageNum = true;
  bool RightAlign = true;
  int8_t TabLeader = 1;  // -1..3
  int32_t Levels = 3;
  bool ShowTitle = true;
  std::string Title = "Table Of Contents";
  std::string Template;
  // Filled by the table-of-contents code; not stored.
  int32_t FirstParagraph = 0;
  int32_t LastParagraph = 0;
  bool operator==(const TGenerateTOC_Options&) const = default;
};

// Lengths in twips.
struct TEnvelopeOptions {
  std::string AddrBookFldr;
  std::string LastAddrBook;
  std::string LastAddr;
  bool OmitRetAddr = false;
  std::string RetAddr;
  int32_t Width = 9360;
  int32_t Height = 5220;
  int32_t DA_Left = 4000;
  int32_t DA_Top = 5000;
  int32_t RA_Left = 1000;
  int32_t RA_Top = 1000;
  uint8_t FeedMethod = 5;
  bool FeedFace = false;
  std::string AddrFont;
  TSettingsBlock DevMode;
  TSettingsBlock DevNames;
  bool operator==(const TEnvelopeOptions&) const = default;
};

struct TInternalOptions {
  int32_t RunCount = 0;
  int32_t LastRunVer = 0;
  uint8_t StyleListViewKind = 0;
  std::string InitDir;
  bool AdviseAtStartUp = true;
  int32_t SavePict_Index = 1;
  int32_t SavePict_Web_Index = 1;
  std::string SavePictNameFormat = "Picture%s.%s";
  TInsertSymbolFormState InsertSymbol;
  uint8_t BkmkSort = 1;
  int32_t LastFntScaleFactor = 200;
  int32_t PasteSpec_Fmt = 0;
  bool ApplyTemplatePreview = true;
  std::string LastUsedDocTemplate;
  int32_t Highlight_Color = 6;
  int32_t Font_Color = 2;
  int32_t LastChkForUpd = 0;
  bool ChkForUpdts = true;
  // The public key update installers must be signed with (64 hex digits);
  // empty: the program's own.
  std::string UpdateKey;
  // The update server's base address (http or https); empty: the program's own.
  std::string UpdateServer;
  bool FloatFmtPlt = false;
  bool FloatFmtPltVsbl = true;
  TSettingsRect FloatFmtPltRect;
  TGenerateTOC_Options TOC;
  TWindowPlacement HelpWindow;
  uint8_t OpenDlgPreview = 1;
  uint8_t TemplateDlgPreview = 2;
  int32_t OpenDlgSize = 0;  // width in the high 16 bits, height in the low
  std::string FavFolder;
  TSettingsBlock OptionalMsgs;  // one answer byte per optional message, at least 32
  TEnvelopeOptions Envelopes;
  TSettingsBlock MainMenu;
  bool ShowHotKeys = true;
  // The page the Options dialog closed on; not stored.
  int32_t OptionsPage = 0;
  bool operator==(const TInternalOptions&) const = default;
};

struct TDefaultDocTemplates {
  int32_t DefDocFmt = 0;
  std::array<std::string, 6> Template = {"Normal.rtf", "Normal.rtf", "Normal.rtf", "Normal.rtf", "Plain.rtf",
                                         "Plain.rtf"};
  bool operator==(const TDefaultDocTemplates&) const = default;
};

struct TGeneralOptions {
  bool NewDocAtStartUp = true;
  bool ShowSplash = true;
  bool AlwaysShowTemplWnd = false;
  bool NewDocsContNum = true;
  bool FullPaths = true;
  bool OfferDocProp = false;
  int32_t DocsToKeep = 10;
  uint8_t Measurements = 0;
  TDefaultDocTemplates Templates;
  bool FavFonts = false;
  bool UpdFlds = true;
  std::string UsrName;
  bool operator==(const TGeneralOptions&) const = default;
};

// Bars of a document window or of the print preview.
struct TViewBars {
  uint8_t MarginBorders = 0;
  uint8_t Ruler = 1;
  uint8_t VerRuler = 1;
  uint8_t Bookmarks = 1;
  uint8_t ScrollBars = 3;  // 0 none, 1 horizontal, 2 vertical, 3 both
  uint8_t DocBtnBar = 1;
  uint8_t StatusBar = 1;
  uint8_t MouseMode = 0;  // 0..6, print preview only
  bool operator==(const TViewBars&) const = default;
};

struct TViewOptions {
  uint8_t PicDrawing = 0;
  uint8_t SpecSymbTypes = 31;
  uint8_t FldShading = 2;
  uint8_t MarginBorders = 0;
  uint8_t Ruler = 1;
  uint8_t VerRuler = 1;
  uint8_t Bookmarks = 1;
  uint8_t ScrollBars = 3;
  uint8_t DocBtnBar = 1;
  uint8_t DocBtnBarAlign = 2;
  bool FlatDocBtnBar = true;
  uint8_t StatusBar = 1;
  bool operator==(const TViewOptions&) const = default;
};

struct TEditOptions {
  bool ReplaceSel = true;
  bool DragDrop = true;
  bool GroupUndo = true;
  bool UndoAfterSave = true;
  bool FindWordAtCursor = true;
  bool SelWholeWords = true;
  bool StepLikeColumns = false;
  bool WiseCutPaste = true;
  bool DiscrVerScroll = false;
  bool FmtWithoutSel = true;
  bool TreatURLsAsWords = true;
  bool ClickType = true;
  TCharFormat HyperlinkFormat = MixedCharFormat();
  bool operator==(const TEditOptions&) const = default;
};

struct TLoadSaveOptions {
  bool SuperCmpctSave = true;
  bool GetFileNameFromDoc = true;
  bool SaveCaretPos = false;
  bool CreateBackup = false;
  int32_t Backup_MaxFiles = 5;
  bool Backup_SepFolders = true;
  int32_t Backup_MinDiff = 2;
  int32_t Backup_MaxAmount = 10;
  bool ReloadDocs = true;
  int32_t AutoSave = 3;  // minutes, 0 off
  bool UseDocFolder = true;
  std::string DocFolder;
  bool CipherStrength = true;
  uint8_t ReuseEncPass = 0;
  // Set by the file commands; not stored.
  std::string LastPassword;
  std::string LastPasswordFile;
  bool OpenHLinksInPlace = false;
  bool operator==(const TLoadSaveOptions&) const = default;
};

inline constexpr int32_t kBookletSizeNotSet = INT32_MAX;

struct TPrintOptions {
  bool Collate = true;
  bool TwoSided = false;
  std::string PrnDuplexInfoEx;
  int32_t BookletSize = kBookletSizeNotSet;
  bool CutGrid = true;
  TSettingsBlock DevMode;
  TSettingsBlock DevNames;
  bool operator==(const TPrintOptions&) const = default;
};

struct TCalculatorOptions {
  bool Autodetect = true;
  bool Beep = true;
  int32_t DigitsBeforePoint = 10;
  int32_t DigitsAfterPoint = 6;
  uint8_t ResHandling = 2;
  int32_t SelectedFunc = 0;
  bool operator==(const TCalculatorOptions&) const = default;
};

struct TSC_SpellCheckSystemSettings {
  uint16_t Flags = 0x0D34;
  uint8_t SuggestQuality = 1;
  // Filled by the spell checker; not stored by the options.
  std::string Scratch;
  bool operator==(const TSC_SpellCheckSystemSettings&) const = default;
};

struct TPageNumOptions {
  uint8_t PageNumPos = 1;
  uint8_t PageNumAlign = 2;
  bool FirstPage = true;
  bool operator==(const TPageNumOptions&) const = default;
};

struct TAutoCorrectFlags {
  bool AsYouType = true;
  bool IniCaps = true;
  bool CapSent = true;
  bool CapsLock = true;
  bool RmvSpcs = true;
  bool ReplTxt = true;
  bool SuperscriptOrdinals = true;
  bool ScriptFract = true;
  bool FmtURL = true;
  bool operator==(const TAutoCorrectFlags&) const = default;
};

struct TSaveAsWebOptions {
  std::string KWrds;
  std::string Author;
  bool SepFldr = true;
  int32_t BkClr = INT32_MIN;  // no colour
  std::string BkImg;
  bool RestartImgNum = false;
  uint8_t DefImgFmt = 1;
  bool operator==(const TSaveAsWebOptions&) const = default;
};

struct TClipLibraryOptions {
  std::string Folder;
  bool Visible = false;
  bool Thumbnails = true;
  std::string RecentClip;
  bool Preview = true;
  std::string AddTextClip_RecentFolder;
  std::string AddGraphicClip_RecentFolder = "Images";
  bool ReplaceAsYouType = false;
  bool ShowClipLibPanel = true;
  bool operator==(const TClipLibraryOptions&) const = default;
};

// Every user-visible preference; the options dialog copies it whole.
struct TOptions {
  TInternalOptions Internal;
  bool SpecSymbols = false;
  bool Maximize = true;
  int32_t NewDoc_Index = 1;
  TGeneralOptions General;
  TViewOptions View;
  TEditOptions Edit;
  TLoadSaveOptions LoadSave;
  TPrintOptions Print;
  TCalculatorOptions Calculator;
  TSC_SpellCheckSystemSettings SpellCheck;
  TPageNumOptions PageNum;
  TColorScheme ColorScheme;
  std::vector<TColorScheme> UserSchemes;
  bool SmrtClrs = true;
  TAutoCorrectFlags AutoCorrect;
  std::vector<std::string> FileExts;  // sorted without regard to case, no duplicates
  bool SplChkrAdds = false;
  TSaveAsWebOptions SaveAsWeb;
  TClipLibraryOptions ClipLib;
  TDateTimeFormatInfo DateTime;

  explicit TOptions(int32_t defaultLanguage = kDefaultLanguage) : DateTime(defaultLanguage) {}
};

// Sorts without regard to ASCII case and drops duplicates, as FileExts keeps its entries.
void SortFileExtensions(std::vector<std::string>& list);

}  // namespace tavelmir
