#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/scene/World.h"

// The balance record of an autoplayed game, taken from the game's own state (not from
// what the player sees): when each progress step and station was done, the wallet over
// time, the time spent waiting for money, customers served and goods sold.
class BalanceLog {
 public:
  static constexpr double kMoneyEvery = 5;  // seconds between samples of the wallet, at first
  // The money curve keeps at most this many samples: when full, every other one goes and
  // samples come half as often, so a run of days holds its whole curve in the same memory.
  static constexpr size_t kMaxMoneySamples = 4096;

  struct Step {
    int index = 0;  // 1-based: the step that was completed
    double time = 0;
    double waiting = 0;  // seconds waited for money with nothing to do during it
    std::string shop;
    std::vector<std::string> stations;
  };
  struct Purchase {
    double time = 0;
    std::string station, shop;
    int price = 0;
    bool worker = false;
  };
  struct Sample {
    double time = 0;
    float money = 0;
  };

  // Reads the game's state; called a few times a second.
  void Observe(engine::World& world);
  // The player stood idle for `seconds` while something was for sale it could not pay.
  void AddWaiting(double seconds);

  // Every step of every shop is done. A game continued from a save starts at the step the
  // progress works out, which a post not yet hired holds back: there the stations tell.
  bool complete() const { return stepCount_ > 0 && (stepIndex_ >= stepCount_ || allBought_); }
  int stepCount() const { return stepCount_; }
  const std::vector<Step>& steps() const { return steps_; }
  const std::vector<Purchase>& purchases() const { return purchases_; }
  const std::vector<Sample>& money() const { return money_; }
  const std::map<std::string, long long>& sales() const { return sales_; }
  double waiting() const { return waiting_; }
  double firstSale() const { return firstSale_; }
  int served() const { return served_; }
  double lastTime() const { return lastTime_; }

 private:
  void Start(engine::World& world);

  bool started_ = false;
  int stepCount_ = 0;
  int stepIndex_ = 0;
  bool allBought_ = false;  // every station of every step but the worker posts
  double waiting_ = 0, stepWaiting_ = 0;
  double firstSale_ = -1;
  double lastTime_ = 0, nextSample_ = 0, moneyEvery_ = kMoneyEvery;
  int served_ = 0;
  std::vector<Step> steps_;
  std::vector<Purchase> purchases_;
  std::vector<Sample> money_;
  std::vector<bool> bought_;                // by registry record
  std::vector<int> shelfCounts_;            // by registry record: a vitrine's count last seen
  std::vector<long long> exported_;         // by registry record
  std::map<std::string, long long> sales_;  // goods taken by customers, and exported
};
