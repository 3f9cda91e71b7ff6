#include "engine/physics/BroadphaseGrid.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// An item spanning more cells than this is tested against every query instead (floors,
// long walls).
constexpr int kMaxCellsPerItem = 64;
constexpr float kLimit = 1e6f;  // cells beyond this are clamped: a stray value must not hang
}  // namespace

void BroadphaseGrid::Clear() {
  bounds_.clear();
  entries_.clear();
  large_.clear();
}

BroadphaseGrid::Cell BroadphaseGrid::CellsOf(const Bounds& b) const {
  auto cell = [&](float v) {
    float c = std::floor(std::clamp(v, -kLimit, kLimit) / cellSize_);
    return std::isfinite(c) ? static_cast<int>(c) : 0;
  };
  return {cell(b.min.x), cell(b.min.z), cell(b.max.x), cell(b.max.z)};
}

void BroadphaseGrid::Insert(int id, const Bounds& b) {
  if (id >= static_cast<int>(bounds_.size())) {
    bounds_.resize(id + 1);
    seen_.resize(id + 1, 0);
  }
  bounds_[id] = b;
  Cell c = CellsOf(b);
  int64_t count = int64_t(c.x1 - c.x0 + 1) * int64_t(c.z1 - c.z0 + 1);
  if (count > kMaxCellsPerItem || count <= 0) {
    large_.push_back(id);
    return;
  }
  for (int x = c.x0; x <= c.x1; ++x)
    for (int z = c.z0; z <= c.z1; ++z) entries_.emplace_back(Key(x, z), id);
}

void BroadphaseGrid::Build() {
  std::sort(entries_.begin(), entries_.end());
}

}  // namespace engine
