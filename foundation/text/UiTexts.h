#pragma once

#include <array>
#include <cstdint>

namespace tavelmir {

// The English texts the user interface composes at run time, in fixed
// tables indexed from 0 by each user's own numbering (a format number, a
// field type, an operation kind, ...). In multi-line hints "\r" separates
// the lines; "&" marks an accelerator. The tables never change.

struct TPredefinedPageInfo {
  int32_t Width;      // twips; -1 in the last, custom row
  int32_t Height;     // twips
  int32_t PaperCode;  // the printer's paper size number, 0 when it has none
  const char* Name;   // the two printed dimensions stand between "^" marks
};

// Bits of TInsertableFieldInfo::Options.
namespace FieldOption {
inline constexpr uint8_t NoCaseFormat = 0x01;
inline constexpr uint8_t NumberFormat = 0x02;
inline constexpr uint8_t DateFormat = 0x04;
inline constexpr uint8_t TimeFormat = 0x08;
inline constexpr uint8_t StyleName = 0x10;      // the name goes in double quotes
inline constexpr uint8_t SearchDirection = 0x20;  // from the bottom adds "\l"
inline constexpr uint8_t BookmarkName = 0x40;   // the name goes in double quotes
}  // namespace FieldOption

struct TInsertableFieldInfo {
  uint8_t FieldType;        // also indexes FieldDisplayNames
  const char* Switches;     // added to the field instruction
  uint8_t Options;          // FieldOption bits
  const char* Name;         // shown instead of the FieldDisplayNames entry; empty to use it
  const char* Description;  // shown under the list
};

struct TLangSpecificFlags {
  int32_t Language;  // primary language number: 12 French, 10 Spanish
  int32_t Count;     // captions in use
  const char* Captions[3];
};

extern const std::array<const char*, 6> DocumentKindNames;
extern const std::array<const char*, 2> TemplateFileNames;
extern const std::array<const char*, 4> ZoomModeNames;
extern const std::array<const char*, 6> BreakNames;
extern const std::array<const char*, 3> DragPromptTexts;
extern const std::array<const char*, 2> InsertModeTexts;
extern const std::array<const char*, 6> DocumentStateTexts;
extern const std::array<const char*, 3> PrintSubsetNames;
extern const std::array<const char*, 2> PagesPerSheetLabels;
extern const std::array<const char*, 6> PagesPerSheetNames;
extern const std::array<const char*, 7> FormatNames;
extern const std::array<const char*, 7> FormatFilters;
extern const std::array<const char*, 17> TextColorNames;
extern const std::array<const char*, 34> BuiltInColorSchemes;
extern const std::array<const char*, 13> SchemeElementNames;
extern const std::array<const char*, 2> DateFormatSourceNames;
extern const std::array<const char*, 5> ClipboardFormatNames;
extern const std::array<const char*, 8> FileTypeNames;
extern const std::array<const char*, 6> HeaderFooterNames;
extern const std::array<TPredefinedPageInfo, 36> PredefinedPages;
extern const std::array<const char*, 3> AddressBookCaptions;
extern const std::array<const char*, 2> AddressCaptions;
extern const std::array<const char*, 61> OperationNames;
extern const std::array<const char*, 92> FieldDisplayNames;
extern const std::array<TInsertableFieldInfo, 23> InsertableFields;
extern const std::array<const char*, 92> StyleDisplayNames;
extern const std::array<const char*, 18> UnderlineNames;
extern const std::array<const char*, 5> TabKindFormats;
extern const std::array<const char*, 18> SpecialCharNames;
extern const std::array<const char*, 17> SymbolNames;
extern const std::array<const char*, 1> WebSiteAddress;
extern const std::array<const char*, 4> NotationNames;
extern const std::array<const char*, 97> CalcFunctionDescriptions;
extern const std::array<const char*, 9> CommandCategoryNames;
extern const std::array<const char*, 4> ToolbarNames;
extern const std::array<const char*, 6> SpellStatusTexts;
extern const std::array<const char*, 11> AutoCorrectActionTexts;
extern const std::array<const char*, 4> QuoteStyleNames;
extern const std::array<TLangSpecificFlags, 2> AutoCorrectLangFlags;
extern const std::array<TLangSpecificFlags, 1> SpellLangFlags;
extern const std::array<const char*, 5> ScopeNames;
extern const std::array<const char*, 8> ColumnPresetNames;
extern const std::array<const char*, 10> GoToTargets;
extern const std::array<const char*, 4> VersionPartNames;

}  // namespace tavelmir
