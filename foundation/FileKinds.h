#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// What a file name says a file is, by its extension: the name tests of links,
// the shell and the dialogs. The document formats' table (formats/files/FormatTable.h)
// takes its extensions from kDocumentExtensions.

namespace tavelmir {

// The extensions of the document formats, without the dot.
inline constexpr std::array<const char*, 5> kDocumentExtensions{"rtf", "doc", "wri", "cod", "txt"};

// The extension of a file name with its dot, "" when it has none (a dot in
// a folder name does not count).
std::string FileExtensionOf(const std::string& fileName);

// Picture index 0-12 by extension; 255 for none or an unknown one.
inline constexpr uint8_t kNoPictureFormat = 255;
uint8_t GetPictureFormatIndex(const std::string& fileName);
// The same index by the file's first bytes, for the formats that carry a
// signature (not PCD, PCX and TGA); 255 for none.
uint8_t GetPictureFormatOfBytes(const uint8_t* bytes, size_t count);
bool IsDocumentFileName(const std::string& fileName);
bool IsWebOrMediaFileName(const std::string& fileName);

}  // namespace tavelmir
