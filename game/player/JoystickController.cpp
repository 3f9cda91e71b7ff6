/*
 * Passes pointer events from this object to the SimpleJoystick instance, looked up anew for each
 * event; without an instance the event is ignored.
 */
#include "game/player/JoystickController.h"

#include "game/player/SimpleJoystick.h"

MEADOW_COMPONENT(JoystickController);

void JoystickController::OnPointerDown(engine::PointerEvent& event) {
  if (auto* joystick = SimpleJoystick::Instance()) joystick->OnPointerDown(event);
}

void JoystickController::OnPointerUp(engine::PointerEvent& event) {
  if (auto* joystick = SimpleJoystick::Instance()) joystick->OnPointerUp(event);
}

void JoystickController::OnDrag(engine::PointerEvent& event) {
  if (auto* joystick = SimpleJoystick::Instance()) joystick->OnDrag(event);
}
