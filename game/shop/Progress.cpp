#include "game/shop/Progress.h"

#include <algorithm>
#include <string>

#include "engine/base/Log.h"
#include "engine/serialize/Archive.h"
#include "engine/tween/Tweens.h"
#include "game/player/CharacterData.h"
#include "game/shop/Magazines.h"
#include "game/shop/MoneyManager.h"
#include "game/staff/PompUpgrade.h"
#include "game/staff/UpgradesUI.h"
#include "game/stations/MagazineObjects.h"
#include "game/stations/PompObject.h"

MEADOW_COMPONENT(Progress);

void Progress::ProgressStep::Serialize(engine::Archive& a) {
  a("objectsList", objectsList);
}

const Progress::ProgressStep* Progress::CurrentStep() const {
  if (Steps.empty()) return nullptr;
  const int last = static_cast<int>(Steps.size()) - 1;
  return &Steps[static_cast<size_t>(std::clamp(currentProgressIndex, 0, last))];
}

void Progress::Initialize() {
  currentProgressIndex = 0;
  if (Steps.empty()) return;
  const int last = static_cast<int>(Steps.size()) - 1;
  for (const ProgressStep& step : Steps) {
    // A step entry whose station is missing from the scene cannot hold the game back.
    const bool complete = std::all_of(step.objectsList.begin(), step.objectsList.end(),
                                      [](const auto& s) { return !s || s->IsBought(); });
    if (!complete) break;
    currentProgressIndex = std::clamp(currentProgressIndex + 1, 0, last);
    engine::Log::Info("COMPLETED! - " + std::to_string(currentProgressIndex));
  }
  // A later step's stations are for sale from their saved records. A save written before
  // this step existed (stations added by an update) has them neither bought nor for sale,
  // and no purchase would ever open them: the step is opened now, as its predecessor's last
  // purchase would have done.
  const auto& current = CurrentStep()->objectsList;
  const bool neverOpened = std::any_of(current.begin(), current.end(), [](const auto& s) {
    return s && !s->IsBought() && !s->CanBuy();
  });
  if (currentProgressIndex == 0 || neverOpened) EnableOtherMagazines();
}

void Progress::CheckProgress() {
  if (currentProgressIndex < 0 || currentProgressIndex >= static_cast<int>(Steps.size())) return;
  const ProgressStep& step = Steps[static_cast<size_t>(currentProgressIndex)];
  for (const auto& s : step.objectsList)
    if (s && !s->IsWorker && !s->IsBought()) return;
  ++currentProgressIndex;
  EnableOtherMagazines();
}

void Progress::EnableOtherMagazines() {
  const ProgressStep* step = CurrentStep();
  Magazines* registry = Magazines::Instance();
  if (!step || !registry) return;
  // Over a copy: putting a station up for sale may report back into the steps.
  const auto stations = step->objectsList;
  for (const auto& s : stations)
    if (s) registry->EnableMagazineBuy(s.Get());
}

void Progress::Start() {
  ScheduleChecks();
}

void Progress::ScheduleChecks() {
  _scheduled.Kill();
  _scheduled = engine::Tweens::DelayedCall(this, longDelay, [this] { StartRoutineForCheckAnimation(); });
}

void Progress::StartRoutineForCheckAnimation() {
  fingerAnimRoutine.Stop();
  fingerAnimRoutine = engine::StartRoutine(this, FingerCheck());
  _routineSet = true;
}

void Progress::SetLongDelay() {
  if (!_routineSet) return;
  fingerAnimRoutine.Stop();
  fingerAnimRoutine = {};
  _routineSet = false;
  ScheduleChecks();
}

engine::Routine Progress::FingerCheck() {
  while (true) {
    // Without an upgrades window in the scene there is nothing to point at.
    UpgradesUI* window = UpgradesUI::Instance();
    if (!window || window->FingerAnimated()) co_return;
    co_await engine::WaitForSeconds{checkDelay};
    CheckAnimationFingerState();
  }
}

bool Progress::HintDue(MagazineObjects* station) const {
  MoneyManager* wallet = MoneyManager::Instance();
  UpgradesUI* window = UpgradesUI::Instance();
  if (!wallet || !window) return false;
  // A post for hire calls for the hint by its hire price; any other station (a hired post
  // too) by the pump offers.
  if (station->IsWorker && station->CanBuy() && !station->IsBought()) {
    const CharacterData* data = window->WorkerDataOf(station);
    return data && wallet->Money() >= data->GetActualPrice(false);
  }
  for (const auto& offer : window->pompUpgrades) {
    if (!offer || !offer->pomp) continue;
    const PompObject* pomp = offer->pomp.Get();
    if (pomp->CanBuy() && !pomp->IsBought() && wallet->Money() >= offer->price) return true;
  }
  return false;
}

void Progress::CheckAnimationFingerState() {
  const ProgressStep* step = CurrentStep();
  UpgradesUI* window = UpgradesUI::Instance();
  if (!step || !window) return;
  for (const auto& s : step->objectsList)
    if (s && HintDue(s.Get()) && !window->IsOpen()) window->AnimateFinger(true);
}

void Progress::Serialize(engine::Archive& a) {
  a("checkDelay", checkDelay)("longDelay", longDelay)("Steps", Steps);
}
