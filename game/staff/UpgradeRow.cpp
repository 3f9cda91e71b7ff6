/*
 * Runs one worker's row, which offers the hire first and then upgrades up to the worker's maximum.
 * Initialize stores the data, draws the row and binds the buttons. The money buttons and the
 * rewarded ad end in the same two methods, BuyUpgrade and HireWorker, with a flag telling them
 * apart. Both check that the purchase is possible, settle it through Pay, change the worker or
 * post, and then update the row. While an ad is pending, the row is subscribed to events of the
 * shared ADSManager and has to drop them afterwards.
 */
#include "game/staff/UpgradeRow.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"
#include "engine/ui/RectTransform.h"
#include "game/core/PriceText.h"
#include "game/feedback/AudioManager.h"
#include "game/feedback/ScaleAnimation.h"
#include "game/feedback/VibrationController.h"
#include "game/player/CharacterData.h"
#include "game/services/ADSManager.h"
#include "game/services/AppMetricaManager.h"
#include "game/shop/MoneyManager.h"
#include "game/staff/UpgradeSaves.h"
#include "game/stations/MagazineObjects.h"

MEADOW_COMPONENT(UpgradeRow);
MEADOW_METHOD(UpgradeRow, BuySomethingFromAdd);

MoneyManager* UpgradeRow::_moneyManager() {
  return MoneyManager::Instance();
}

void UpgradeRow::Initialize(const UpgradesUI::UpgradesData& data) {
  _data = data;
  RefreshUIData();
  SetupListeners();
}

// The post's bought state decides whether the row hires or upgrades; a row without a post counts
// as not hired.
bool UpgradeRow::Hired() const {
  return _data.workerObject && _data.workerObject->IsBought();
}

// The price grows by a fixed step per level: base 100, step 50 and 2 levels bought give 200.
// Without worker data it is 0.
float UpgradeRow::UpgradePrice() const {
  const CharacterData* d = _data.workerData.Get();
  return d ? d->upgradePrice + d->nextUpgradeCostOffset * static_cast<float>(d->currentUpgrades) : 0;
}

void UpgradeRow::SetupListeners() {
  // Run-time listeners only: an authored call on the template's buttons would reach the
  // template, not this copy.
  auto bind = [this](engine::Button* button, void (UpgradeRow::*call)(bool)) {
    if (!button) return;
    // Clearing first keeps a second Initialize from making one press buy twice.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([this, call](const engine::EventArg&) { (this->*call)(false); });
  };
  // Both buttons pass false for fromAd, so a press buys nothing unless the wallet pays.
  bind(upgradeButton.Get(), &UpgradeRow::BuyUpgrade);
  bind(hireButton.Get(), &UpgradeRow::HireWorker);
  if (rewardedButton) {
    rewardedButton->onClick.RemoveAllListeners();
    rewardedButton->onClick.AddListener([this](const engine::EventArg&) { BuySomethingFromAdd(); });
  }
}

void UpgradeRow::ShowUpgradePrice(float price) {
  const CharacterData* d = _data.workerData.Get();
  if (!upgradePriceText || !d) return;
  upgradePriceText->text = d->currentUpgrades < d->maximumUpgrades
                               ? Utils::PriceText(price) + "\n<sprite=0>"
                               : std::string("MAX");
}

void UpgradeRow::RefreshUIData() {
  const CharacterData* d = _data.workerData.Get();
  if (!d) return;
  const bool bought = Hired();
  if (uiUpgradeImage) uiUpgradeImage->sprite = d->uiUpgradeImage;
  if (upgradeGameObject) upgradeGameObject->SetActive(bought);
  if (workerLable) workerLable->text = d->name;
  if (bought) {
    // Fresh pips carry the template's colour, so they must exist before UpdateUpgradesCount paints
    // the bought ones.
    GenerateUpgrades();
    UpdateUpgradesCount();
  }
  if (upgradeButton) upgradeButton->gameObject()->SetActive(bought);
  if (hireButton) hireButton->gameObject()->SetActive(!bought);
  if (hireButtonAnimation) hireButtonAnimation->SetAnimate(!bought);
  const float price = UpgradePrice();
  // ShowAddButton may hide the money buttons, so it has to come after the lines that set them
  // active. A worker at its maximum is left out, as there is nothing more to offer for an ad.
  if (bought && d->currentUpgrades < d->maximumUpgrades) ShowAddButton(price);
  if (!bought) ShowAddButton(d->hirePrice);
  ShowUpgradePrice(price);
  if (hirePriceText) hirePriceText->text = "<sprite=0>" + Utils::PriceText(d->hirePrice);
}

void UpgradeRow::GenerateUpgrades() {
  const CharacterData* d = _data.workerData.Get();
  // The old references go before their objects are destroyed, so nothing paints a removed pip.
  _upgradeParts.clear();
  if (!upgradesContent || !d) return;
  for (engine::Transform* child : upgradesContent->children()) world().Destroy(child->gameObject());
  if (!upgradePart) return;
  // One pip for each possible level, spaced 1.2 widths apart: with a pip 20 wide, the offsets are
  // 0, 24 and 48.
  for (int i = 0; i < d->maximumUpgrades; ++i) {
    engine::GameObject* copy = world().Instantiate(upgradePart->gameObject(), upgradesContent.Get());
    auto* pip = copy ? copy->GetComponent<engine::Image>() : nullptr;
    if (!pip) continue;
    copy->SetActive(true);
    // Pips line up to the right of the template's place.
    if (auto* rect = copy->GetComponent<engine::RectTransform>())
      rect->anchoredPosition.x += rect->sizeDelta.x * 1.2f * static_cast<float>(i);
    _upgradeParts.emplace_back(pip);
  }
}

void UpgradeRow::UpdateUpgradesCount() {
  const CharacterData* d = _data.workerData.Get();
  if (!d) return;
  // The second bound covers a row whose pips could not be made, or a saved level above their
  // number.
  for (int i = 0; i < d->currentUpgrades && i < static_cast<int>(_upgradeParts.size()); ++i)
    if (_upgradeParts[static_cast<size_t>(i)]) _upgradeParts[static_cast<size_t>(i)]->color = boughtUpgradeColor;
  // Each level adds 4 to the authored base: a base of 10 at level 3 shows "Upgrades: 22/min."
  if (upgradesLable)
    upgradesLable->text =
        "Upgrades: " + std::to_string(upgradesCount + 4 * d->currentUpgrades) + "/min.";
}

// Swaps the money buttons for the ad button when the price is above the balance. An exact match is
// affordable and changes nothing; a missing wallet counts as unable to pay.
void UpgradeRow::ShowAddButton(float price) {
  MoneyManager* wallet = _moneyManager();
  if (wallet && price <= wallet->Money()) return;
  if (upgradeButton) upgradeButton->gameObject()->SetActive(false);
  if (hireButton) hireButton->gameObject()->SetActive(false);
  if (rewardedButton) rewardedButton->gameObject()->SetActive(true);
}

// Tries the wallet first, whatever fromAd says. The result names the source for analytics: "cash"
// if the wallet paid, "ads" if it did not but an ad was watched. An empty string means no payment,
// and callers must then grant nothing.
std::string UpgradeRow::Pay(float price, bool fromAd, bool hire) const {
  MoneyManager* wallet = _moneyManager();
  if (wallet && wallet->SpentMoney(price, hire ? MoneyManager::Spending::Hire
                                               : MoneyManager::Spending::Upgrade))
    return "cash";
  return fromAd ? "ads" : "";
}

void UpgradeRow::Celebrate(const std::string& item, const std::string& source) const {
  if (AppMetricaManager* analytics = AppMetricaManager::Instance())
    analytics->MoneySpendEvent("buy_menu", item, source);
  VibrationController::Play("BuyNewItem_Vibration");
  AudioManager::Play("ButtonPress_Sound");
}

void UpgradeRow::BuyUpgrade(bool fromAd) {
  CharacterData* d = _data.workerData.Get();
  // Only a hired worker is upgraded, and never past its last level.
  if (!d || !Hired() || d->currentUpgrades >= d->maximumUpgrades) return;
  // Taken before Upgrade() changes the level, so the next price below is one step above the one
  // paid: 200 paid with a step of 50 shows 250.
  const float price = UpgradePrice();
  const std::string source = Pay(price, fromAd, false);
  if (source.empty()) return;
  lastPlacement = ADSManager::UPGRADE_WORKER;
  d->Upgrade();
  UpdateUpgradesCount();
  // Saved after Upgrade(), so the stored level is the new one.
  if (UpgradeSaves* saves = UpgradeSaves::Instance()) saves->ActualizeUpgrades(d, d->currentUpgrades);
  const float next = price + d->nextUpgradeCostOffset;
  ShowUpgradePrice(next);
  if (d->currentUpgrades < d->maximumUpgrades) ShowAddButton(next);
  Celebrate("upgrade_" + d->name + "_" + std::to_string(d->currentUpgrades), source);
}

void UpgradeRow::HireWorker(bool fromAd) {
  CharacterData* d = _data.workerData.Get();
  MagazineObjects* post = _data.workerObject.Get();
  // A post hired already (or not for sale) takes no money.
  if (!d || !post || post->IsBought() || !post->CanBuy()) return;
  const std::string source = Pay(d->hirePrice, fromAd, true);
  if (source.empty()) return;
  lastPlacement = ADSManager::HIRE_WORKER;
  post->OnBuy();
  // RefreshUIData reads the post's bought state, so it has to follow OnBuy to turn the row from
  // hiring to upgrading.
  RefreshUIData();
  if (UpgradesUI* window = UpgradesUI::Instance()) window->HideFinger();
  Celebrate("hire_" + d->name, source);
}

void UpgradeRow::BuySomethingFromAdd() {
  ADSManager* ads = ADSManager::Instance();
  if (!ads) return;
  lastPlacement = Hired() ? ADSManager::UPGRADE_WORKER : ADSManager::HIRE_WORKER;
  // A second press while an ad is pending must not grant twice.
  RemoveAdEvents();
  ads->RewardedAdViwedEvent.Add(this, &UpgradeRow::OnAdWatched);
  ads->RewardedAdFailEvent.Add(this, &UpgradeRow::RemoveAdEvents);
  ads->ShowRewardedAd(lastPlacement);
}

void UpgradeRow::OnAdWatched() {
  // Decided again when the reward arrives, not when the button was pressed: if the worker was
  // hired meanwhile, the ad goes towards an upgrade.
  if (Hired())
    BuyUpgrade(true);
  else
    HireWorker(true);
  RefreshUIData();
  // Other offers use the same ad events, so a subscription left behind would grant this row's
  // purchase for an ad watched elsewhere.
  RemoveAdEvents();
}

void UpgradeRow::RemoveAdEvents() {
  ADSManager* ads = ADSManager::Instance();
  if (!ads) return;
  ads->RewardedAdViwedEvent.Remove(this, &UpgradeRow::OnAdWatched);
  ads->RewardedAdFailEvent.Remove(this, &UpgradeRow::RemoveAdEvents);
}

void UpgradeRow::OnDestroy() {
  // The row may go while an ad is pending; the ad events must not keep a callback into a destroyed
  // row.
  RemoveAdEvents();
}

void UpgradeRow::Serialize(engine::Archive& a) {
  a("uiUpgradeImage", uiUpgradeImage)("upgradeGameObject", upgradeGameObject)(
      "upgradePart", upgradePart)("boughtUpgradeColor", boughtUpgradeColor)(
      "upgradesContent", upgradesContent)("upgradeButton", upgradeButton)(
      "hireButton", hireButton)("rewardedButton", rewardedButton)(
      "upgradePriceText", upgradePriceText)("hirePriceText", hirePriceText)(
      "workerLable", workerLable)("upgradesLable", upgradesLable)(
      "hireButtonAnimation", hireButtonAnimation)("lastPlacement", lastPlacement)(
      "upgradesCount", upgradesCount);
}
