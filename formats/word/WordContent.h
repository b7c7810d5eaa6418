#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/word/WordModifiers.h"
#include "formats/word/WordProps.h"
#include "foundation/fonts-styles/FormatRecords.h"

// What the MS Word and Windows Write readers make of a file, in the terms of
// the document model: paragraphs whose text holds the in-text codes and whose
// items are the run stream (character-format changes, codes, section breaks,
// objects, field bounds), with the sections, fields, styles, fonts, tab
// tables and pictures they refer to by index. The document loader moves it
// into a TDocument.

namespace tavelmir {

// Item kinds of the run stream: 0-21 are character-format slots.
enum TWordItemKind : int32_t {
  wiCode = 22,          // value: the in-text code (the code byte is in the text too)
  wiSectionBreak = 23,  // value: index of the section that ends
  wiObject = 24,        // value: index into Pictures
  wiFieldBegin = 26,    // value: index into Fields
  wiFieldEnd = 27,
};

struct TWordItem {
  int32_t Offset = 0;  // text offset in the paragraph at which the item stands
  int32_t Kind = 0;
  int32_t Value = 0;
};

struct TWordParagraph {
  std::string Text;  // one byte a character, in the code page of the run's font
  std::vector<TWordItem> Items;
  TParFormat Format;
};

enum TWordFieldKind : int32_t {
  wfCode = 0,
  wfBookmark = 1,
  wfNoteText = 2,
  wfNoteReference = 3,
  wfNoteNumber = 4,
  wfHeaderFooter = 5,
};

struct TWordField {
  int32_t Kind = wfCode;
  int32_t WordType = 0;   // Word's field type number (wfCode)
  std::string Text;       // field code, or the bookmark name (UTF-8)
  bool AutoNumber = false;
  bool Endnote = false;
  int32_t Link = -1;      // note text <-> note reference
  int32_t Section = -1;   // header/footer: its section and kind (0-5)
  int32_t HeaderKind = -1;
  bool Begun = false;
  bool Ended = false;
  bool Removed = false;
};

struct TWordSection {
  TWordSectionProps Props;  // every slot set: the file's values over WordSectionDefaults
  int32_t BreakKind = 1;    // 0 continuous, 1 new page, 2 even page, 3 odd page
  std::array<int32_t, 6> HeaderFields{-1, -1, -1, -1, -1, -1};
};

struct TWordStyle {
  int32_t FileNumber = 0;    // istd
  int32_t BuiltIn = -1;      // sti when below 91
  std::string Name;          // UTF-8
  int32_t BasedOn = -1;      // index in the same list
  int32_t Next = -1;         // file number of the next style
  TParFormat Par;            // the style's own slots (kMixed where it takes its base's)
  TCharFormat Char;
};

struct TWordFont {
  std::string Name;  // UTF-8
  uint8_t Charset = 0;
  uint8_t PitchFamily = 0;
};

enum TWordPictureKind : int32_t {
  wpkMetafile = 0,  // Windows metafile with a mapping mode
  wpkEmf = 1,
  wpkWmf = 2,
  wpkJpeg = 3,
  wpkPng = 4,
  wpkDib = 5,
};

struct TWordPicture {
  int32_t Kind = wpkMetafile;
  int32_t MapMode = 0;
  int32_t ExtX = 0;
  int32_t ExtY = 0;
  bool Compressed = false;
  int32_t UncompressedSize = 0;  // compressed metafiles: the size of the inflated bits
  bool KeepAspect = true;
  int32_t WidthTwips = 0;
  int32_t HeightTwips = 0;
  int32_t ScaleX = 100;  // per cent
  int32_t ScaleY = 100;
  std::vector<uint8_t> Data;
};

struct TWordDocumentProps {
  bool FacingPages = false;
  bool MirrorMargins = false;
  int32_t FootnotePosition = 0;
  int32_t FootnoteRestart = 0;
  int32_t FootnoteStart = 1;
  int32_t FootnoteFormat = 0;
  int32_t EndnotePosition = 0;
  int32_t EndnoteRestart = 0;
  int32_t EndnoteStart = 1;
  int32_t EndnoteFormat = 0;
  bool HyphenateCapitals = false;
  bool AutoHyphenation = false;
  int32_t DefaultTab = 0;  // 0: the tab manager's own
  int32_t HyphenationZone = 0;
  int32_t ConsecutiveHyphens = 0;
  int32_t CodingLanguage = 0;
  uint32_t Created = 0;    // DTTM
  uint32_t Revised = 0;
  uint32_t Printed = 0;
  int32_t Zoom = 100;
  int32_t FitMode = 0;     // 0 none, 1 page width, 2 text width, 3 whole page
};

struct TWordSummary {
  std::string Title, Subject, Keywords, Comments, Author, LastSavedBy;  // UTF-8
};

struct TWordContent {
  int32_t FormatNumber = 0;  // 1 Word 6/95, 2 Word 97, 3 Windows Write
  std::vector<TWordParagraph> Paragraphs;
  // Paragraph counts of main text, footnotes, endnotes, headers and footers.
  std::array<int32_t, 4> PartSizes{};
  std::vector<TWordSection> Sections;
  std::vector<TWordField> Fields;
  std::vector<TWordStyle> Styles;  // paragraph styles
  bool HasStyleSheet = false;      // the styles are the file's own
  std::vector<TWordFont> Fonts;
  std::vector<std::vector<TWordTabStop>> TabTables;
  std::vector<TWordPicture> Pictures;
  TWordDocumentProps Props;
  TWordSummary Summary;
  int64_t CharCount = 0;
  // The file ended before its own structure did (cut short): what it held was read.
  bool EndedEarly = false;

  // Registers a font face in a character set; the index of an equal one when
  // there is one (names compare without case).
  int32_t RegisterFont(const std::string& name, uint8_t charset, uint8_t pitchFamily);
  int32_t IndexOfFontName(const std::string& name) const;
  // The same face in another character set; symbol fonts stay as they are.
  int32_t CharsetVariant(int32_t font, uint8_t charset);
  int32_t RegisterTabTable(const std::vector<TWordTabStop>& stops);

  // The paragraph's text in UTF-8, converting each run by its font's code
  // page; tabs as '\t', other in-text codes as a space (tests, previews).
  std::string ParagraphUtf8(int32_t index) const;
  // All paragraphs of the first `parts` parts, each ended by '\n'.
  std::string TextUtf8(int parts = 4) const;
};

}  // namespace tavelmir
