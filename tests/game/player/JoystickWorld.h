/*
 * Builds a canvas with a touch area, a joystick base and a knob, so that tests can steer without a
 * real touch. Deflect and Release call the joystick's pointer handlers directly, in the order
 * down, drag, up, and take their positions from where the base is on screen. A Deflect stays in
 * force until Release, so tests can step the world in between.
 */
#pragma once

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/player/JoystickController.h"
#include "game/player/SimpleJoystick.h"
#include "tests/game/GameWorld.h"

namespace test {

// A 1080x1920 screen (one pixel per canvas unit) whose whole area is the joystick's touch
// area, with a 200x200 base centred at (540, 960) and an 80x80 knob.
class JoystickWorld : public GameWorld {
 protected:
  JoystickWorld() {
    ui.SetScreenSize({1080, 1920});
    auto* canvasObject = Object("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    touchArea = Object("TouchArea", canvasObject);
    auto* area = touchArea->AddComponent<engine::RectTransform>();
    // Anchors on opposite corners with a zero size delta stretch the area over its whole parent.
    area->anchorMin = glm::vec2(0);
    area->anchorMax = glm::vec2(1);
    area->sizeDelta = glm::vec2(0);
    touchArea->AddComponent<engine::Image>();
    touchArea->AddComponent<JoystickController>();

    baseObject = Object("Joystick", touchArea);
    base = baseObject->AddComponent<engine::RectTransform>();
    // With both anchors in one corner, anchoredPosition counts from that corner, so (540, 960) is
    // the middle of the screen.
    base->anchorMin = base->anchorMax = glm::vec2(0);
    base->sizeDelta = glm::vec2(200);
    base->anchoredPosition = {540, 960};
    baseObject->AddComponent<engine::Image>();
    group = baseObject->AddComponent<engine::PanelGroup>();
    group->alpha = 0;
    joystick = baseObject->AddComponent<SimpleJoystick>();

    auto* knobObject = Object("Knob", baseObject);
    knob = knobObject->AddComponent<engine::RectTransform>();
    knob->sizeDelta = glm::vec2(80);
    joystick->joystickImage = knobObject->AddComponent<engine::Image>();
  }

  static engine::PointerEvent At(glm::vec2 p) {
    engine::PointerEvent e;
    e.position = p;
    return e;
  }
  // Touches at the base's centre and drags by `offset` pixels.
  void Deflect(glm::vec2 offset) {
    // The base is 200 wide, so an offset of 100 reaches its edge and {0, 50} is half a deflection
    // upwards.
    auto down = At(Centre());
    joystick->OnPointerDown(down);
    auto drag = At(Centre() + offset);
    joystick->OnDrag(drag);
  }
  void Release() {
    auto up = At(Centre());
    joystick->OnPointerUp(up);
  }
  glm::vec2 Centre() const { return base->screenPosition(); }

  // Initialised before the constructor body runs, which uses it to set the screen size.
  engine::UISystem& ui = world.System<engine::UISystem>();
  engine::GameObject* touchArea;
  engine::GameObject* baseObject;
  engine::RectTransform* base;
  engine::RectTransform* knob;
  engine::PanelGroup* group;
  SimpleJoystick* joystick;
};

}  // namespace test
