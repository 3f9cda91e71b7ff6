#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/Bounds.h"

namespace engine {

// A uniform grid over the floor plane (x, z) that finds which bounds may overlap. Rebuilt
// every step: inserting a thousand boxes and sorting them costs less than keeping a
// dynamic tree in step with objects that move by hand.
class BroadphaseGrid {
 public:
  explicit BroadphaseGrid(float cellSize = 2) : cellSize_(cellSize) {}

  void Clear();
  void Insert(int id, const Bounds& bounds);
  // Sorts the cells; call after the last Insert and before any Query.
  void Build();
  // Calls visit(id) once for every inserted item whose bounds intersect `bounds`.
  template <class F>
  void Query(const Bounds& bounds, F&& visit);

 private:
  struct Cell {
    int x0, z0, x1, z1;
  };
  Cell CellsOf(const Bounds& b) const;
  static uint64_t Key(int x, int z) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
  }

  float cellSize_;
  std::vector<Bounds> bounds_;                     // by id
  std::vector<std::pair<uint64_t, int>> entries_;  // (cell, id), sorted by Build
  std::vector<int> large_;                         // items too big to spread over cells
  std::vector<uint32_t> seen_;                     // by id: the query that last saw it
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
  if (entries_.empty()) return;
  Cell c = CellsOf(b);
  int64_t cells = int64_t(c.x1 - c.x0 + 1) * int64_t(c.z1 - c.z0 + 1);
  if (cells > static_cast<int64_t>(entries_.size())) {  // a huge query: scanning is cheaper
    for (auto& e : entries_) offer(e.second);
    return;
  }
  for (int x = c.x0; x <= c.x1; ++x)
    for (int z = c.z0; z <= c.z1; ++z) {
      uint64_t key = Key(x, z);
      auto it = std::lower_bound(entries_.begin(), entries_.end(), std::make_pair(key, -1));
      for (; it != entries_.end() && it->first == key; ++it) offer(it->second);
    }
}

}  // namespace engine
