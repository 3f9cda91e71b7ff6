#include "game/ui/Tutorial.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <string>

#include "engine/base/Log.h"
#include "engine/save/SaveFrameSystem.h"
#include "engine/save/SaveStore.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/serialize/AuthoredEvent.h"
#include "engine/time/Time.h"
#include "game/player/PlayerController.h"
#include "game/stations/MagazineObjects.h"

MEADOW_COMPONENT(Tutorial);
// Authored events pass the path by its number (MoveNext is overloaded, so named by hand).
[[maybe_unused]] static const bool meadow_method_Tutorial_MoveNext_ =
    engine::MethodRegistry::Register<Tutorial, int>(
        "MoveNext", static_cast<void (Tutorial::*)(int)>(&Tutorial::MoveNext));

void Tutorial::Awake() {
  // The step reached is written in the frame's batch, so it lands in the same commit as
  // the purchase or payment that completed it, never before.
  world().System<engine::SaveFrameSystem>();
  engine::SaveStore& store = engine::SaveStore::Main();
  currentTutorialIndex = store.GetInt(currentTutorialSavekey, 0);
  tutorialCompleted = store.GetBool(tutorialCompletition, false);
  if (tutorialCompleted) return;
  const int steps = static_cast<int>(tutorialData.size());
  if (currentTutorialIndex < 0 || (steps > 0 && currentTutorialIndex >= steps)) {
    // A tampered save, or a content update that shortened the list: a player already past
    // every step is done, a negative index starts over.
    engine::Log::Warning(engine::Str(
        "save: key \"", currentTutorialSavekey, "\" holds step ", currentTutorialIndex, " of ",
        steps,
        (currentTutorialIndex < 0 ? "; the tutorial starts over" : "; the tutorial is finished")));
    if (currentTutorialIndex < 0) {
      currentTutorialIndex = 0;
    } else {
      FinishTutorial();
      return;
    }
  }
  FindPlayer();
  EnableTutorialPart();
}

void Tutorial::FindPlayer() {
  if (auto* p = world().FindObjectOfType<PlayerController>()) player = p->transform();
}

bool Tutorial::Running() const {
  return !tutorialCompleted && currentTutorialIndex >= 0 &&
         currentTutorialIndex < static_cast<int>(tutorialData.size());
}

void Tutorial::EnableTutorialPart() {
  if (!Running()) return;
  currentTraget = tutorialData[currentTutorialIndex].position;
}

void Tutorial::DisableLastStep() {
  cassierIsBought = true;
}

void Tutorial::SetArrowActive(bool active) {
  if (arrow && arrow->gameObject()->activeSelf() != active) arrow->gameObject()->SetActive(active);
}

void Tutorial::MoveNext(TutorialPath path) {
  if (!Running()) return;
  const Data& step = tutorialData[currentTutorialIndex];
  if (step.path != path) return;
  SetArrowActive(step.showArrow);
  int next = currentTutorialIndex + 1;
  if (step.path == TutorialPath::GoToVitrine && cassierIsBought) ++next;
  if (next >= static_cast<int>(tutorialData.size())) {
    FinishTutorial();
    return;
  }
  currentTutorialIndex = next;
  engine::SaveStore::Main().SetInt(currentTutorialSavekey, currentTutorialIndex);
  EnableTutorialPart();
}

void Tutorial::MoveNext(int path) {
  if (path < 0 || path > static_cast<int>(TutorialPath::GoToExportMachine)) {
    engine::Log::Warning(engine::Str("tutorial: no step event has the number ", path));
    return;
  }
  MoveNext(static_cast<TutorialPath>(path));
}

void Tutorial::FinishTutorial() {
  tutorialCompleted = true;
  SetArrowActive(false);
  engine::SaveStore::Main().SetBool(tutorialCompletition, true);
}

// A purchase step whose station was bought before the step came (the player went ahead,
// or the save holds the station but not the step) would never hear its event again.
bool Tutorial::StationAlreadyBought(const Data& step) {
  switch (step.path) {
    case TutorialPath::BuyPomp:
    case TutorialPath::BuyTap:
    case TutorialPath::BuyCassa:
    case TutorialPath::BuyVitrine:
      break;
    default:
      return false;
  }
  if (!step.position) return false;
  const MagazineObjects* station =
      step.position->gameObject()->GetComponentInParent<MagazineObjects>();
  return station && station->IsBought();
}

void Tutorial::Update() {
  if (!Running()) return;
  const Data& step = tutorialData[currentTutorialIndex];
  if (StationAlreadyBought(step)) {
    MoveNext(step.path);
    return;
  }
  if (!step.showArrow) {
    SetArrowActive(false);
    return;
  }
  // The player may come after us; a scene without one is not searched every frame.
  if (!player && engine::Time::frameCount() % 30 == 0) FindPlayer();
  if (!player) return;
  const glm::vec3 from = player->position();
  // A step without a target (not in this scene) has nowhere to point and nothing to reach.
  const bool hasTarget = static_cast<bool>(currentTraget);
  const glm::vec3 to = hasTarget ? currentTraget->position() : from;
  const bool near = hasTarget && glm::distance(from, to) <= arrowShowDistance;
  if (arrow) {
    arrow->SetPosition(from);
    // Turned within the frame about the vertical axis only: where a one-frame turn would
    // end, without a tween to allocate every frame.
    const glm::vec3 d = to - from;
    if (d.x != 0 || d.z != 0) arrow->SetEulerAngles({0, glm::degrees(std::atan2(d.x, d.z)), 0});
  }
  SetArrowActive(hasTarget && !near);
  if (step.path == TutorialPath::GoToHoneyZone && near) MoveNext(TutorialPath::GoToHoneyZone);
}

void Tutorial::Data::Serialize(engine::Archive& a) {
  a("position", position)("path", path)("showArrow", showArrow);
}

void Tutorial::Serialize(engine::Archive& a) {
  a("arrow", arrow)("arrowShowDistance", arrowShowDistance)("tutorialData", tutorialData);
}
