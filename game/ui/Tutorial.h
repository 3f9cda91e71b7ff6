#pragma once

#include <cstdint>

#include "game/core/Singleton.h"

// The guiding arrow of the first loop. Game code reports events through MoveNext; this
// release carries the event vocabulary only, so a scene without a Tutorial ignores them.
class Tutorial : public Project::Internal::Singleton<Tutorial> {
 public:
  // The step reached, and whether the tutorial is over; written by the tutorial itself.
  static constexpr const char* currentTutorialSavekey = "CURRENT_TUTORIAL_SAVEKEY";
  static constexpr const char* tutorialCompletition = "TUTORIALCOMPLETITION_SAVEKEY";

  enum class TutorialPath : int32_t {
    CollectMoney = 0,
    BuyPomp = 1,
    BuyTap = 2,
    BuyCassa = 3,
    BuyVitrine = 4,
    GoToPump = 5,
    GoToFlower = 6,
    GoToVitrine = 7,
    GoToCassa = 8,
    StopArrow = 9,
    GoToHoneyZone = 10,
    GoToExportMachine = 11,
  };

  // The first loop is behind the player; read by the customer generator's first order.
  bool tutorialCompleted = false;
  // A cashier is hired; set by its post when hired or found hired at start.
  bool cassierIsBought = false;

  void MoveNext(TutorialPath path) { _lastReported = path; }
  // MoveNext on the scene's tutorial, if it has one.
  static void Report(TutorialPath path) {
    if (Tutorial* tutorial = Instance()) tutorial->MoveNext(path);
  }
  void MoveNext(int path) { MoveNext(static_cast<TutorialPath>(path)); }
  TutorialPath lastReported() const { return _lastReported; }

 private:
  TutorialPath _lastReported = TutorialPath::CollectMoney;
};
