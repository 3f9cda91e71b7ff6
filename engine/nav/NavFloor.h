#pragma once

#include "engine/nav/NavVolume.h"

namespace engine {

// A walkable box: its top is floor for agents. Independent of physics colliders so the
// navmesh can be authored on its own.
class NavFloor : public NavVolume {
 public:
  NavFloor() { size = {10, 0.1f, 10}; }
};

}  // namespace engine
