#include "engine/platform/InputBridge.h"

#include <SDL_keycode.h>

#include <algorithm>

#include "engine/input/Input.h"

namespace engine {

std::optional<Key> InputBridge::KeyFromKeycode(int32_t keycode) {
  if (keycode >= SDLK_a && keycode <= SDLK_z)
    return static_cast<Key>(int(Key::A) + (keycode - SDLK_a));
  if (keycode >= SDLK_0 && keycode <= SDLK_9)
    return static_cast<Key>(int(Key::Alpha0) + (keycode - SDLK_0));
  if (keycode >= SDLK_F1 && keycode <= SDLK_F12)
    return static_cast<Key>(int(Key::F1) + (keycode - SDLK_F1));
  switch (keycode) {
    case SDLK_LEFT:
      return Key::LeftArrow;
    case SDLK_RIGHT:
      return Key::RightArrow;
    case SDLK_UP:
      return Key::UpArrow;
    case SDLK_DOWN:
      return Key::DownArrow;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_RSHIFT:
      return Key::RightShift;
    case SDLK_LCTRL:
      return Key::LeftControl;
    case SDLK_RCTRL:
      return Key::RightControl;
    case SDLK_LALT:
      return Key::LeftAlt;
    case SDLK_RALT:
      return Key::RightAlt;
    default:
      return std::nullopt;
  }
}

void InputBridge::OnPause(bool paused) {
  // Releases that happen while another window has focus never arrive; forget what is held
  // so nothing stays pressed on return.
  if (paused) {
    Input::Feed().Reset();
    std::fill(fingers_.begin(), fingers_.end(), -1);
  }
}

void InputBridge::OnResize(int, int drawableHeight) {
  height_ = drawableHeight;
}

void InputBridge::OnKey(int32_t keycode, bool down, bool repeat) {
  if (repeat) return;  // the model keeps a key held until its release
  auto key = KeyFromKeycode(keycode);
  if (!key) return;
  if (down)
    Input::Feed().KeyDown(*key);
  else
    Input::Feed().KeyUp(*key);
}

void InputBridge::OnMouse(Phase phase, int button, glm::vec2 position) {
  // The window numbers buttons left, middle, right; the model left, right, middle.
  int mapped = button == 1 ? 2 : button == 2 ? 1 : 0;
  switch (phase) {
    case Phase::Down:
      Input::Feed().PointerDown(mapped, Flip(position));
      break;
    case Phase::Move:
      Input::Feed().PointerMove(Flip(position));
      break;
    case Phase::Up:
      Input::Feed().PointerUp(mapped, Flip(position));
      break;
  }
}

void InputBridge::OnWheel(glm::vec2 delta) {
  Input::Feed().Scroll(delta);
}

int InputBridge::FingerSlot(int64_t finger, bool claim) {
  auto it = std::find(fingers_.begin(), fingers_.end(), finger);
  if (it != fingers_.end()) return int(it - fingers_.begin());
  if (!claim) return -1;
  it = std::find(fingers_.begin(), fingers_.end(), int64_t(-1));
  if (it != fingers_.end()) {
    *it = finger;
    return int(it - fingers_.begin());
  }
  fingers_.push_back(finger);
  return int(fingers_.size()) - 1;
}

void InputBridge::OnTouch(Phase phase, int64_t finger, glm::vec2 position) {
  // A move or lift of a finger we never saw go down (it did before focus came back) is
  // dropped rather than invented as a new touch.
  int id = FingerSlot(finger, phase == Phase::Down);
  if (id < 0) return;
  switch (phase) {
    case Phase::Down:
      Input::Feed().TouchDown(id, Flip(position));
      break;
    case Phase::Move:
      Input::Feed().TouchMove(id, Flip(position));
      break;
    case Phase::Up:
      Input::Feed().TouchUp(id, Flip(position));
      fingers_[size_t(id)] = -1;
      break;
  }
}

void InputBridge::OnGamepadStick(glm::vec2 left) {
  Input::Feed().GamepadStick(left.x, left.y);
}

void InputBridge::OnGamepadConnected(bool connected) {
  if (!connected) Input::Feed().GamepadStick(0, 0);
}

}  // namespace engine
