#include "game/shop/MoneyManager.h"

#include <cmath>
#include <string>

#include "engine/save/SaveStore.h"
#include "engine/serialize/Archive.h"
#include "engine/serialize/AuthoredEvent.h"
#include "engine/tween/Tweens.h"

MEADOW_COMPONENT(MoneyManager);
MEADOW_METHOD(MoneyManager, Get1000);

std::string MoneyManager::Format(float amount) {
  return "<sprite=0>" + std::to_string(static_cast<int32_t>(std::ceil(amount)));
}

void MoneyManager::Start() {
  _money = engine::SaveStore::Main().GetFloat(MoneySavekey, 0);
  SetLabel(_money);
}

void MoneyManager::SetLabel(float shown) {
  if (moneyLable) moneyLable->text = Format(shown);
}

void MoneyManager::Save() {
  engine::SaveStore::Main().SetFloat(MoneySavekey, _money);
}

bool MoneyManager::SpentMoney(float amount) {
  if (amount > _money) return false;
  _money -= amount;
  SetLabel(_money);
  Save();
  return true;
}

void MoneyManager::AddMoney(float amount) {
  engine::Tweens::Value(this, _money, _money + amount, 0.5f,
                        [this](float shown) { SetLabel(shown); });
  _money += amount;
  Save();
}

void MoneyManager::Serialize(engine::Archive& a) {
  a("moneyLable", moneyLable);
}
