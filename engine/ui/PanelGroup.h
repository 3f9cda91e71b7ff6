#pragma once

#include "engine/scene/Component.h"

namespace engine {

// Opacity and input switches for an object and everything under it. Nested groups
// combine: opacities multiply, interactable and blocksInput must hold for every group up
// to one that ignores its parents.
class PanelGroup final : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksInput = true;
  bool ignoreParentGroups = false;

  void Serialize(Archive& a) override;
};

}  // namespace engine
