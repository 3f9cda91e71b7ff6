#pragma once

#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tween.h"
#include "game/core/Singleton.h"

class MagazineObjects;

// The order in which stations go up for sale: when every station of the current step is
// bought, the next step's stations are put up for sale. The current step is worked out
// from the stations' saved states at every start. On a slow timer it also points the
// upgrades window's finger at a hire or pump automation the player can afford.
class Progress : public Project::Internal::Singleton<Progress> {
 public:
  struct ProgressStep {
    std::vector<engine::Ref<MagazineObjects>> objectsList;
    void Serialize(engine::Archive& a);
  };

  float checkDelay = 10;
  float longDelay = 50;
  // May reach the number of steps once the last step is complete.
  int currentProgressIndex = 0;
  std::vector<ProgressStep> Steps;

  // Called by the registry once its stations are set up.
  void Initialize();
  // Called by a station after every completed purchase; advances one step at most.
  void CheckProgress();
  // Puts the current step's stations up for sale.
  void EnableOtherMagazines();
  // The upgrades window was shown: the hint checks start again after the long delay.
  void SetLongDelay();
  void CheckAnimationFingerState();

  void Start() override;
  void Serialize(engine::Archive& a) override;

 private:
  // The current step, its index clamped into the steps; nullptr when there are none.
  const ProgressStep* CurrentStep() const;
  void ScheduleChecks();
  void StartRoutineForCheckAnimation();
  engine::Routine FingerCheck();
  bool HintDue(MagazineObjects* station) const;

  engine::RoutineHandle fingerAnimRoutine;
  // Set once the check routine was started, until SetLongDelay clears it (a routine
  // that ended by itself still counts as set).
  bool _routineSet = false;
  engine::Tween _scheduled;
};
