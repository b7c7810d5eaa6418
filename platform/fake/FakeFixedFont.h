#pragma once

#include <string>
#include <vector>

#include "platform/Fonts.h"

namespace tavelmir::fake {

// The shape of every fake font, in design units of an em: every glyph has the
// same advance, so a text's width is its length times one number.
struct TFakeFontShape {
  int32_t UnitsPerEm = 1000;
  int32_t Advance = 500;
  int32_t Ascent = 800;
  int32_t Descent = 200;
  int32_t ExternalLeading = 0;
};

// A deterministic font system for tests: the faces it is given (by default
// Arial, Times New Roman and Courier New in ANSI and Symbol in the symbol set),
// each drawn with one fixed-width shape. A face it lacks is replaced by the
// fallback face, and says so through FaceName, as a real system does.
class TFakeFontSystem final : public IFontSystem {
 public:
  explicit TFakeFontSystem(TFakeFontShape shape = {}, std::vector<TFontFaceInfo> faces = DefaultFaces());

  std::vector<TFontFaceInfo> EnumerateFaces() override { return faces_; }
  std::unique_ptr<IPlatformFont> CreateFont(const TFontRequest& request) override;

  static std::vector<TFontFaceInfo> DefaultFaces();

  // Pairs every created font reports, in design units.
  std::vector<TKerningPair> Kerning;
  std::string FallbackFace = "Arial";
  // Requests seen, oldest first.
  std::vector<TFontRequest> Requests;

  void SetFaces(std::vector<TFontFaceInfo> faces) { faces_ = std::move(faces); }
  const TFakeFontShape& Shape() const { return shape_; }

 private:
  TFakeFontShape shape_;
  std::vector<TFontFaceInfo> faces_;
};

// Records the fonts selected into it.
class TRecordingFontDevice final : public IFontDevice {
 public:
  void SelectFont(const IPlatformFont& font) override {
    Selected = &font;
    ++SelectCount;
  }
  const IPlatformFont* Selected = nullptr;
  int SelectCount = 0;
};

}  // namespace tavelmir::fake
