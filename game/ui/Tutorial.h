#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/serialize/Archive.h"
#include "game/core/Singleton.h"

// The guiding arrow of the first loop: an authored list of steps, each with a target, an
// arrow switch and the game event that completes it. Game code reports events through
// MoveNext; only the current step's event advances. The step reached is saved at once, so
// a restarted game resumes there, and a finished tutorial never shows again.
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

  struct Data {
    engine::Ref<engine::Transform> position;
    TutorialPath path = TutorialPath::CollectMoney;
    bool showArrow = true;
    void Serialize(engine::Archive& a);
  };

  engine::Ref<engine::Transform> arrow;
  float arrowShowDistance = 0.5f;
  std::vector<Data> tutorialData;
  int32_t currentTutorialIndex = 0;
  bool tutorialCompleted = false;
  bool cassierIsBought = false;
  engine::Ref<engine::Transform> currentTraget;
  engine::Ref<engine::Transform> player;

  bool TutorialCompleted() const { return tutorialCompleted; }

  void MoveNext(TutorialPath path);
  // For authored events: the path by its number; numbers of no path are ignored.
  void MoveNext(int path);
  // MoveNext on the scene's tutorial, if it has one.
  static void Report(TutorialPath path) {
    if (Tutorial* tutorial = Instance()) tutorial->MoveNext(path);
  }
  void EnableTutorialPart();
  void DisableLastStep();
  void FinishTutorial();

  void Awake() override;
  void Update() override;
  void Serialize(engine::Archive& a) override;

 private:
  bool Running() const;
  static bool StationAlreadyBought(const Data& step);
  void SetArrowActive(bool active);
  void FindPlayer();
};

MEADOW_ENUM_NAMES(Tutorial::TutorialPath, "CollectMoney", "BuyPomp", "BuyTap", "BuyCassa",
                  "BuyVitrine", "GoToPump", "GoToFlower", "GoToVitrine", "GoToCassa", "StopArrow",
                  "GoToHoneyZone", "GoToExportMachine");
