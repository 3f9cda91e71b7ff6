#pragma once

#include <cstdint>
#include <glm/glm.hpp>

namespace engine {

// What the window's event pump reports. Positions are drawable pixels with the origin at
// the bottom left; keys are SDL key codes. Override what you need; the rest is ignored.
class WindowEvents {
 public:
  enum class Phase { Down, Move, Up };

  virtual ~WindowEvents() = default;
  virtual void OnQuit() {}
  // Focus lost or minimised (true), focus regained or restored (false).
  virtual void OnPause(bool /*paused*/) {}
  virtual void OnResize(int /*drawableWidth*/, int /*drawableHeight*/) {}
  virtual void OnKey(int32_t /*keycode*/, bool /*down*/, bool /*repeat*/) {}
  // button: 0 left, 1 middle, 2 right; moves report the buttons still held as a mask.
  virtual void OnMouse(Phase, int /*button*/, glm::vec2 /*position*/) {}
  virtual void OnWheel(glm::vec2 /*delta*/) {}
  virtual void OnTouch(Phase, int64_t /*finger*/, glm::vec2 /*position*/) {}
  // The first game controller's left stick, each axis in [-1, 1], y up.
  virtual void OnGamepadStick(glm::vec2 /*left*/) {}
  virtual void OnGamepadButton(int /*sdlButton*/, bool /*down*/) {}
  virtual void OnGamepadConnected(bool /*connected*/) {}
};

}  // namespace engine
