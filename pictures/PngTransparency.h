#pragma once

// Transparency of a PNG file, which the PNG picture class drops on loading:
// the alpha samples of grey or RGB pictures with alpha, and the tRNS chunk's
// palette alphas or colour key.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavelmir {

class TPNGImage;

// The opacity of every pixel (0 transparent to 255 opaque, rows top-down)
// of a PNG file already loaded into `image`; empty when every pixel is
// opaque. Damaged image data raises EInvalidPicture.
std::vector<std::uint8_t> ReadPngOpacity(const TPNGImage& image, const std::uint8_t* data, std::size_t size);

}  // namespace tavelmir
