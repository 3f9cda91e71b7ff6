/*
 * Computes, checks and stores window rectangles. Fit shrinks a wanted size to a display area,
 * FitsIn tests a finished placement against one, and Load and Save carry a placement through a
 * JSON object with four integer keys. No state is kept between calls.
 */
#include "engine/platform/WindowPlacement.h"

#include <algorithm>
#include <cmath>

#include "engine/serialize/JsonFile.h"

namespace engine {
namespace {
constexpr int kMargin = 16;  // between the window's frame and the edges of the area
constexpr int kMaxSide = 16384;
}  // namespace

WindowPlacement WindowPlacement::Fit(int width, int height, const WindowPlacement& area,
                                     int titleBar) {
  width = std::max(1, width);
  height = std::max(1, height);
  const double roomW = std::max(1, area.width - 2 * kMargin);
  const double roomH = std::max(1, area.height - titleBar - 2 * kMargin);
  // The 1.0 keeps small windows from growing. For 1920x1080 in a 1280x720 area with a 32 point bar
  // the room is 1248x656, so the scale is 656/1080, about 0.607, and the window becomes 1166x656.
  const double scale = std::min({1.0, roomW / width, roomH / height});
  WindowPlacement p;
  p.width = std::max(1, int(std::lround(width * scale)));
  p.height = std::max(1, int(std::lround(height * scale)));
  p.x = area.x + (area.width - p.width) / 2;
  p.y = area.y + titleBar + (area.height - titleBar - p.height) / 2;
  return p;
}

bool WindowPlacement::FitsIn(const WindowPlacement& area, int titleBar) const {
  return width > 0 && height > 0 && x >= area.x && y - titleBar >= area.y &&
         x + width <= area.x + area.width && y + height <= area.y + area.height;
}

std::optional<WindowPlacement> WindowPlacement::Load(const std::string& path) {
  Json j;
  std::string error;
  if (!ReadJsonFile(path, j, error) || !j.is_object()) return std::nullopt;
  WindowPlacement p;
  int* fields[] = {&p.x, &p.y, &p.width, &p.height};
  const char* names[] = {"x", "y", "width", "height"};
  for (int i = 0; i < 4; ++i) {
    auto it = j.find(names[i]);
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    long long v = it->get<long long>();
    // Checked while still a long long, before the narrowing to int. Negative positions pass,
    // negative sizes are refused below.
    if (v < -kMaxSide || v > kMaxSide) return std::nullopt;
    *fields[i] = int(v);
  }
  if (p.width < 1 || p.height < 1) return std::nullopt;
  return p;
}

bool WindowPlacement::Save(const std::string& path) const {
  std::string error;
  return WriteJsonFile(path, Json{{"x", x}, {"y", y}, {"width", width}, {"height", height}}, -1,
                       error);
}

}  // namespace engine
