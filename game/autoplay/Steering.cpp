/*
 * Turns the standing solids into a grid of blocked and free cells, searches that grid with A* and
 * answers each request with a single direction to walk. Map has to run again when solids change,
 * since nothing here updates the grid. Toward is called repeatedly as the character moves: it
 * snaps both ends to free cells, keeps following the stored path while the goal cell stays the
 * same, and steers for the farthest path cell in a clear line. In every vec2 here, y holds world
 * z.
 */
#include "game/autoplay/Steering.h"

#include <algorithm>
#include <cmath>
#include <queue>

#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/player/PlayerController.h"

namespace {

constexpr float kMargin = 4;  // metres of floor mapped past the outermost solid
// How many path cells ahead a shortcut is sought: 30 cells of 0.2 m are 6 m along a straight run.
constexpr int kLookAhead = 30;

}  // namespace

void Steering::Map(engine::World& world) {
  struct Box {
    glm::vec2 min, max;
  };
  std::vector<Box> boxes;
  // Inverted extremes, so the first solid sets both corners.
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (engine::Collider* c : world.FindObjectsOfType<engine::Collider>()) {
    if (c->isTrigger || !c->enabled()) continue;
    engine::GameObject* object = c->gameObject();
    // People move; only what stands still is mapped.
    if (object->GetComponentInParent<engine::NavAgent>() ||
        object->GetComponentInParent<PlayerController>())
      continue;
    // A body moved by physics can be pushed elsewhere, which would leave its cells blocked for
    // nothing.
    if (engine::Rigidbody* body = c->attachedRigidbody(); body && !body->isKinematic) continue;
    const engine::Bounds& b = c->bounds();
    if (b.max.y < 0.1f || b.min.y > 1.5f) continue;  // under foot or overhead
    // Growing each box by the clearance lets the search treat the character as a point.
    boxes.push_back({{b.min.x - kClearance, b.min.z - kClearance},
                     {b.max.x + kClearance, b.max.z + kClearance}});
    lo = glm::min(lo, glm::vec2(b.min.x, b.min.z));
    hi = glm::max(hi, glm::vec2(b.max.x, b.max.z));
  }
  if (boxes.empty()) {
    // Zero width makes mapped() false, and Toward then walks straight.
    width_ = height_ = 0;
    return;
  }
  origin_ = lo - kMargin;
  // Solids spanning 12 m give 12 + 2 * 4 = 20 m of map, about 100 cells of 0.2 m.
  width_ = static_cast<int>(std::ceil((hi.x - lo.x + 2 * kMargin) / kCell));
  height_ = static_cast<int>(std::ceil((hi.y - lo.y + 2 * kMargin) / kCell));
  blocked_.assign(static_cast<size_t>(width_) * height_, 0);
  for (const Box& b : boxes) {
    const int x0 = std::max(0, static_cast<int>(std::floor((b.min.x - origin_.x) / kCell)));
    const int z0 = std::max(0, static_cast<int>(std::floor((b.min.y - origin_.y) / kCell)));
    const int x1 =
        std::min(width_ - 1, static_cast<int>(std::floor((b.max.x - origin_.x) / kCell)));
    const int z1 =
        std::min(height_ - 1, static_cast<int>(std::floor((b.max.y - origin_.y) / kCell)));
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) blocked_[static_cast<size_t>(z) * width_ + x] = 1;
  }
  // Cell numbers depend on the origin and width, so a path from the previous grid would point at
  // other places.
  path_.clear();
  planFrom_ = planTo_ = -1;
}

// Returns -1 outside the grid; callers must test for it before indexing.
int Steering::CellOf(glm::vec2 p) const {
  const int x = static_cast<int>(std::floor((p.x - origin_.x) / kCell));
  const int z = static_cast<int>(std::floor((p.y - origin_.y) / kCell));
  if (x < 0 || z < 0 || x >= width_ || z >= height_) return -1;
  return z * width_ + x;
}

glm::vec2 Steering::Centre(int cell) const {
  return origin_ + kCell * glm::vec2(cell % width_ + 0.5f, cell / width_ + 0.5f);
}

// Passes -1 through, and also returns -1 when no free cell lies within 60 rings, which is 12 m.
int Steering::NearestFree(int cell) const {
  if (cell < 0 || Free(cell)) return cell;
  // Rings of growing size around the cell; the nearest free cell of the first rings that
  // have one wins (a ring's corners are further than its sides).
  const int cx = cell % width_, cz = cell / width_;
  int best = -1, bestD2 = 1 << 30, lastRing = 60;
  for (int r = 1; r <= lastRing; ++r)
    for (int dz = -r; dz <= r; ++dz)
      for (int dx = -r; dx <= r; ++dx) {
        if (std::max(std::abs(dx), std::abs(dz)) != r) continue;
        const int x = cx + dx, z = cz + dz;
        if (x < 0 || z < 0 || x >= width_ || z >= height_) continue;
        if (blocked_[static_cast<size_t>(z) * width_ + x] || dx * dx + dz * dz >= bestD2) continue;
        // A first find in the corner of ring 4 has squared distance 32, while a side cell of ring
        // 5 has only 25. The search therefore goes on to ring 4 * 3 / 2 + 1 = 7 before settling.
        if (best < 0) lastRing = std::min(lastRing, r * 3 / 2 + 1);
        best = z * width_ + x;
        bestD2 = dx * dx + dz * dz;
      }
  return best;
}

// Samples about every half cell, both ends included: 1.05 m gives 10 steps and 11 samples. Points
// off the grid count as clear.
bool Steering::ClearLine(glm::vec2 a, glm::vec2 b) const {
  const float length = glm::length(b - a);
  const int steps = std::max(1, static_cast<int>(length / (0.5f * kCell)));
  for (int i = 0; i <= steps; ++i) {
    const int cell = CellOf(a + (b - a) * (static_cast<float>(i) / steps));
    if (cell >= 0 && blocked_[cell]) return false;
  }
  return true;
}

// A* over eight neighbours, with straight-line distance as the estimate. On success path_ runs
// from start to goal; on failure it stays empty, so the next Toward searches again.
bool Steering::Plan(int from, int to) {
  path_.clear();
  planFrom_ = from;
  planTo_ = to;
  if (from < 0 || to < 0) return false;
  const size_t n = blocked_.size();
  cost_.assign(n, 1e30f);
  came_.assign(n, -1);
  using Entry = std::pair<float, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
  const glm::vec2 goal = Centre(to);
  cost_[from] = 0;
  open.push({0, from});
  while (!open.empty()) {
    const auto [f, cell] = open.top();
    open.pop();
    if (cell == to) break;
    const float g = cost_[cell];
    // A cheaper route to a cell pushes a second entry instead of changing the first. The older one
    // still carries the higher cost and is dropped here.
    if (f - glm::length(goal - Centre(cell)) > g + 1e-3f) continue;  // a stale entry
    const int x = cell % width_, z = cell / width_;
    for (int dz = -1; dz <= 1; ++dz)
      for (int dx = -1; dx <= 1; ++dx) {
        if (!dx && !dz) continue;
        const int nx = x + dx, nz = z + dz;
        if (nx < 0 || nz < 0 || nx >= width_ || nz >= height_) continue;
        const int next = nz * width_ + nx;
        if (blocked_[next]) continue;
        // No cutting a corner between two solids.
        if (dx && dz && (blocked_[z * width_ + nx] || blocked_[nz * width_ + x])) continue;
        const float step = (dx && dz) ? 1.4142f * kCell : kCell;
        if (g + step >= cost_[next]) continue;
        cost_[next] = g + step;
        came_[next] = cell;
        open.push({g + step + glm::length(goal - Centre(next)), next});
      }
  }
  if (came_[to] < 0 && to != from) return false;
  // The start never gets a predecessor, because no step can beat its cost of 0, so the walk back
  // ends there.
  for (int c = to; c >= 0; c = came_[c]) {
    path_.push_back(c);
    if (c == from) break;
  }
  std::reverse(path_.begin(), path_.end());
  return true;
}

glm::vec2 Steering::Toward(const glm::vec3& from3, const glm::vec3& to3, float near) {
  const glm::vec2 from(from3.x, from3.z), to(to3.x, to3.z);
  // Tested before any planning, so a target already in reach costs no search.
  if (glm::length(to - from) <= near) return glm::vec2(0);
  if (!mapped()) return glm::normalize(to - from);
  const int goal = NearestFree(CellOf(to));
  int start = CellOf(from);
  if (start >= 0 && !Free(start)) start = NearestFree(start);  // pressed into a clearance band
  if (goal < 0 || start < 0) return glm::normalize(to - from);
  if (goal == start) {
    // Standing as close as the solids let: the last step is straight.
    const glm::vec2 d = to - from;
    // Zero here can also mean that a solid covers the target, even though it is still farther than
    // `near`.
    return glm::length(d) > 0.05f && ClearLine(from, to) ? glm::normalize(d) : glm::vec2(0);
  }
  // Where along the last plan the character is; off it by more than a metre, plan anew.
  size_t at = path_.size();
  float best = 1.0f;
  // A target that moves within its goal cell keeps the plan; a new goal cell leaves `at` at the
  // end and forces a search.
  if (planTo_ == goal)
    for (size_t i = 0; i < path_.size(); ++i) {
      const float d = glm::length(Centre(path_[i]) - from);
      if (d < best) best = d, at = i;
    }
  if (at == path_.size()) {
    if (!Plan(start, goal)) return glm::vec2(0);
    at = 0;
  }
  // The farthest cell of the plan that can be walked to straight.
  size_t aim = std::min(at + 1, path_.size() - 1);
  // Tried from the far end, so the first clear line is the longest shortcut. From inside a
  // clearance band no line is clear, and the aim stays on the next cell.
  for (size_t i = std::min(path_.size() - 1, at + kLookAhead); i > at; --i)
    if (ClearLine(from, Centre(path_[i]))) {
      aim = i;
      break;
    }
  // On the last cell, head for the exact target if it can be reached straight, not for the cell's
  // centre.
  glm::vec2 target = aim + 1 == path_.size() && ClearLine(from, to) ? to : Centre(path_[aim]);
  const glm::vec2 d = target - from;
  return glm::length(d) > 1e-4f ? glm::normalize(d) : glm::vec2(0);
}
