/*
 * Sorts files into kinds by the extension of their name, and pictures also by their first bytes.
 * The name tests share BareExtension, so they ignore case and match nothing when there is no
 * extension. Both picture functions answer with a position in kPictureExtensions, so their results
 * can be compared directly.
 */
#include "foundation/FileKinds.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <iterator>
#include <string_view>

namespace tavelmir {

namespace {

// The order is the picture index itself: "bmp" is 0, "jpg" 3 and "ani" 12. Moving an entry changes
// the indexes returned, and the fixed 3 and 6 for "jpeg" and "tiff" must follow.
constexpr const char* kPictureExtensions[] = {"bmp", "emf", "wmf", "jpg", "gif", "png", "tif",
                                              "pcd", "pcx", "tga", "ico", "cur", "ani"};
constexpr const char* kWebOrMediaExtensions[] = {"htm", "html", "shtml", "xml", "cgi", "pl",  "php", "asp",
                                                 "wav", "midi", "wmv",  "avi", "mp3", "mpg", "mpeg"};

// The lower-cased extension without its dot.
std::string BareExtension(const std::string& fileName) {
  std::string ext = FileExtensionOf(fileName);
  if (ext.empty()) return {};
  ext.erase(0, 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

}  // namespace

std::string FileExtensionOf(const std::string& fileName) {
  // Searching for either character finds a slash when it comes after the last dot: "a.b/c" stops
  // at the slash and has no extension, while "a/b.txt" gives ".txt".
  const size_t dot = fileName.find_last_of("./");
  if (dot == std::string::npos || fileName[dot] != '.') return {};
  return fileName.substr(dot);
}

uint8_t GetPictureFormatIndex(const std::string& fileName) {
  const std::string ext = BareExtension(fileName);
  if (ext.empty()) return kNoPictureFormat;
  if (ext == "jpeg") return 3;
  if (ext == "tiff") return 6;
  for (size_t i = 0; i < std::size(kPictureExtensions); ++i)
    if (ext == kPictureExtensions[i]) return static_cast<uint8_t>(i);
  return kNoPictureFormat;
}

uint8_t GetPictureFormatOfBytes(const uint8_t* b, size_t n) {
  auto starts = [&](std::initializer_list<uint8_t> sig, size_t at = 0) {
    // Each signature is checked against the length first, so short or empty input fails the test
    // without reading past its end.
    if (n < at + sig.size()) return false;
    size_t i = at;
    for (const uint8_t s : sig)
      if (b[i++] != s) return false;
    return true;
  };
  auto index = [](const char* ext) {
    for (size_t i = 0; i < std::size(kPictureExtensions); ++i)
      if (std::string_view(ext) == kPictureExtensions[i]) return static_cast<uint8_t>(i);
    return kNoPictureFormat;
  };
  if (starts({0x89, 'P', 'N', 'G', 13, 10, 26, 10})) return index("png");
  if (starts({0xFF, 0xD8, 0xFF})) return index("jpg");
  if (starts({'G', 'I', 'F', '8'}) && (starts({'7', 'a'}, 4) || starts({'9', 'a'}, 4))) return index("gif");
  if (starts({'I', 'I', '*', 0}) || starts({'M', 'M', 0, '*'})) return index("tif");
  // The first four bytes match many other files, so the mark at offset 40 must be there too; this
  // takes at least 44 bytes.
  if (starts({1, 0, 0, 0}) && starts({' ', 'E', 'M', 'F'}, 40)) return index("emf");
  if (starts({0xD7, 0xCD, 0xC6, 0x9A}) || starts({1, 0, 9, 0, 0, 3}) || starts({2, 0, 9, 0, 0, 3})) return index("wmf");
  if (starts({0, 0, 1, 0})) return index("ico");
  if (starts({0, 0, 2, 0})) return index("cur");
  if (starts({'R', 'I', 'F', 'F'}) && starts({'A', 'C', 'O', 'N'}, 8)) return index("ani");
  // "BM" alone starts many texts: the reserved words must be 0 and the info header of a known size.
  if (starts({'B', 'M'}) && n >= 18 && b[6] == 0 && b[7] == 0 && b[8] == 0 && b[9] == 0) {
    // The header size is stored low byte first: 40, 0, 0, 0 gives 40. The last byte is widened to
    // unsigned before its shift so that it cannot run into an int's sign bit.
    const uint32_t info = b[14] | (b[15] << 8) | (b[16] << 16) | (static_cast<uint32_t>(b[17]) << 24);
    for (const uint32_t known : {12u, 40u, 52u, 56u, 64u, 108u, 124u})
      if (info == known) return index("bmp");
  }
  return kNoPictureFormat;
}

bool IsDocumentFileName(const std::string& fileName) {
  const std::string ext = BareExtension(fileName);
  for (const char* known : kDocumentExtensions)
    if (ext == known) return true;
  return false;
}

bool IsWebOrMediaFileName(const std::string& fileName) {
  const std::string ext = BareExtension(fileName);
  for (const char* known : kWebOrMediaExtensions)
    if (ext == known) return true;
  return false;
}

}  // namespace tavelmir
