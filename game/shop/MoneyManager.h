#pragma once

#include "engine/ui/Text.h"
#include "game/core/Singleton.h"

// The player's wallet: holds the money (a float), shows it rounded up, stores it at every
// change.
class MoneyManager : public Project::Internal::Singleton<MoneyManager> {
 public:
  static constexpr const char* MoneySavekey = "MONEY_SAVEKEY";
  // Everything ever added to the wallet, stored with it, so that a save can be checked:
  // the wallet plus all that was paid out of it must come to this.
  static constexpr const char* CollectedMoneySavekey = "COLLECTED_MONEY_SAVEKEY";
  // The most a loaded wallet holds: the last whole amount a float keeps exactly, so that
  // spending one unit always lowers it.
  static constexpr float kMaxMoney = 16777216.0f;

  // What a payment bought, for the run's account of the money.
  enum class Spending { Station, Hire, Upgrade, Automation, Count };

  engine::Ref<engine::Text> moneyLable;

  float Money() {
    Load();
    return _money;
  }
  bool HasEnoughtMoney(float amount) { return amount <= Money(); }
  bool SpentMoney(float amount, Spending what = Spending::Station);
  // Adds at once; only the label counts up over 0.5 s. A negative amount is refused.
  void AddMoney(float amount);
  // A money pickup reached the player: added like any money, and counted for the report.
  void AddPickupMoney(float amount) {
    _earnedFromPickups += amount;
    AddMoney(amount);
  }
  double earnedFromPickups() const { return _earnedFromPickups; }
  float collectedMoney() {
    Load();
    return _collected;
  }
  // This run: the wallet as loaded, everything added to it, and what was paid per kind.
  // The wallet now is always loaded + added - the payments.
  double loadedMoney() {
    Load();
    return _loadedMoney;
  }
  double addedThisRun() const { return _added; }
  double spentThisRun(Spending what) const { return _spent[static_cast<int>(what)]; }
  void Get1000() { AddMoney(1000); }
  // The label text for an amount: the money icon and the amount rounded up.
  static std::string Format(float amount);

  void Start() override;
  void Serialize(engine::Archive& a) override;

 private:
  void SetLabel(float shown);
  void Save();
  void SaveCollected();
  // Loads on first use: a caller before Start must not overwrite the stored money.
  void Load();

  float _money = 0;
  float _collected = 0;
  bool _loaded = false;
  double _earnedFromPickups = 0;  // this run
  double _loadedMoney = 0;
  double _added = 0;
  double _spent[static_cast<int>(Spending::Count)] = {};
};
