// Entry of the Qt test executables: one QApplication for all tests, which run
// under QT_QPA_PLATFORM=offscreen (set by ctest, defaulted here for manual runs).
#include <QApplication>
#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
