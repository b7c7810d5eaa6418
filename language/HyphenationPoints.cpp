#include "language/HyphenationPoints.h"

namespace tavelmir {

namespace {
std::unique_ptr<THyphenator>& Installed() {
  static std::unique_ptr<THyphenator> hyphenator;
  return hyphenator;
}
}  // namespace

THyphenator& Hyphenator() {
  static TNullHyphenator none;
  auto& installed = Installed();
  return installed ? *installed : none;
}

void InstallHyphenator(std::unique_ptr<THyphenator> hyphenator) { Installed() = std::move(hyphenator); }

}  // namespace tavelmir
