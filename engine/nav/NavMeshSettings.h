#pragma once

#include "engine/scene/Component.h"

namespace engine {

// Scene-wide navmesh parameters (one per scene, optional). The defaults suit people
// walking a shop.
class NavMeshSettings : public Component {
 public:
  float agentRadius = 0.35f;
  float agentHeight = 1.8f;
  float maxClimb = 0.3f;
  float maxSlope = 45.0f;  // degrees
  float cellSize = 0.1f;
  float cellHeight = 0.1f;

  void Serialize(Archive& a) override;
  void OnEnable() override;
};

}  // namespace engine
