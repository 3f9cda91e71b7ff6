#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/physics/Bounds.h"

namespace engine {

// A uniform grid over the floor plane (x, z) that finds which bounds may overlap. Rebuilt
// every step in linear time: cheaper than keeping a tree in step with objects that are
// moved by hand.
class BroadphaseGrid {
 public:
  explicit BroadphaseGrid(float cellSize = 3) : baseCellSize_(cellSize) {}

  void Clear();
  void Insert(int id, const Bounds& bounds);
  // Files the items into cells; call after the last Insert and before any Query.
  void Build();
  // Calls visit(id) once for every inserted item whose bounds intersect `bounds`.
  template <class F>
  void Query(const Bounds& bounds, F&& visit);

 private:
  struct Span {
    int x0, z0, x1, z1;
    int64_t count() const { return int64_t(x1 - x0 + 1) * int64_t(z1 - z0 + 1); }
  };
  Span SpanOf(const Bounds& b) const;

  float baseCellSize_, cellSize_ = 2, inverseCellSize_ = 0.5f;
  float originX_ = 0, originZ_ = 0;
  int width_ = 0, depth_ = 0;
  std::vector<int> ids_;        // inserted, in order
  std::vector<Bounds> bounds_;  // by id
  std::vector<int> cellStart_;  // per cell: first index into cellItems_ (one extra at end)
  std::vector<int> cellItems_;  // ids, grouped by cell
  std::vector<int> large_;      // items spread over too many cells: offered to every query
  std::vector<int> fill_;       // scratch of Build
  std::vector<uint32_t> seen_;  // by id: the query that last offered it
  uint32_t query_ = 0;
};

template <class F>
void BroadphaseGrid::Query(const Bounds& b, F&& visit) {
  if (++query_ == 0) {  // the counter wrapped: forget old marks
    std::fill(seen_.begin(), seen_.end(), 0);
    query_ = 1;
  }
  auto offer = [&](int id) {
    if (seen_[id] == query_) return;
    seen_[id] = query_;
    if (bounds_[id].Intersects(b)) visit(id);
  };
  for (int id : large_) offer(id);
  if (cellItems_.empty()) return;
  Span s = SpanOf(b);
  if (s.count() > static_cast<int64_t>(cellItems_.size())) {  // a huge query: scan instead
    for (int id : cellItems_) offer(id);
    return;
  }
  for (int z = s.z0; z <= s.z1; ++z)
    for (int x = s.x0; x <= s.x1; ++x) {
      int cell = z * width_ + x;
      for (int i = cellStart_[cell]; i < cellStart_[cell + 1]; ++i) offer(cellItems_[i]);
    }
}

}  // namespace engine
