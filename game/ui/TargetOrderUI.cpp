/*
 * Drives one order bubble from creation to fade-out. Initialize makes the row, stores target and
 * camera, fills the row and starts the fade-in; LateUpdate then keeps the bubble over its target.
 * Later calls update the row, replace it with a desk icon or fade the bubble out.
 */
#include "game/ui/TargetOrderUI.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

MEADOW_COMPONENT(TargetOrderUI);

void TargetOrderUI::Initialize(const WantedResource& order, engine::Transform* target) {
  // The row template lives outside the bubble template, so a bubble copy has no row of its
  // own until here.
  if (rowText && !_row)
    if (engine::GameObject* copy = world().Instantiate(rowText->gameObject(), transform())) {
      copy->SetActive(true);
      _row = copy->GetComponent<TargetOrderRowText>();
    }
  mainCamera = engine::Camera::Main(&world());
  _target = target;
  // Comes after the row is created, since ActualizeRow does nothing without one.
  ActualizeRow(order);
  // The fade waits 0.5 and lasts 0.2, so full opacity is reached 0.7 after this call.
  Fade(1, 0.2f, 0.5f);
  LateUpdate();  // in place from the first drawn frame
}

void TargetOrderUI::ActualizeRow(const WantedResource& order) {
  if (_row) _row->ShowText(order.count, order.currentCount, order.type ? order.type->image : "");
}

void TargetOrderUI::ShowOnly(engine::GameObject* icon) {
  // The row stays hidden afterwards: ActualizeRow changes its text but does not activate it again.
  if (_row) _row->gameObject()->SetActive(false);
  for (engine::GameObject* o : {cassaImage.Get(), wrappImage.Get()})
    if (o) o->SetActive(o == icon);
}

void TargetOrderUI::EnableWrapp() {
  ShowOnly(wrappImage.Get());
}

void TargetOrderUI::EnableCassa() {
  ShowOnly(cassaImage.Get());
}

void TargetOrderUI::DisableAll() {
  // Changes opacity only; the bubble object and its row remain.
  Fade(0, 0.3f, 0);
}

void TargetOrderUI::Fade(float to, float duration, float delay) {
  engine::PanelGroup* group = mainCanvasGroup.Get();
  if (!group) return;
  // A fade-out during the delayed fade-in must not be overtaken by it.
  engine::Tweens::Kill(group);
  engine::Tweens::Float(
      group, [group] { return group->alpha; }, [group](float a) { group->alpha = a; }, to,
      duration)
      .SetDelay(delay)
      .SetRealtime();
}

void TargetOrderUI::LateUpdate() {
  engine::Transform* target = _target.Get();
  engine::Camera* camera = mainCamera.Get();
  auto* rect = gameObject()->GetComponent<engine::RectTransform>();
  // With any of these absent the bubble stays at its last position.
  if (!target || !camera || !rect) return;
  const glm::vec3 screen = camera->WorldToScreenPoint(target->position());
  // The offset is added after projection, so the gap is the same at any camera distance: a
  // projected y of 300 with offset 5 gives 305.
  rect->SetScreenPosition({screen.x, screen.y + offset});
}

void TargetOrderUI::Serialize(engine::Archive& a) {
  a("offset", offset)("rowText", rowText)("mainCanvasGroup", mainCanvasGroup)(
      "cassaImage", cassaImage)("wrappImage", wrappImage);
}
