/*
 * Writes an order's progress and icon into one row, and can destroy the row's whole object.
 */
#include "game/ui/TargetOrderRowText.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"

MEADOW_COMPONENT(TargetOrderRowText);

// The total comes first here but last on screen: total 5 and current 2 give 2/5.
void TargetOrderRowText::ShowText(int total, int current, const std::string& sprite) {
  if (orderText) orderText->text = std::to_string(current) + "/" + std::to_string(total);
  if (orderImage) orderImage->sprite = sprite;
}

void TargetOrderRowText::RemoveRow() {
  world().Destroy(gameObject());
}

void TargetOrderRowText::Serialize(engine::Archive& a) {
  a("orderText", orderText)("orderImage", orderImage);
}
