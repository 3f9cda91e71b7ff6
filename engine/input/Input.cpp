/*
 * Answers questions about the current frame's input from the one shared InputState, which changes
 * mainly when InputSystem latches queued events at the start of a frame. Most calls reach it
 * through State(), which first asks the current world for its InputSystem so that a latch will
 * happen. Named axes go through Axis(), which combines keys with the stick or scales the pointer's
 * movement.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/input/InputState.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

constexpr float kStickDeadZone = 0.15f;
constexpr float kMouseAxisScale = 0.1f;  // per pixel

// Reading input in a world makes sure the world latches it.
InputState& State() {
  // With no current world the state can still be read, but this call then sets up nothing to latch
  // it.
  if (World* w = World::Current()) w->System<InputSystem>();
  return InputState::Get();
}

// Past the dead zone the stick is rescaled, so a push starts from 0 rather than jumping.
float DeadZone(float v) {
  // A push of 0.575 gives (0.575 - 0.15) / 0.85 = 0.5, and a full push still reaches 1. The sign
  // is put back at the end.
  float a = std::abs(v);
  if (a < kStickDeadZone) return 0;
  return std::copysign(std::min(1.0f, (a - kStickDeadZone) / (1 - kStickDeadZone)), v);
}

// Compares sizes, not signed values: keys 0.4 and stick -0.6 give -0.6. A tie goes to the keys.
float Stronger(float keys, float stick) {
  return std::abs(stick) > std::abs(keys) ? stick : keys;
}

// Writes out on every path, so callers may pass an uninitialised float and ignore the result.
// False means the name is unknown.
bool Axis(std::string_view name, bool raw, float& out) {
  InputState& s = State();
  if (name == "Horizontal" || name == "Vertical") {
    int i = name == "Horizontal" ? 0 : 1;
    if (s.axesBlocked) {
      out = 0;
      return true;
    }
    // Only the keys have a smoothed form; the stick acts at once in both modes.
    out = Stronger(raw ? s.keys[i] : s.smoothed[i], DeadZone(s.stick[i]));
    return true;
  }
  if (name == "Mouse X" || name == "Mouse Y") {
    out = s.mouseDelta[name == "Mouse X" ? 0 : 1] * kMouseAxisScale;
    return true;
  }
  // insert reports true only for a new name, so a misspelt axis read every frame logs once.
  if (s.unknownAxes.insert(std::string(name)).second)
    Log::Error("Input: there is no axis named \"" + std::string(name) + "\"");
  out = 0;
  return false;
}

// bitset's operator[] does no bounds check, so the range test must come first. A key out of range
// reads as not pressed.
bool KeyIn(const std::bitset<InputState::kKeys>& bits, Key key) {
  int i = static_cast<int>(key);
  return i >= 0 && i < InputState::kKeys && bits[i];
}

bool ButtonIn(const std::array<bool, InputState::kButtons>& buttons, int b) {
  return b >= 0 && b < InputState::kButtons && buttons[b];
}

}  // namespace

void Input::SetMoveAxesBlocked(bool blocked) {
  InputState::Get().axesBlocked = blocked;
}
bool Input::moveAxesBlocked() {
  return InputState::Get().axesBlocked;
}

float Input::GetAxis(std::string_view name) {
  float v;
  Axis(name, false, v);
  return v;
}

float Input::GetAxisRaw(std::string_view name) {
  float v;
  Axis(name, true, v);
  return v;
}

bool Input::GetKey(Key key) {
  return KeyIn(State().held, key);
}
bool Input::GetKeyDown(Key key) {
  return KeyIn(State().down, key);
}
bool Input::GetKeyUp(Key key) {
  return KeyIn(State().up, key);
}
// Mouse buttons count too, and so does a finger that is acting as button 0.
bool Input::anyKey() {
  InputState& s = State();
  return s.held.any() ||
         std::any_of(s.buttonHeld.begin(), s.buttonHeld.end(), [](bool b) { return b; });
}

bool Input::GetMouseButton(int b) {
  return ButtonIn(State().buttonHeld, b);
}
bool Input::GetMouseButtonDown(int b) {
  return ButtonIn(State().buttonDown, b);
}
bool Input::GetMouseButtonUp(int b) {
  return ButtonIn(State().buttonUp, b);
}
glm::vec2 Input::mousePosition() {
  return State().mousePosition;
}
glm::vec2 Input::mouseScrollDelta() {
  return State().scroll;
}

int Input::touchCount() {
  return static_cast<int>(State().touches.size());
}

Touch Input::GetTouch(int index) {
  const auto& touches = State().touches;
  return index >= 0 && index < static_cast<int>(touches.size()) ? touches[index] : Touch{};
}

bool Input::simulateMouseWithTouches() {
  return State().simulateMouse;
}
// Only a new touch looks at this flag. A finger already driving the mouse goes on doing so until
// it lifts or is cancelled.
void Input::SetSimulateMouseWithTouches(bool simulate) {
  State().simulateMouse = simulate;
}

// Queued positions are converted when latched, so they use the size set by then; positions already
// latched stay as they are.
void Input::SetScreenSize(int width, int height) {
  InputState& s = State();
  s.screen = {std::max(width, 0), std::max(height, 0)};
}

glm::ivec2 Input::screenSize() {
  return State().screen;
}

InputFeed& Input::Feed() {
  static InputFeed feed;
  State();
  return feed;
}

}  // namespace engine
