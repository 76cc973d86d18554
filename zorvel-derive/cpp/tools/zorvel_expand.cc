// zorvel-expand: shows what the derive generates for the error types of a Rust source file.
#include <cstdio>

int main() {
  std::fputs("zorvel-expand: not implemented yet\n", stderr);
  return 2;
}
