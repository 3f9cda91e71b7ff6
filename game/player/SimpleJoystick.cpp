/*
 * Turns pointer drags into a movement vector of length at most 1 and shows it as a knob on a
 * background. A press fades the control in, places it under the pointer and is handled as the
 * first drag; a release clears the vector and fades it out. Between events, Update lets the
 * background trail a finger that has pushed the knob far out. Readers of Horizontal and Vertical
 * get the input axes whenever the matching component is zero.
 */
#include "game/player/SimpleJoystick.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

MEADOW_COMPONENT(SimpleJoystick);

void SimpleJoystick::Awake() {
  _backgroundImage = gameObject()->GetComponent<engine::Image>();
  _canvasGroup = gameObject()->GetComponent<engine::PanelGroup>();
}

engine::RectTransform* SimpleJoystick::Rect(const engine::Ref<engine::Image>& image) const {
  return image ? image->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
}

glm::vec2 SimpleJoystick::BaseSize() const {
  engine::RectTransform* rect = Rect(_backgroundImage);
  return rect ? rect->rect().size() : glm::vec2(0);
}

void SimpleJoystick::Start() {
  // A padding offset must be positive; a bad authored value falls back to 1.
  if (!(joysticPaddingOffset > 0)) joysticPaddingOffset = 1;
  const glm::vec2 size = BaseSize() / joysticPaddingOffset;
  // Half the diagonal of the padded size: a 200 by 200 background with padding 2 gives 0.5 *
  // 141.4, about 70.7. It is computed once, so a later change of padding does not move the
  // threshold.
  _maximumMagnitude = 0.5f * std::sqrt(size.x * size.x + size.y * size.y);
}

float SimpleJoystick::Horizontal() const {
  // The fallback is per axis, so a purely vertical drag still lets the horizontal input axis
  // through.
  return _inputVector.x != 0 ? _inputVector.x : engine::Input::GetAxis("Horizontal");
}

float SimpleJoystick::Vertical() const {
  return _inputVector.z != 0 ? _inputVector.z : engine::Input::GetAxis("Vertical");
}

void SimpleJoystick::ChangeJoystickFade(float alpha) {
  engine::PanelGroup* group = _canvasGroup.Get();
  if (!group) return;
  engine::Tweens::Float(
      group, [group] { return group->alpha; }, [group](float a) { group->alpha = a; },
      std::clamp(alpha, 0.0f, 1.0f), 0.2f);
}

void SimpleJoystick::PositionateJoystick(const engine::PointerEvent& event) {
  if (engine::RectTransform* rect = Rect(_backgroundImage)) rect->SetScreenPosition(event.position);
}

void SimpleJoystick::PositionateJoystickSmoothly(const engine::PointerEvent& event) {
  engine::RectTransform* base = Rect(_backgroundImage);
  engine::RectTransform* knob = Rect(joystickImage);
  if (!base || !knob) return;
  // The knob's offset is in canvas units; the base glides in screen pixels.
  const glm::vec2 knobPixels = knob->anchoredPosition * base->Placement().unit;
  // Aims behind the finger on the knob's side: a knob 80 units out at 1.5 pixels per unit is 120
  // pixels, so the target lies 156 pixels back from the pointer.
  const glm::vec2 target = event.position - 1.3f * knobPixels;
  const glm::vec2 from = base->screenPosition();
  const glm::vec2 to = target - from;
  const float step = joystickMovementSpeed * engine::Time::deltaTime();
  const float distance = glm::length(to);
  // Moves at most step pixels and lands exactly when closer: at speed 600 and dt 0.02 that is 12
  // pixels per frame. The zero test prevents dividing by a zero distance.
  base->SetScreenPosition(distance <= step || distance == 0 ? target : from + to / distance * step);
}

void SimpleJoystick::OnPointerDown(engine::PointerEvent& event) {
  ChangeJoystickFade(0.6f);
  // Comes before OnDrag, so the first vector is measured from the new place rather than from where
  // the background was last left.
  PositionateJoystick(event);
  OnDrag(event);
  _controlling = true;
}

void SimpleJoystick::OnDrag(engine::PointerEvent& event) {
  engine::RectTransform* base = Rect(_backgroundImage);
  glm::vec2 local;
  if (!base || !engine::ScreenPointToLocalPoint(base, event.position, &local)) return;
  const glm::vec2 size = BaseSize();
  // Guards the divisions below; the previous vector is then kept.
  if (size.x <= 0 || size.y <= 0) return;
  // Half the background's size maps to 1, with the vertical axis stored in z. On a width of 200, a
  // local x of 50 gives 0.5, and 150 gives 1.5, which the next line cuts to 1.
  _inputVector = {2 * local.x / size.x, 0, 2 * local.y / size.y};
  if (glm::length(_inputVector) > 1) _inputVector = glm::normalize(_inputVector);
  if (engine::RectTransform* knob = Rect(joystickImage))
    knob->anchoredPosition = {_inputVector.x * size.x / joysticPaddingOffset,
                              _inputVector.z * size.y / joysticPaddingOffset};
  // Kept for Update, which goes on trailing the finger in frames without a drag event.
  _lastPointerData = event;
}

void SimpleJoystick::OnPointerUp(engine::PointerEvent&) {
  ChangeJoystickFade(0);
  _moveJoystick = false;
  _inputVector = glm::vec3(0);
  // Centring the knob also stops the trailing, since Update judges by the knob's offset.
  if (engine::RectTransform* knob = Rect(joystickImage)) knob->anchoredPosition = glm::vec2(0);
  _controlling = false;
}

void SimpleJoystick::Update() {
  engine::RectTransform* knob = Rect(joystickImage);
  const float k = knob ? glm::length(knob->anchoredPosition) : 0;
  // With the 200 by 200 background and padding 2, a vector of length 0.8 puts the knob 80 units
  // out, beyond 70.7, so the background follows; at 0.6 it stays put.
  _moveJoystick = k > _maximumMagnitude;
  if (_moveJoystick) PositionateJoystickSmoothly(_lastPointerData);
}

void SimpleJoystick::Serialize(engine::Archive& a) {
  a("joystickImage", joystickImage)("joystickMovementSpeed", joystickMovementSpeed)(
      "joysticPaddingOffset", joysticPaddingOffset)("ChangePLayerSpeed", ChangePLayerSpeed);
}
