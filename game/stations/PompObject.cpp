/*
 * Fills a radial bar while someone is at the pump or it is automated, and spends each full bar on
 * an attempt to water a tap. Enter and exit handlers only set flags; Update does the filling.
 * _wateringTaps holds the bought taps in reverse authored order and is rebuilt after set-up and on
 * entry, so later code works on that snapshot. The player and the worker share _enterTrigger, so
 * the bar is reset only when the last of them leaves.
 */
#include "game/stations/PompObject.h"

#include <algorithm>
#include <string>

#include "engine/serialize/Archive.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/feedback/AudioManager.h"
#include "game/feedback/VibrationController.h"
#include "game/staff/WorkerBehaviour.h"
#include "game/stations/ObjectGenerator.h"
#include "game/stations/WateringTapObject.h"
#include "game/ui/Tutorial.h"

MEADOW_COMPONENT(PompObject);

namespace {
// Built once: the keys are played every frame while the bar fills.
const std::string kPompSound = "Pomp_Sound";
const std::string kWateringVibration = "Watering_Vibration";
}  // namespace

void PompObject::Initialize(bool bought, bool canBuy, int moneyAdded, int currentObjectsCount) {
  MagazineObjects::Initialize(bought, canBuy, moneyAdded, currentObjectsCount);
  SetFill(0);
  ComputeFillAmount();
  SubscribeWorkers(this);
  // The taps are looked at once they have been set up from their own records.
  _tapsSetUp.Kill();
  _tapsSetUp = engine::Tweens::DelayedCall(this, 0.1f, [this] { InitializeWateringTaps(); })
                   .SetRealtime();
}

void PompObject::OnDisableEvent() {
  UnsubscribeWorkers(this);
}

// With a frame time of 0.125 s and a fillDuration of 2, each update adds 0.0625 and the bar is
// full after 16 updates. A duration of zero or less fills it in one update.
void PompObject::ComputeFillAmount() {
  // Fixed between set-ups: at a steady frame rate the bar fills in fillDuration.
  _fillAmount = fillDuration > 0 ? engine::Time::deltaTime() / fillDuration : 1.0f;
}

void PompObject::SetFill(float amount) {
  engine::Image* bar = radialProgressBar.Get();
  if (!bar) return;
  // A fill by definition (scene files cannot name an image's kind: "type" names the
  // component), so a bar at 0 draws nothing over its backing.
  bar->type = engine::Image::Type::Filled;
  bar->fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void PompObject::InitializeWateringTaps() {
  ComputeFillAmount();
  _wateringTaps.clear();
  for (const auto& tap : wateringTaps) {
    if (!tap) continue;
    if (tap->IsBought()) _wateringTaps.push_back(tap);
    // Unbought taps get the worker too, although they stay out of _wateringTaps.
    tap->SetGlobalWorker(globalWorker.Get());
  }
  // The last authored bought tap comes first.
  std::reverse(_wateringTaps.begin(), _wateringTaps.end());
}

void PompObject::OnPlayerEnter(PlayerController*) {
  InitializeWateringTaps();
  _enterTrigger = true;
  // Doubles as the mark that the player is present: OnWorkerExit reads it before stopping the bar.
  _playVibration = true;
}

void PompObject::OnPlayerExit(PlayerController*) {
  _playVibration = false;
  if (!_workerOnPosition) StopFilling();
}

void PompObject::OnWorkerEnter(WorkerBehaviour* worker) {
  if (!worker || worker != globalWorker.Get()) return;
  // Skipped when the player is already here, since that entry has rebuilt the list.
  if (!_enterTrigger) InitializeWateringTaps();
  _workerBehaviour = worker;
  _enterTrigger = true;
  _workerOnPosition = true;
}

void PompObject::OnWorkerExit(WorkerBehaviour* worker) {
  if (!worker || worker != globalWorker.Get()) return;
  _workerOnPosition = false;
  if (!_playVibration) StopFilling();
}

void PompObject::StopFilling() {
  _enterTrigger = false;
  SetFill(0);
  _currentWatteringTapIndex = 0;
}

void PompObject::Update() {
  if (_enterTrigger || Automate) FillProgressBar();
}

// Progress is kept in the bar image itself. Without radialProgressBar, fill() stays 0 and no tap
// is watered.
void PompObject::FillProgressBar() {
  SetFill(fill() + _fillAmount);
  if (_playVibration) VibrationController::Play(kWateringVibration);
  if (fill() >= 1) {
    EnableWateringTap();
    SetFill(0);
  }
}

void PompObject::EnableWateringTap() {
  if (_wateringTaps.empty()) return;
  Tutorial::Report(Tutorial::TutorialPath::GoToPump);
  // With enough grown items the worker is released and this bar waters nothing. Otherwise the
  // total is below two per tap, so at least one tap holds at most one item and the search below
  // finds it.
  if (_workerOnPosition && VerifyIfNeedWatering()) {
    if (_workerBehaviour) _workerBehaviour->OnWaterringComplete();
    return;
  }
  CaclculateLastWateringTap();
  if (_currentWatteringTapIndex < 0 ||
      _currentWatteringTapIndex >= static_cast<int>(_wateringTaps.size()))
    return;
  WateringTapObject* tap = _wateringTaps[static_cast<size_t>(_currentWatteringTapIndex)].Get();
  // The count is tested again because the search keeps the old index when no tap qualifies.
  // IsEmpty keeps a tap from being watered again before its last watering has finished; the full
  // bar is spent either way.
  if (tap && tap->IsEmpty && tap->GetFlowersCount() <= 1) tap->WateringFlowers(this);
}

void PompObject::CaclculateLastWateringTap() {
  // The highest qualifying index: the first such tap in authored order.
  for (size_t i = 0; i < _wateringTaps.size(); ++i)
    if (_wateringTaps[i] && _wateringTaps[i]->GetFlowersCount() <= 1)
      _currentWatteringTapIndex = static_cast<int>(i);
}

// Returns true when watering is not needed: the taps average at least two grown items each. Two
// taps holding 3 and 1 give 4 >= 4, so true; 2 and 1 give false.
bool PompObject::VerifyIfNeedWatering() const {
  int grown = 0, bought = 0;
  for (const auto& tap : _wateringTaps)
    if (tap) {
      grown += tap->GetFlowersCount();
      ++bought;
    }
  return grown >= 2 * bought;
}

engine::Transform* PompObject::FindGrowdFlower() const {
  for (const auto& tap : _wateringTaps)
    if (tap)
      if (ObjectGenerator* bed = tap->GetGrowdFlower()) return bed->workerTarget.Get();
  return nullptr;
}

// Searches the authored taps, so beds of taps not yet bought count as well.
bool PompObject::Waters(const ObjectGenerator* bed) const {
  for (const auto& tap : wateringTaps)
    if (tap)
      for (const auto& flower : tap->flowers)
        if (flower.Get() == bed) return true;
  return false;
}

void PompObject::PlaySound() {
  if (_playVibration) AudioManager::Play(kPompSound);
}

// Only stores the worker; the taps receive it at the next InitializeWateringTaps.
void PompObject::SetGlobalWorker(WorkerBehaviour* worker) {
  globalWorker = worker;
}

void PompObject::AutomatePomp() {
  Automate = true;
  for (engine::Renderer* mesh : {pompUp.Get(), pompDown.Get()})
    if (mesh) mesh->SetColor(engine::Renderer::kRimColor, activationMaterialColor);
}

// Automate and globalWorker are not archived here, so they have to be set again through
// AutomatePomp and SetGlobalWorker.
void PompObject::Serialize(engine::Archive& a) {
  MagazineObjects::Serialize(a);
  a("radialProgressBar", radialProgressBar)("fillDuration", fillDuration)(
      "wateringTaps", wateringTaps)("activationMaterialColor", activationMaterialColor)(
      "pompUp", pompUp)("pompDown", pompDown);
}
