#include "game/shop/Bouquet.h"

#include "game/core/CollectableObject.h"

MEADOW_COMPONENT(Bouquet);

void Bouquet::SetObjectToBouquet(int, CollectableObject*, bool) {}
void Bouquet::CloseBox() {}
void Bouquet::Animate() {}
void Bouquet::FinishAnimation() {}

void Bouquet::Serialize(engine::Archive& a) {
  a("bouquetPositions", bouquetPositions)("boxUpPart", boxUpPart)(
      "CloseBoxDuration", CloseBoxDuration)("animationCurve", animationCurve);
}
