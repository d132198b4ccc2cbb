// The least a C++ program does to print a line: the start-up that the
// benchmarks hold wipeplay's usage text against.
#include <cstdio>

int main() {
  std::puts("usage");
  return 0;
}
