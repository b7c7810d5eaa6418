#pragma once

// The process-wide table of picture classes by file extension: what opens a
// picture by file name finds its class here. The built-in formats register on
// first use, in a fixed order; nothing is unregistered.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pictures/Graphic.h"

namespace tavelmir {

using TGraphicFactory = std::unique_ptr<TGraphic> (*)();

struct TPictureClass {
  std::string Extension;  // lower case, without the dot
  std::string ClassName;
  TGraphicFactory Create = nullptr;
};

class TPictureRegistry {
 public:
  static TPictureRegistry& Instance();

  // A second class for an extension is kept but never found: the first wins.
  void Register(std::string_view extension, std::string_view className, TGraphicFactory create);
  // Extensions compare without case; a leading dot is ignored.
  const TPictureClass* FindByExtension(std::string_view extension) const;
  const std::vector<TPictureClass>& Classes() const { return Classes_; }

  // A new empty picture of the class for the extension; EInvalidPicture when none is registered.
  std::unique_ptr<TGraphic> CreateForExtension(std::string_view extension) const;
  // A picture of the class for the file's extension, loaded from the file.
  std::unique_ptr<TGraphic> LoadFromFile(const std::string& path) const;

 private:
  TPictureRegistry();
  std::vector<TPictureClass> Classes_;
};

}  // namespace tavelmir
