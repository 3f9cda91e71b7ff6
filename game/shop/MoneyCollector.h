#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class MagazineObjects;

// A trigger volume where the player stands to collect a station's money pile.
class MoneyCollector : public engine::Component {
 public:
  engine::Ref<MagazineObjects> casa;
  engine::Ref<MagazineObjects> exportMachine;
  bool collecting = false;

  void Init(MagazineObjects* cassaObject, MagazineObjects* exportMachineObject);

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void Serialize(engine::Archive& a) override;
};
