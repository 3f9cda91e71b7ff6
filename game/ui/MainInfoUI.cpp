/*
 * Clones the order template under this object and hands the copy to the caller, which still has to
 * call Initialize on it.
 */
#include "game/ui/MainInfoUI.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"

MEADOW_COMPONENT(MainInfoUI);

TargetOrderUI* MainInfoUI::GetOrderUI() {
  if (!orderPrefab) return nullptr;
  engine::GameObject* copy = world().Instantiate(orderPrefab->gameObject(), transform());
  TargetOrderUI* ui = copy ? copy->GetComponent<TargetOrderUI>() : nullptr;
  if (!ui) return nullptr;
  copy->SetActive(true);  // the template itself may be kept hidden
  // Initialize positions the bubble immediately, so the offset has to be in place before it.
  ui->offset = YOffset;
  return ui;
}

void MainInfoUI::Serialize(engine::Archive& a) {
  a("orderPrefab", orderPrefab)("YOffset", YOffset);
}
