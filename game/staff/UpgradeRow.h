#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/staff/UpgradesUI.h"

class MoneyManager;
class ScaleAnimation;

// One worker's row of the upgrades window: a hire button with its price for a worker not
// yet hired; upgrade pips, the next upgrade's price and an upgrade button for a hired one.
// Either purchase is paid with money, or with a rewarded ad when the wallet is short.
class UpgradeRow : public engine::Component {
 public:
  engine::Ref<engine::Image> uiUpgradeImage;
  engine::Ref<engine::GameObject> upgradeGameObject;
  engine::Ref<engine::Image> upgradePart;
  engine::Color boughtUpgradeColor = engine::Color::White();
  engine::Ref<engine::Transform> upgradesContent;
  engine::Ref<engine::Button> upgradeButton;
  engine::Ref<engine::Button> hireButton;
  engine::Ref<engine::Button> rewardedButton;
  engine::Ref<engine::Text> upgradePriceText;
  engine::Ref<engine::Text> hirePriceText;
  engine::Ref<engine::Text> workerLable;
  engine::Ref<engine::Text> upgradesLable;
  engine::Ref<ScaleAnimation> hireButtonAnimation;
  std::string lastPlacement = "upgrade_worker";
  int upgradesCount = 5;

  void Initialize(const UpgradesUI::UpgradesData& data);
  void RefreshUIData();
  void SetupListeners();
  void GenerateUpgrades();
  void UpdateUpgradesCount();
  void ShowAddButton(float price);
  void BuyUpgrade(bool fromAd);
  void HireWorker(bool fromAd);
  void BuySomethingFromAdd();
  void OnAdWatched();
  void RemoveAdEvents();

  const UpgradesUI::UpgradesData& data() const { return _data; }
  const std::vector<engine::Ref<engine::Image>>& upgradeParts() const { return _upgradeParts; }

  void OnDestroy() override;
  void Serialize(engine::Archive& a) override;

 private:
  static MoneyManager* _moneyManager();
  bool Hired() const;
  float UpgradePrice() const;
  void ShowUpgradePrice(float price);
  // Money first; without enough, free only when an ad paid. Empty: nothing is bought.
  std::string Pay(float price, bool fromAd, bool hire) const;
  void Celebrate(const std::string& item, const std::string& source) const;

  UpgradesUI::UpgradesData _data;
  std::vector<engine::Ref<engine::Image>> _upgradeParts;
};
