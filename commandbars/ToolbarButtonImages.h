// The glyph of every command that has one, for toolbar buttons, menus and
// the command lists: 16 x 16 from the strip made at build time, the
// disabled look greyed from it, and the 32 x 32 look the exact doubling.
#pragma once

#include <QIcon>
#include <QImage>
#include <cstdint>
#include <vector>

namespace tavelmir {

class TToolbarButtonImages {
 public:
  TToolbarButtonImages();

  // The index in the registry's glyph list; -1 when the command has none.
  int IndexOfCommand(int32_t command) const;
  int Count() const { return static_cast<int>(Commands.size()); }
  const std::vector<int32_t>& CommandList() const { return Commands; }
  // Image k (0 for an unknown k): 16 x 16, or 32 x 32 when large.
  QImage Image(int index, bool large = false, bool disabled = false) const;
  // The command's glyph with its disabled look; image 0 when it has none.
  QIcon Icon(int32_t command, bool large = false) const;
  // A null icon for a command without a glyph (menus show none then).
  QIcon MenuIcon(int32_t command) const;

 private:
  std::vector<int32_t> Commands;  // TOOLBARIMAGECOMMANDS
  std::vector<QImage> Normal, Disabled;
};

}  // namespace tavelmir
