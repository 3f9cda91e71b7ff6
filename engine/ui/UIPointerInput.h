#pragma once

#include <glm/glm.hpp>
#include <unordered_map>

#include "engine/scene/World.h"

namespace engine {

// Hands the pointers of this frame's input to the UI: after input latches and before any
// Update, so a click reaches its button in the frame it happens. Fingers keep their ids;
// the mouse (button 0) is pointer kMousePointer. While fingers are down the mouse is
// ignored, since the first finger also drives the emulated mouse.
class UIPointerInput final : public WorldSystem {
 public:
  static constexpr int kMousePointer = -1;

  explicit UIPointerInput(World& world);
  int Order() const override { return -90; }
  void BeginFrame(World& world) override;
  void OnSceneUnload(World&) override {
    touches_.clear();
    mouseDown_ = false;
  }

 private:
  std::unordered_map<int, glm::vec2> touches_;  // fingers the UI holds, by id
  bool mouseDown_ = false;
  glm::vec2 mouse_{0};
};

}  // namespace engine
