// tavelsetup: the setup program's entry point.
#include <cstdio>

int main() {
  std::puts("tavelsetup is not there yet.");
  return 0;
}
