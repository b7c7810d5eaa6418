// The format palette: named character formats kept as the styles of a
// private document (style 0, "Normal", is not an entry), loaded from the
// palette file at start and saved into it at exit when changed. The file is
// "Format Palette.fpl" in the user's data folder (DefaultPaletteFileName),
// written whole with ReplaceFileContents; the built-in entries are the
// FMTPALETTE resource (resources/raw/RTF/FMTPALETTE.rtf).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/fonts-styles/FormatRecords.h"

namespace tavelmir {

class TDocument;
class TStyle;

// "Format Palette.fpl" in the user's data folder: the program folder is
// read-only once installed.
std::string DefaultPaletteFileName();

class TFormatPalette {
 public:
  static constexpr int32_t kRowHeight = 23;

  // Loads `fileName`; a missing or unreadable file gives the default palette.
  explicit TFormatPalette(std::string fileName);
  ~TFormatPalette();
  TFormatPalette(const TFormatPalette&) = delete;
  TFormatPalette& operator=(const TFormatPalette&) = delete;

  const std::string& FileName() const { return fileName_; }
  TDocument& Document() { return *document_; }
  // Set when the dialog was shown or the palette reset; saved at exit then.
  bool Changed = false;

  // Entries are styles 1..EntryCount().
  int32_t EntryCount() const;
  TStyle& Entry(int32_t index);
  const TStyle& Entry(int32_t index) const;

  // The palette of the "FMTPALETTE" resource; an empty one when it cannot be read.
  void LoadDefaults();
  // Replaces the palette by the styles of a document file; false (and an
  // empty palette) when it cannot be read.
  bool LoadFile(const std::string& fileName);
  // Writes the palette as RTF; false when it cannot be written (the old file stays).
  bool SaveToFile(const std::string& fileName);
  // At exit: saves into the palette file when changed.
  bool SaveIfChanged();

  // A new entry "Format n" with every slot undefined, the smallest free n; its index.
  int32_t AddEntry();
  // A new entry holding `format` (its highlight left out); its index.
  int32_t AddFormatEntry(const TCharFormat& format);
  void DeleteEntry(int32_t index);
  // Exchanges two entries' names and formats.
  void ExchangeEntries(int32_t a, int32_t b);
  // An empty name changes nothing.
  void RenameEntry(int32_t index, const std::string& name);

  // The entry's format equals `copied` in all slots (only when something was copied).
  bool EntryMatches(int32_t index, const TCharFormat& copied, bool hasCopied) const;
  // The highest matching entry; -1 when none.
  int32_t FindMatchingEntry(const TCharFormat& copied, bool hasCopied) const;

 private:
  void Replace(std::unique_ptr<TDocument> document);

  std::string fileName_;
  std::unique_ptr<TDocument> document_;
};

// The format an entry's sample is drawn in: the default format with the
// given font and 11 points, the entry's defined slots over it; a symbol
// font gives way to the default font and the size stays within 4 to 14 points.
TCharFormat PaletteSampleFormat(const TCharFormat& entry, int32_t defaultFont);

// The floating palette's client height for a requested one: whole rows, a
// remainder above 11 pixels rounding up, at least one row.
int32_t SnapPaletteClientHeight(int32_t requested);

}  // namespace tavelmir
