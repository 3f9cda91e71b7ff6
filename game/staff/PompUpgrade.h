#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Text.h"

class PompObject;

// One pump automation offer of the upgrades window: its price, the pump it automates and
// its buy-with-money and buy-with-ad buttons.
class PompUpgrade : public engine::Component {
 public:
  float price = 0;
  engine::Ref<PompObject> pomp;
  engine::Ref<engine::GameObject> priceButton;
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::GameObject> indicator;
  engine::Ref<engine::GameObject> ad_Button;

  // The automation is bought (or restored at start): the pump works by itself.
  void OnBuyUpgrade();
  // The money button with the price while affordable, else the ad button.
  void SetupPrice();

  void Serialize(engine::Archive& a) override;
};
