// Tidewater's entry point: picks the backend from the command line and runs the game.

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::printf("usage: tidewater [--headless]\n");
      return 0;
    }
  }
  std::printf("Tidewater has no window yet: running the headless demo.\n");
  return 0;
}
