#pragma once

// The CCITT codings of bilevel TIFF strips: modified Huffman rows (one
// dimension, each row on a byte boundary), T.4 (one or two dimensions, with
// end-of-line codes) and T.6 (two dimensions), T.4's and T.6's uncompressed
// mode included. Rows come out packed most significant bit first, 1 for white.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavelmir {

enum class TFaxCoding { ModifiedHuffman, T4, T6 };

// Decodes up to `rows` rows of `width` pixels into `out` (rows of
// `rowBytes`, all white beforehand); stops quietly at damaged or missing data.
// `twoDimensional` is T.4's option bit 0; `reversed` is fill order 2.
void DecodeFax(const std::uint8_t* data, std::size_t size, TFaxCoding coding, bool twoDimensional, bool reversed,
               std::size_t width, std::size_t rows, std::size_t rowBytes, std::vector<std::uint8_t>& out);

}  // namespace tavelmir
