// Tavelmir: the word processor's entry point.
#include <cstdio>

int main() {
  std::puts("Tavelmir is built, but the word processor itself is not there yet: "
            "its start-up arrives with the application shell.");
  return 0;
}
