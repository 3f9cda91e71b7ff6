/*
 * Turns the queue of device events into one consistent picture of input per frame. Latch clears
 * the last frame's edges and movement, applies events in order until one has to wait, then works
 * out the keyboard axes. An event waits when applying it now would hide an earlier change, such as
 * a release right after its press. Apply reports this by returning false, and must do so before it
 * changes anything, because the same event is tried again next frame.
 */
#include "engine/input/InputState.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kAxisSpeed = 3;  // units per second toward the keys

// Returns the target itself once it is within a step, so the value cannot overshoot or hover
// around it.
float MoveTowards(float current, float target, float step) {
  if (std::abs(target - current) <= step) return target;
  return current + (target > current ? step : -step);
}

float Smooth(float current, float target, float dt) {
  // Going from 0.8 toward -1 with dt 0.02 starts again at 0 and gives -0.06. A released key has
  // target 0, so it glides down instead of snapping.
  if (target != 0 && current != 0 && (target > 0) != (current > 0)) current = 0;  // reversed
  return MoveTowards(current, target, kAxisSpeed * dt);
}

}  // namespace

InputState& InputState::Get() {
  static InputState state;
  return state;
}

glm::vec2 InputState::ToScreen(glm::vec2 p) const {
  // NaN would pass through clamp and then spoil every later mouse delta.
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return mousePosition;  // keep the last
  float w = static_cast<float>(std::max(screen.x, 0)),
        h = static_cast<float>(std::max(screen.y, 0));
  // On a screen 720 high, a device y of 20 becomes 700.
  return {std::clamp(p.x, 0.0f, w), std::clamp(h - p.y, 0.0f, h)};
}

// Held keys and buttons are dropped without an up edge. The mouse position, screen size and
// settings are kept.
void InputState::Reset() {
  queue_.clear();
  held.reset();
  down.reset();
  up.reset();
  buttonHeld = buttonDown = buttonUp = {};
  mouseDelta = scroll = stick = smoothed = keys = glm::vec2(0);
  touches.clear();
  primaryFinger = -1;
}

void InputState::MovePointer(glm::vec2 p) {
  // Added up, so several moves in one frame give their total; it must run before the old position
  // is overwritten.
  mouseDelta += p - mousePosition;
  mousePosition = p;
}

bool InputState::Button(int button, bool press) {
  // Unknown buttons and repeats count as handled; returning false would block the queue for good.
  if (button < 0 || button >= kButtons || buttonHeld[button] == press) return true;
  // One change per button per frame: a press and release fed together show as down now and up in
  // the next frame.
  if (buttonEdged_[button]) return false;
  buttonEdged_[button] = true;
  buttonHeld[button] = press;
  (press ? buttonDown : buttonUp)[button] = true;
  return true;
}

bool InputState::Apply(const Event& e) {
  auto touch = [&](int id) {
    auto it = std::find_if(touches.begin(), touches.end(),
                           [&](const Touch& t) { return t.fingerId == id; });
    return it == touches.end() ? nullptr : &*it;
  };
  switch (e.type) {
    case Type::KeyDown:
    case Type::KeyUp: {
      bool press = e.type == Type::KeyDown;
      if (e.code < 0 || e.code >= kKeys || held[e.code] == press) return true;  // repeats
      if (keyEdged_[e.code]) return false;
      keyEdged_[e.code] = true;
      held[e.code] = press;
      (press ? down : up)[e.code] = true;
      return true;
    }
    case Type::PointerDown:
    case Type::PointerUp: {
      // The button goes first, so a click that has to wait does not move the pointer early.
      if (!Button(e.code, e.type == Type::PointerDown)) return false;
      MovePointer(ToScreen(e.value));
      return true;
    }
    case Type::PointerMove:
      MovePointer(ToScreen(e.value));
      return true;
    case Type::Scroll:
      if (std::isfinite(e.value.x) && std::isfinite(e.value.y)) scroll += e.value;
      return true;
    case Type::Stick:
      // A bad reading centres the stick, as keeping the last value could leave it pushed.
      stick = std::isfinite(e.value.x) && std::isfinite(e.value.y)
                  ? glm::clamp(e.value, -1.0f, 1.0f)
                  : glm::vec2(0);
      return true;
    case Type::TouchDown: {
      if (Touch* t = touch(e.code)) {
        // The same finger landing again waits until the next latch has removed its ended touch.
        if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return false;
        return true;  // already down
      }
      bool primary = simulateMouse && primaryFinger < 0;
      // Checked before the touch is added, or the retry would find it already there and never
      // press the button.
      if (primary && buttonEdged_[0]) return false;
      Touch t;
      t.fingerId = e.code;
      t.position = ToScreen(e.value);
      t.phase = TouchPhase::Began;
      touches.push_back(t);
      if (primary) {
        primaryFinger = e.code;
        Button(0, true);
        mousePosition = t.position;  // a finger lands, it does not drag the pointer there
      }
      return true;
    }
    case Type::TouchMove: {
      Touch* t = touch(e.code);
      if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return true;
      glm::vec2 p = ToScreen(e.value);
      t->deltaPosition += p - t->position;
      t->position = p;
      // A finger that lands and moves in one frame still shows as Began, with the movement in its
      // delta.
      if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
      if (e.code == primaryFinger) MovePointer(p);
      return true;
    }
    case Type::TouchUp:
    case Type::TouchCancel: {
      Touch* t = touch(e.code);
      if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return true;
      if (t->phase == TouchPhase::Began) return false;  // let Began show for a frame
      bool primary = e.code == primaryFinger;
      if (primary && buttonEdged_[0]) return false;
      if (e.type == Type::TouchUp) {
        glm::vec2 p = ToScreen(e.value);
        t->deltaPosition += p - t->position;
        t->position = p;
      }
      t->phase = e.type == Type::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
      if (primary) {
        // Other fingers still down do not take over; the next one to land can.
        primaryFinger = -1;
        MovePointer(t->position);
        Button(0, false);
      }
      return true;
    }
  }
  return true;
}

void InputState::Latch(float dt) {
  down.reset();
  up.reset();
  buttonDown = buttonUp = {};
  keyEdged_.reset();
  buttonEdged_ = {};
  mouseDelta = scroll = glm::vec2(0);
  // Ended and canceled touches have been visible for one frame by now.
  std::erase_if(touches, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = glm::vec2(0);
  }

  // Stops at the first event that must wait, and everything behind it waits too. For A down, A up,
  // B down, the first frame gets only A down and the next gets the other two.
  size_t applied = 0;
  while (applied < queue_.size() && Apply(queue_[applied])) ++applied;
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(applied));

  auto key = [&](Key k) { return held[static_cast<int>(k)] ? 1.0f : 0.0f; };
  // Opposite keys cancel to 0, and holding both D and the right arrow still gives 1.
  keys.x = std::max(key(Key::D), key(Key::RightArrow)) - std::max(key(Key::A), key(Key::LeftArrow));
  keys.y = std::max(key(Key::W), key(Key::UpArrow)) - std::max(key(Key::S), key(Key::DownArrow));
  dt = std::isfinite(dt) ? std::max(dt, 0.0f) : 0.0f;
  // At 3 units a second a held key takes a third of a second to reach 1, or about 20 frames of
  // 1/60 s.
  smoothed = {Smooth(smoothed.x, keys.x, dt), Smooth(smoothed.y, keys.y, dt)};
}

}  // namespace engine
