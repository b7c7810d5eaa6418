#pragma once

#include <cstdint>
#include <string>

// The program's clipboard format numbers and the one table that maps them to
// MIME types. The numbers are values the program saves (the paste-special
// choice, clip history items) and passes around, so they never change.

namespace tavelmir::cf {

inline constexpr int32_t kText = 1;           // UTF-8 plain text
inline constexpr int32_t kBitmap = 2;         // a raster picture, as PNG
inline constexpr int32_t kMetafilePict = 3;
inline constexpr int32_t kDib = 8;
inline constexpr int32_t kUnicodeText = 13;   // no MIME type of its own: all text here is UTF-8
inline constexpr int32_t kEnhMetafile = 14;
inline constexpr int32_t kFileList = 15;      // text/uri-list
inline constexpr int32_t kLocale = 16;
inline constexpr int32_t kRichText = 0xC001;
inline constexpr int32_t kRectangularSelection = 0xC004;
inline constexpr int32_t kNotWholeWordsSelection = 0xC005;
// "FileGroupDescriptor": an Internet shortcut, whose data names the link
// (a browser's link drag: UTF-16 address and title).
inline constexpr int32_t kInternetShortcut = 0xC006;

// The MIME type written for a format ("" for a format not put on the clipboard).
std::string MimeTypeOf(int32_t format);
// The format a MIME type offered by another program stands for, 0 for none.
// Several types read as text (text/plain, UTF8_STRING ...) and as RTF.
int32_t FormatOfMimeType(const std::string& mimeType);

}  // namespace tavelmir::cf
