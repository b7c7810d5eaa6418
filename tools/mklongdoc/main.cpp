// mklongdoc OUT.rtf [PAGES]: writes the long test document (1,800 pages
// unless told) for scrolling and pagination runs.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/mklongdoc/LongDocument.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: mklongdoc OUT.rtf [PAGES]\n";
    return 2;
  }
  int pages = 1800;
  if (argc == 3) {
    char* end = nullptr;
    const long value = std::strtol(argv[2], &end, 10);
    // No digits leaves end at the start of the text, and a tail as in "12x" leaves it on the x.
    // LONG_MAX, which strtol gives on overflow, fails the upper bound.
    if (end == argv[2] || *end != '\0' || value < 1 || value > 100000) {
      std::cerr << "mklongdoc: PAGES must be a number from 1 to 100000\n";
      return 2;
    }
    pages = static_cast<int>(value);
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << tavelmir::longdoc::MakeLongRtf(pages);
  // Closing flushes what is still buffered, so the test below also sees a late write error.
  out.close();
  if (!out) {
    std::cerr << "mklongdoc: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
