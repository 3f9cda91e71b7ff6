#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class PompObject;

// One pump automation offer of the upgrades window: its price and the pump it automates.
// The window's buttons and labels come with the window itself.
class PompUpgrade : public engine::Component {
 public:
  float price = 0;
  engine::Ref<PompObject> pomp;

  // The automation is bought (or restored at start): the pump works by itself.
  void OnBuyUpgrade();

  void Serialize(engine::Archive& a) override;
};
