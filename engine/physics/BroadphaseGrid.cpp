#include "engine/physics/BroadphaseGrid.h"

#include <cmath>

namespace engine {

namespace {
// An item spanning more cells than this is offered to every query instead (floors, long
// walls).
constexpr int64_t kMaxCellsPerItem = 64;
// The grid never has more cells a side than this; a wider world gets wider cells.
constexpr int kMaxCellsPerSide = 256;

bool Finite(const Bounds& b) {
  return std::isfinite(b.min.x) && std::isfinite(b.min.z) && std::isfinite(b.max.x) &&
         std::isfinite(b.max.z);
}
}  // namespace

void BroadphaseGrid::Clear() {
  ids_.clear();
  large_.clear();
  cellItems_.clear();
  width_ = depth_ = 0;
}

void BroadphaseGrid::Insert(int id, const Bounds& b) {
  if (id < 0) return;
  if (id >= static_cast<int>(bounds_.size())) {
    bounds_.resize(id + 1);
    seen_.resize(id + 1, 0);
  }
  bounds_[id] = b;
  ids_.push_back(id);
}

BroadphaseGrid::Span BroadphaseGrid::SpanOf(const Bounds& b) const {
  // Outside the grid clamps to its border cells, which therefore hold everything beyond.
  auto cell = [&](float v, float origin, int size) {
    float c = std::floor((v - origin) * inverseCellSize_);
    if (!(c >= 0)) return 0;  // also NaN
    return c >= size - 1 ? size - 1 : static_cast<int>(c);
  };
  return {cell(b.min.x, originX_, width_), cell(b.min.z, originZ_, depth_),
          cell(b.max.x, originX_, width_), cell(b.max.z, originZ_, depth_)};
}

void BroadphaseGrid::Build() {
  cellItems_.clear();
  float minX = INFINITY, minZ = INFINITY, maxX = -INFINITY, maxZ = -INFINITY;
  for (int id : ids_) {
    const Bounds& b = bounds_[id];
    if (!Finite(b)) continue;
    minX = std::min(minX, b.min.x);
    minZ = std::min(minZ, b.min.z);
    maxX = std::max(maxX, b.max.x);
    maxZ = std::max(maxZ, b.max.z);
  }
  if (!(minX <= maxX && minZ <= maxZ)) {  // nothing finite: everything is offered to all
    large_ = ids_;
    return;
  }
  float extent = std::max(maxX - minX, maxZ - minZ);
  cellSize_ = std::max(baseCellSize_, extent / kMaxCellsPerSide);
  inverseCellSize_ = 1 / cellSize_;
  originX_ = minX;
  originZ_ = minZ;
  width_ = std::clamp(static_cast<int>((maxX - minX) / cellSize_) + 1, 1, kMaxCellsPerSide);
  depth_ = std::clamp(static_cast<int>((maxZ - minZ) / cellSize_) + 1, 1, kMaxCellsPerSide);

  // Counting sort of the items into their cells.
  const size_t cells = size_t(width_) * depth_ + 1;
  // Grown by doubling, so a world that keeps widening reallocates rarely.
  if (cells > cellStart_.capacity()) {
    cellStart_.reserve(std::max(cells, 2 * cellStart_.capacity()));
    fill_.reserve(cellStart_.capacity());
  }
  cellStart_.assign(cells, 0);
  auto each = [&](auto&& visit) {
    for (int id : ids_) {
      const Bounds& b = bounds_[id];
      Span s = SpanOf(b);
      if (!Finite(b) || s.count() > kMaxCellsPerItem) continue;
      for (int z = s.z0; z <= s.z1; ++z)
        for (int x = s.x0; x <= s.x1; ++x) visit(z * width_ + x, id);
    }
  };
  each([&](int cell, int) { ++cellStart_[cell + 1]; });
  for (size_t i = 1; i < cellStart_.size(); ++i) cellStart_[i] += cellStart_[i - 1];
  cellItems_.resize(cellStart_.back());
  std::vector<int>& fill = fill_;
  fill.assign(cellStart_.begin(), cellStart_.end() - 1);
  each([&](int cell, int id) { cellItems_[fill[cell]++] = id; });
  for (int id : ids_)
    if (!Finite(bounds_[id]) || SpanOf(bounds_[id]).count() > kMaxCellsPerItem)
      large_.push_back(id);
}

}  // namespace engine
