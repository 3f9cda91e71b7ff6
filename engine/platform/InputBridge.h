#pragma once

#include <optional>
#include <vector>

#include "engine/input/Key.h"
#include "engine/platform/WindowEvents.h"

namespace engine {

// Feeds the input model from the window's events. The window reports drawable pixels with
// a bottom-left origin; the feed takes a top-left origin, so positions are flipped against
// the drawable height, which the owner keeps current.
class InputBridge : public WindowEvents {
 public:
  explicit InputBridge(int drawableHeight = 0) : height_(drawableHeight) {}

  // The input key for an SDL key code; none for keys the game does not read.
  static std::optional<Key> KeyFromKeycode(int32_t keycode);

  void OnPause(bool paused) override;
  void OnResize(int drawableWidth, int drawableHeight) override;
  void OnKey(int32_t keycode, bool down, bool repeat) override;
  void OnMouse(Phase phase, int button, glm::vec2 position) override;
  void OnWheel(glm::vec2 delta) override;
  void OnTouch(Phase phase, int64_t finger, glm::vec2 position) override;
  void OnGamepadStick(glm::vec2 left) override;
  void OnGamepadConnected(bool connected) override;

 private:
  glm::vec2 Flip(glm::vec2 p) const { return {p.x, float(height_) - p.y}; }
  // Device finger ids are large and arbitrary; the game sees small ones, reused once free.
  int FingerSlot(int64_t finger, bool claim);

  int height_;
  std::vector<int64_t> fingers_;  // device id per slot; -1 when free
};

}  // namespace engine
