/*
 * Simulates a font system by scaling one shape from design units to the requested size. CreateFont
 * logs the request, resolves the face name and hands copies of the shape and kerning to a new
 * font. The font's constructor fixes a vertical and a horizontal ratio, and its later measurements
 * go through Scale with one of them.
 */
#include "platform/fake/FakeFixedFont.h"

#include <algorithm>

namespace tavelmir::fake {
namespace {

// Folds only ASCII letters; other bytes must match exactly, and names of different length are
// unequal.
bool SameFace(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    return up(x) == up(y);
  });
}

// Rounds to nearest with halves away from zero. It works on the magnitude because integer division
// truncates: 5/2 gives 3 and -5/2 gives -3. The denominator must be positive.
int32_t Scale(int64_t v, int64_t num, int64_t den) {
  int64_t r = v * num;
  return static_cast<int32_t>(r >= 0 ? (r + den / 2) / den : -((-r + den / 2) / den));
}

class TFakeFont final : public IPlatformFont {
 public:
  TFakeFont(const TFakeFontShape& shape, const TFontRequest& request, std::string face, bool symbol,
            std::vector<TKerningPair> kerning)
      : shape_(shape), request_(request), face_(std::move(face)), symbol_(symbol), kerning_(std::move(kerning)) {
    // A negative height sets the em, a positive one ascent plus descent. With ascent 900 and
    // descent 300, height 24 scales by 24/1200, giving 18 and 6.
    if (request.Height < 0) {
      num_ = -static_cast<int64_t>(request.Height);
      den_ = shape.UnitsPerEm;
    } else if (request.Height > 0) {
      num_ = request.Height;
      den_ = shape.Ascent + shape.Descent;
    } else {
      num_ = kLayoutUnitsPerInch / 6;
      den_ = shape.UnitsPerEm;
    }
    hnum_ = num_;
    hden_ = den_;
    // A requested width replaces only the horizontal ratio, so the advance comes out as exactly
    // that width.
    if (request.Width > 0) {
      hnum_ = request.Width;
      hden_ = shape.Advance;
    }
  }

  std::string FaceName() const override { return face_; }

  TTextMetric Metrics() const override {
    TTextMetric m;
    m.Ascent = Scale(shape_.Ascent, num_, den_);
    m.Descent = Scale(shape_.Descent, num_, den_);
    // Summed from the rounded parts, so Height equals Ascent plus Descent even where scaling the
    // sum would round differently.
    m.Height = m.Ascent + m.Descent;
    m.InternalLeading = std::max(0, m.Height - Scale(shape_.UnitsPerEm, num_, den_));
    m.ExternalLeading = Scale(shape_.ExternalLeading, num_, den_);
    m.AveCharWidth = m.MaxCharWidth = Scale(shape_.Advance, hnum_, hden_);
    m.Weight = request_.Weight;
    m.Italic = request_.Italic;
    m.PitchAndFamily = tmpfVector | tmpfTrueType;
    m.Charset = symbol_ ? fcSymbol : request_.Charset;
    return m;
  }

  void CharWidths(int32_t (&widths)[256]) const override {
    std::fill(std::begin(widths), std::end(widths), Scale(shape_.Advance, hnum_, hden_));
  }

  std::vector<TKerningPair> KerningPairs() const override {
    std::vector<TKerningPair> pairs;
    for (TKerningPair pair : kerning_) {
      // The loop variable is a copy, so the stored pairs stay in design units. The horizontal
      // ratio makes kerning stretch along with the advance.
      pair.Amount = Scale(pair.Amount, hnum_, hden_);
      pairs.push_back(pair);
    }
    return pairs;
  }

 private:
  TFakeFontShape shape_;
  TFontRequest request_;
  std::string face_;
  bool symbol_;
  std::vector<TKerningPair> kerning_;
  int64_t num_ = 1, den_ = 1, hnum_ = 1, hden_ = 1;
};

}  // namespace

TFakeFontSystem::TFakeFontSystem(TFakeFontShape shape, std::vector<TFontFaceInfo> faces)
    : shape_(shape), faces_(std::move(faces)) {}

std::vector<TFontFaceInfo> TFakeFontSystem::DefaultFaces() {
  constexpr int32_t vector = tmpfVector | tmpfTrueType | tmpfVariablePitch;
  return {
      {"Arial", fcAnsi, fpVariable | ffSwiss, vector},
      {"Arial", fcRussian, fpVariable | ffSwiss, vector},
      {"Times New Roman", fcAnsi, fpVariable | ffRoman, vector},
      {"Times New Roman", fcRussian, fpVariable | ffRoman, vector},
      {"Courier New", fcAnsi, fpFixed | ffModern, tmpfVector | tmpfTrueType},
      {"Symbol", fcSymbol, fpVariable | ffDecorative, vector},
  };
}

std::unique_ptr<IPlatformFont> TFakeFontSystem::CreateFont(const TFontRequest& request) {
  Requests.push_back(request);
  const TFontFaceInfo* found = nullptr;
  // The first matching name wins and the requested character set plays no part, though a face may
  // be listed once per set.
  for (const auto& face : faces_)
    if (SameFace(face.Name, request.Face)) {
      found = &face;
      break;
    }
  // Uses the list's spelling, not the caller's. A fallback font is never treated as symbol,
  // whatever FallbackFace names.
  std::string name = found ? found->Name : FallbackFace;
  bool symbol = found && found->Charset == fcSymbol;
  return std::make_unique<TFakeFont>(shape_, request, name, symbol, Kerning);
}

}  // namespace tavelmir::fake
