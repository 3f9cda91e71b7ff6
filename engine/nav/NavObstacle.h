#pragma once

#include "engine/nav/NavVolume.h"

namespace engine {

// A box carved out of the navmesh: agents keep their radius away from it and never walk on
// its top. Placed next to a station's solid collider.
class NavObstacle : public NavVolume {};

}  // namespace engine
