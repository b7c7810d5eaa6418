#pragma once

#include <cstdint>
#include <iterator>
#include <vector>

namespace tavelmir::test {

// A 2 x 2 one-bit cursor: top row white (shown) and black under the mask
// (background); bottom row black under the mask and white under the mask
// (inverted background). type 1 makes it an icon.
inline std::vector<std::uint8_t> TinyCursor(std::uint8_t type = 2) {
  std::vector<std::uint8_t> b = {0, 0, type, 0, 1, 0,
                                 2, 2, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 22, 0, 0, 0};
  const std::uint8_t dib[] = {40, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,
                              0, 0, 0, 0, 255, 255, 255, 0,          // palette
                              0x40, 0, 0, 0, 0x80, 0, 0, 0,          // colour rows, bottom up
                              0xC0, 0, 0, 0, 0x40, 0, 0, 0};         // mask rows, bottom up
  b.insert(b.end(), std::begin(dib), std::end(dib));
  const auto size = static_cast<std::uint8_t>(sizeof dib);
  b[14] = size;
  return b;
}

// An animated cursor whose one frame is the icon or cursor given.
inline std::vector<std::uint8_t> Animated(const std::vector<std::uint8_t>& icon) {
  auto le = [](std::vector<std::uint8_t>& v, std::uint32_t n) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
  };
  std::vector<std::uint8_t> list = {'f', 'r', 'a', 'm', 'i', 'c', 'o', 'n'};
  le(list, static_cast<std::uint32_t>(icon.size()));
  list.insert(list.end(), icon.begin(), icon.end());
  if (icon.size() % 2) list.push_back(0);
  std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F'};
  le(out, static_cast<std::uint32_t>(4 + 8 + list.size()));
  out.insert(out.end(), {'A', 'C', 'O', 'N', 'L', 'I', 'S', 'T'});
  le(out, static_cast<std::uint32_t>(list.size()));
  out.insert(out.end(), list.begin(), list.end());
  return out;
}

}  // namespace tavelmir::test
