// Writes the game's icon as a PNG for the desktop (menus, launchers) and, at a size of its
// own, for the browser page's home-screen icons.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/Screenshot.h"
#include "engine/ui/IconAtlas.h"

namespace {
// Bilinear resampling of a square RGBA image to `to` pixels a side.
std::vector<uint8_t> Resize(const std::vector<uint8_t>& rgba, int from, int to) {
  std::vector<uint8_t> out(size_t(to) * to * 4);
  auto at = [&](int x, int y, int c) {
    return float(
        rgba[(size_t(std::clamp(y, 0, from - 1)) * from + std::clamp(x, 0, from - 1)) * 4 + c]);
  };
  for (int y = 0; y < to; ++y)
    for (int x = 0; x < to; ++x) {
      const float sx = (x + 0.5f) * from / to - 0.5f, sy = (y + 0.5f) * from / to - 0.5f;
      const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
      const float fx = sx - x0, fy = sy - y0;
      for (int c = 0; c < 4; ++c) {
        const float top = at(x0, y0, c) * (1 - fx) + at(x0 + 1, y0, c) * fx;
        const float bottom = at(x0, y0 + 1, c) * (1 - fx) + at(x0 + 1, y0 + 1, c) * fx;
        out[(size_t(y) * to + x) * 4 + c] = uint8_t(std::lround(top * (1 - fy) + bottom * fy));
      }
    }
  return out;
}
}  // namespace

int main(int argc, char** argv) {
  const int wanted = argc == 3 ? std::atoi(argv[2]) : 0;
  if ((argc != 2 && argc != 3) || (argc == 3 && (wanted < 16 || wanted > 1024))) {
    std::fprintf(stderr, "usage: meadow_icon FILE.png [SIZE 16..1024]\n");
    return 64;
  }
  std::vector<uint8_t> rgba;
  int size = engine::IconAtlas::Pixels("app", rgba);
  if (size > 0 && wanted > 0 && wanted != size) {
    rgba = Resize(rgba, size, wanted);
    size = wanted;
  }
  std::string error;
  if (size == 0 || !engine::Screenshot::WritePng(argv[1], size, size, rgba, error)) {
    std::fprintf(stderr, "meadow_icon: %s\n", size == 0 ? "no app icon" : error.c_str());
    return 1;
  }
  return 0;
}
