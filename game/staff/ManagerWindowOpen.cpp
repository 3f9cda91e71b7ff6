#include "game/staff/ManagerWindowOpen.h"

#include "engine/serialize/Archive.h"
#include "engine/serialize/AuthoredEvent.h"
#include "engine/tween/Tweens.h"
#include "game/services/ADSManager.h"

MEADOW_COMPONENT(ManagerWindowOpen);
MEADOW_METHOD(ManagerWindowOpen, Close);
MEADOW_METHOD(ManagerWindowOpen, BuyButtonPressed);

std::string ManagerWindowOpen::ReplaceKey(std::string message, const std::string& key,
                                          const std::string& value) {
  if (key.empty()) return message;
  for (size_t at = message.find(key); at != std::string::npos;
       at = message.find(key, at + value.size()))
    message.replace(at, key.size(), value);
  return message;
}

void ManagerWindowOpen::Open(Utils::ManagerType type, int /*boosterCost*/) {
  _lastManagerType = type;
  UpdateUI(static_cast<int>(type));
  if (!_panel) return;
  // A switch toggles: one still fading out from the last close would be closed again and
  // leave the offer waiting for a close that never comes. Start it over from shut instead.
  if (IsOpen() && _panel->interactable) return;
  if (IsOpen()) {
    engine::Tweens::Kill(_panel.Get());
    _panel->alpha = 0;
  }
  SwitchPanel(kFade);
}

void ManagerWindowOpen::UpdateUI(int spriteType) {
  if (!messageLable) return;
  messageLable->text =
      ReplaceKey(pattern, "<sprite=0>", "<sprite=" + std::to_string(spriteType) + ">");
}

void ManagerWindowOpen::Close() {
  // Only an open window fades out; a second close must not open it again.
  if (IsOpen() && _panel->interactable) SwitchPanel(kFade);
  CloseWindowEvent.Invoke();
}

void ManagerWindowOpen::BuyButtonPressed() {
  if (ADSManager* ads = ADSManager::Instance()) {
    RemoveAdEvents();  // an attempt the ads never ended (ads disabled) is replaced, not doubled
    ads->RewardedAdViwedEvent.Add(this, &ManagerWindowOpen::OnAddWatched);
    ads->RewardedAdFailEvent.Add(this, &ManagerWindowOpen::RemoveAdEvents);
    ads->ShowRewardedAd(_lastManagerType == Utils::ManagerType::DoubleCustomers
                            ? ADSManager::DOUBLE_CUSTOMERS_PLACEMENT
                            : ADSManager::DOUBLE_MONEY_PLACEMENT);
  }
  Close();
}

void ManagerWindowOpen::OnAddWatched() {
  BuyBoosterEvent.Invoke();
  RemoveAdEvents();
}

void ManagerWindowOpen::RemoveAdEvents() {
  ADSManager* ads = ADSManager::Instance();
  if (!ads) return;
  ads->RewardedAdViwedEvent.Remove(this, &ManagerWindowOpen::OnAddWatched);
  ads->RewardedAdFailEvent.Remove(this, &ManagerWindowOpen::RemoveAdEvents);
}

void ManagerWindowOpen::Serialize(engine::Archive& a) {
  a("messageLable", messageLable)("boosterPriceLable", boosterPriceLable)("pattern", pattern);
}
