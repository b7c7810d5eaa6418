/*
 * Maps file extensions to factories and uses them to create or load pictures. Extensions are
 * normalized both when stored and when looked up, so a plain string comparison is enough. Loading
 * goes from path to extension to class to an empty picture, which then reads the file itself.
 */
#include "pictures/PictureRegistry.h"

#include <algorithm>
#include <cctype>

#include "pictures/PictureError.h"
#include "pictures/GifImage.h"
#include "pictures/JpegImage.h"
#include "pictures/Metafile.h"
#include "pictures/PngImage.h"
#include "pictures/RasterImages.h"
#include "pictures/TiffImage.h"

namespace tavelmir {

namespace {

std::string NormalizedExtension(std::string_view extension) {
  if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
  std::string result(extension);
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF.
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

std::string ExtensionOfPath(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a directory: "a.b/file" gives an empty extension, while
  // "a/b.tar.gz" gives "gz".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot + 1);
}

}  // namespace

// The formats receive *this because Instance is still constructing its static here; calling it
// again would be undefined.
TPictureRegistry::TPictureRegistry() {
  // The order of the formats' own registration: PNG, GIF, TIFF, PCD, PCX, Targa.
  RegisterPngPictureClass(*this);
  RegisterGifPictureClass(*this);
  RegisterTiffPictureClasses(*this);
  RegisterRasterPictureClasses(*this);
  RegisterJpegPictureClass(*this);
  RegisterMetafilePictureClasses(*this);
}

TPictureRegistry& TPictureRegistry::Instance() {
  static TPictureRegistry registry;
  return registry;
}

void TPictureRegistry::Register(std::string_view extension, std::string_view className, TGraphicFactory create) {
  Classes_.push_back({NormalizedExtension(extension), std::string(className), create});
}

// The result points into Classes_, so a later Register can invalidate it.
const TPictureClass* TPictureRegistry::FindByExtension(std::string_view extension) const {
  const std::string wanted = NormalizedExtension(extension);
  for (const TPictureClass& c : Classes_)
    if (c.Extension == wanted) return &c;
  return nullptr;
}

std::unique_ptr<TGraphic> TPictureRegistry::CreateForExtension(std::string_view extension) const {
  const TPictureClass* c = FindByExtension(extension);
  if (c == nullptr) throw EInvalidPicture("Unknown picture file extension \"" + std::string(extension) + "\"");
  return c->Create();
}

std::unique_ptr<TGraphic> TPictureRegistry::LoadFromFile(const std::string& path) const {
  std::unique_ptr<TGraphic> picture = CreateForExtension(ExtensionOfPath(path));
  picture->LoadFromFile(path);
  return picture;
}

}  // namespace tavelmir
