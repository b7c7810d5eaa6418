#include "foundation/FileKinds.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace tavelmir {

namespace {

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
  const size_t dot = fileName.find_last_of("./");
  if (dot == std::string::npos || fileName[dot] != '.') return {};
  return fileName.substr(dot);
}

uint8_t GetPictureFormatIndex(const std::string& fileName) {
  const std::string ext = BareExtension(fileName);
  if (ext.empty()) return kNoPictureFormat;
  if (ext == "jpeg") return 3;
  for (size_t i = 0; i < std::size(kPictureExtensions); ++i)
    if (ext == kPictureExtensions[i]) return static_cast<uint8_t>(i);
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
