#include "game/shop/MoneyManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/save/SaveStore.h"
#include "engine/serialize/Archive.h"
#include "engine/serialize/AuthoredEvent.h"
#include "engine/tween/Tweens.h"

MEADOW_COMPONENT(MoneyManager);
MEADOW_METHOD(MoneyManager, Get1000);

std::string MoneyManager::Format(float amount) {
  // Clamped so that an absurd amount never overflows the integer.
  const double shown =
      std::clamp(std::ceil(static_cast<double>(amount)), -2147483648.0, 2147483647.0);
  return "<sprite=0>" + std::to_string(static_cast<int32_t>(std::isnan(shown) ? 0 : shown));
}

void MoneyManager::Load() {
  if (_loaded) return;
  _loaded = true;
  const float stored = engine::SaveStore::Main().GetFloat(MoneySavekey, 0);
  // A tampered value must not make every price affordable (NaN compares false, infinity
  // and amounts past a float's whole numbers never go down by one unit) nor put the
  // wallet in debt.
  _money = std::isnan(stored) ? 0 : std::clamp(stored, 0.0f, kMaxMoney);
  if (_money != stored)
    engine::Log::Warning(engine::Str("save: key \"", MoneySavekey, "\" holds ", stored,
                                     ", outside 0..", kMaxMoney, "; loaded as ", _money));
  // A save from before the figure was kept starts it at the wallet, as a new game would.
  const float collected = engine::SaveStore::Main().GetFloat(CollectedMoneySavekey, _money);
  _collected = std::isfinite(collected) && collected >= 0 ? collected : _money;
  _loadedMoney = _money;
}

void MoneyManager::Start() {
  Load();
  SetLabel(_money);
}

void MoneyManager::SetLabel(float shown) {
  if (moneyLable) moneyLable->text = Format(shown);
}

void MoneyManager::Save() {
  engine::SaveStore::Main().SetFloat(MoneySavekey, _money);
}

void MoneyManager::SaveCollected() {
  engine::SaveStore::Main().SetFloat(CollectedMoneySavekey, _collected);
}

bool MoneyManager::SpentMoney(float amount, Spending what) {
  Load();
  // A negative or NaN amount would add money or spoil the stored value.
  if (!(amount >= 0) || amount > _money) return false;
  _money -= amount;
  if (what >= Spending::Station && what < Spending::Count) _spent[static_cast<int>(what)] += amount;
  SetLabel(_money);
  Save();
  return true;
}

void MoneyManager::AddMoney(float amount) {
  Load();
  // Money leaves the wallet only through SpentMoney, which checks that it is there.
  if (!std::isfinite(amount) || amount < 0) return;
  // The count ends on the money as it is then: spending during the count must not leave
  // the label showing the total from before it.
  engine::Tweens::Value(this, _money, _money + amount, 0.5f, [this](float shown) {
    SetLabel(shown);
  }).OnComplete([this] { SetLabel(_money); });
  _money += amount;
  _collected += amount;
  // In the frame's one commit with the wallet, so a kill never splits them.
  _added += amount;
  Save();
  SaveCollected();
}

void MoneyManager::Serialize(engine::Archive& a) {
  a("moneyLable", moneyLable);
}
