#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/World.h"

// The autoplayer's feet: a walking map of the floor made from the solid things a person
// sees standing in the way (walls, counters, beds), and the way around them to a target.
// It only plans; the stick is pushed by the player that uses it.
class Steering {
 public:
  static constexpr float kCell = 0.2f;
  // How far from a solid the middle of the character keeps.
  static constexpr float kClearance = 0.45f;

  // Maps the solids of the world as they stand now.
  void Map(engine::World& world);
  // The direction to walk in (x, z on the floor, unit length), or zero once `to` is
  // within `near` metres (or when there is no way).
  glm::vec2 Toward(const glm::vec3& from, const glm::vec3& to, float near);
  bool mapped() const { return width_ > 0; }

 private:
  int CellOf(glm::vec2 p) const;
  glm::vec2 Centre(int cell) const;
  bool Free(int cell) const { return cell >= 0 && !blocked_[cell]; }
  int NearestFree(int cell) const;
  bool Plan(int from, int to);
  bool ClearLine(glm::vec2 a, glm::vec2 b) const;

  glm::vec2 origin_{0};
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> blocked_;
  // The last plan, reused while its goal holds.
  std::vector<int> path_;  // cells from the goal back to the start
  int planFrom_ = -1, planTo_ = -1;
  std::vector<float> cost_;
  std::vector<int> came_;
};
