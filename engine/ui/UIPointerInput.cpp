/*
 * Turns each frame's polled touch and mouse state into PointerDown, PointerMove and PointerUp
 * calls on UISystem. Touches come first and are compared with the fingers remembered from earlier
 * frames; the mouse gets its turn only when no finger is reported or still held.
 */
#include "engine/ui/UIPointerInput.h"

#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UISystem.h"

namespace engine {

UIPointerInput::UIPointerInput(World& world) {
  world.System<InputSystem>();
  world.System<UISystem>();
}

void UIPointerInput::BeginFrame(World& world) {
  UISystem& ui = world.System<UISystem>();
  const int count = Input::touchCount();
  std::unordered_map<int, glm::vec2> seen;
  for (int i = 0; i < count; ++i) {
    Touch t = Input::GetTouch(i);
    seen[t.fingerId] = t.position;
    bool held = touches_.contains(t.fingerId);
    switch (t.phase) {
      case TouchPhase::Began:
        ui.PointerDown(t.fingerId, t.position);
        touches_[t.fingerId] = t.position;
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        // A finger whose start was not recorded, for example because OnSceneUnload cleared
        // touches_, is ignored until it is pressed anew.
        if (!held) break;
        if (t.position != touches_[t.fingerId]) ui.PointerMove(t.fingerId, t.position);
        touches_[t.fingerId] = t.position;
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        if (held) ui.PointerUp(t.fingerId, t.position);
        touches_.erase(t.fingerId);
        break;
    }
  }
  // Fingers forgotten without an end (the input was reset on focus loss) let go where
  // they were last seen.
  std::vector<int> lost;
  // Ids are gathered first because erasing from the map inside this loop would invalidate its
  // iterator.
  for (auto& [id, pos] : touches_)
    if (!seen.contains(id)) lost.push_back(id);
  for (int id : lost) {
    ui.PointerUp(id, touches_[id]);
    touches_.erase(id);
  }

  glm::vec2 pos = Input::mousePosition();
  if (count > 0 || !touches_.empty()) {
    // A real mouse pressed before the fingers came is let go, so it cannot stay held.
    if (mouseDown_) ui.PointerUp(kMousePointer, mouse_);
    mouseDown_ = false;
    mouse_ = pos;
    return;
  }
  // At most one of these branches runs in a frame. A release passes its final position along, and
  // PointerUp turns any difference into a move first.
  if (!mouseDown_ && Input::GetMouseButtonDown(0)) {
    ui.PointerDown(kMousePointer, pos);
    mouseDown_ = true;
  } else if (mouseDown_ && !Input::GetMouseButton(0)) {
    ui.PointerUp(kMousePointer, pos);
    mouseDown_ = false;
  } else if (mouseDown_ && pos != mouse_) {
    ui.PointerMove(kMousePointer, pos);
  }
  mouse_ = pos;
}

}  // namespace engine
