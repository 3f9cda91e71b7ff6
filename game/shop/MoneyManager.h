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

  engine::Ref<engine::Text> moneyLable;

  float Money() {
    Load();
    return _money;
  }
  bool HasEnoughtMoney(float amount) { return amount <= Money(); }
  bool SpentMoney(float amount);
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
};
