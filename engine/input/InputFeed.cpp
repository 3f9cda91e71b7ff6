/*
 * Turns device reports into events on the shared InputState's queue, where they wait for the next
 * latch. Each feeding call returns the feed, so calls can be chained in the order they should
 * apply.
 */
#include "engine/input/InputFeed.h"

#include "engine/input/InputState.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
using Type = InputState::Type;

InputFeed& Push(InputFeed& feed, Type type, int code, glm::vec2 value = {}) {
  // The latching system must exist in the world that will run the next frame.
  if (World* w = World::Current()) w->System<InputSystem>();
  // Nothing is checked here: codes out of range and values that are not finite are dealt with when
  // the event is applied.
  InputState::Get().Push({type, code, value});
  return feed;
}
}  // namespace

InputFeed& InputFeed::KeyDown(Key key) {
  return Push(*this, Type::KeyDown, static_cast<int>(key));
}
InputFeed& InputFeed::KeyUp(Key key) {
  return Push(*this, Type::KeyUp, static_cast<int>(key));
}
InputFeed& InputFeed::PointerDown(int button, glm::vec2 p) {
  return Push(*this, Type::PointerDown, button, p);
}
InputFeed& InputFeed::PointerMove(glm::vec2 p) {
  return Push(*this, Type::PointerMove, 0, p);
}
InputFeed& InputFeed::PointerUp(int button, glm::vec2 p) {
  return Push(*this, Type::PointerUp, button, p);
}
InputFeed& InputFeed::Scroll(glm::vec2 delta) {
  return Push(*this, Type::Scroll, 0, delta);
}
InputFeed& InputFeed::TouchDown(int id, glm::vec2 p) {
  return Push(*this, Type::TouchDown, id, p);
}
InputFeed& InputFeed::TouchMove(int id, glm::vec2 p) {
  return Push(*this, Type::TouchMove, id, p);
}
InputFeed& InputFeed::TouchUp(int id, glm::vec2 p) {
  return Push(*this, Type::TouchUp, id, p);
}
// Carries no position, so the touch ends where it was last seen.
InputFeed& InputFeed::TouchCancel(int id) {
  return Push(*this, Type::TouchCancel, id);
}
InputFeed& InputFeed::GamepadStick(float x, float y) {
  return Push(*this, Type::Stick, 0, {x, y});
}

// Acts at once instead of queueing, so events fed earlier and not yet latched are lost.
void InputFeed::Reset() {
  InputState::Get().Reset();
}

}  // namespace engine
