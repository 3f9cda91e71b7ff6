// Writes the game's icon as a PNG for the desktop (menus, launchers).
#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/Screenshot.h"
#include "engine/ui/IconAtlas.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: meadow_icon FILE.png\n");
    return 64;
  }
  std::vector<uint8_t> rgba;
  int size = engine::IconAtlas::Pixels("app", rgba);
  std::string error;
  if (size == 0 || !engine::Screenshot::WritePng(argv[1], size, size, rgba, error)) {
    std::fprintf(stderr, "meadow_icon: %s\n", size == 0 ? "no app icon" : error.c_str());
    return 1;
  }
  return 0;
}
