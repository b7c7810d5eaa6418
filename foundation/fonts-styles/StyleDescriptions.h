#pragma once

#include <cstdint>
#include <string>

namespace tavelmir {

class TStyle;

// What a description needs of other managers.
class IStyleDescriptionServices {
 public:
  virtual ~IStyleDescriptionServices() = default;
  // The face name of a registered font.
  virtual std::string FaceName(int32_t fontIndex) const = 0;
  // A length in the user's measurement unit, with its suffix.
  virtual std::string FormatTwips(int32_t twips) const = 0;
  // The text of a hot key; empty when the key has none.
  virtual std::string HotKeyText(int32_t key) const = 0;
};

// Names faces through the shared font manager, formats lengths in points and
// knows no keys.
class TPlainStyleDescriptionServices final : public IStyleDescriptionServices {
 public:
  std::string FaceName(int32_t fontIndex) const override;
  std::string FormatTwips(int32_t twips) const override;
  std::string HotKeyText(int32_t) const override { return {}; }
};

// "%g"-style text of a number: no trailing zeros, "." as the separator.
std::string FormatGeneralNumber(double value);

// The readable description of a style's own formatting: one item per
// defined field in a fixed order, joined by "; ". With withBaseAndHotKey the
// base style's name goes in front and the hot key behind.
std::string DescribeFormatting(const TStyle& style, bool withBaseAndHotKey,
                               const IStyleDescriptionServices& services);

}  // namespace tavelmir
