#pragma once

#include <array>
#include <bitset>
#include <glm/glm.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/input/Key.h"
#include "engine/input/Touch.h"

namespace engine {

// The process-wide input: events queued by the feeder, and the state latched from them at
// the start of each frame. Used through Input and InputFeed.
class InputState {
 public:
  enum class Type {
    KeyDown,
    KeyUp,
    PointerDown,
    PointerMove,
    PointerUp,
    Scroll,
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel,
    Stick
  };
  struct Event {
    Type type;
    int code;  // key, button or finger
    glm::vec2 value;
  };
  static constexpr int kButtons = 3;
  static constexpr int kKeys = static_cast<int>(Key::Count);

  static InputState& Get();

  void Push(const Event& e) { queue_.push_back(e); }
  // Applies the queued events for a new frame of `dt` real seconds.
  void Latch(float dt);
  void Reset();
  // Device pixels (top-left origin) to screen pixels (bottom-left origin), clamped.
  glm::vec2 ToScreen(glm::vec2 device) const;

  std::bitset<kKeys> held, down, up;
  std::array<bool, kButtons> buttonHeld{}, buttonDown{}, buttonUp{};
  glm::vec2 mousePosition{0}, mouseDelta{0}, scroll{0};
  std::vector<Touch> touches;
  glm::vec2 stick{0};     // raw, as fed
  glm::vec2 keys{0};      // keyboard axes, -1, 0 or 1
  glm::vec2 smoothed{0};  // keyboard axes after smoothing
  glm::ivec2 screen{1280, 720};
  bool simulateMouse = true;
  bool axesBlocked = false;                        // see Input::SetMoveAxesBlocked
  int primaryFinger = -1;                          // the finger that drives the mouse
  std::set<std::string, std::less<>> unknownAxes;  // reported once each

 private:
  bool Apply(const Event& e);  // false: the event must wait for the next frame
  void MovePointer(glm::vec2 screenPosition);
  bool Button(int button, bool press);

  std::vector<Event> queue_;
  std::bitset<kKeys> keyEdged_;
  std::array<bool, kButtons> buttonEdged_{};
};

}  // namespace engine
