/*
 * Turns the game's state into a balance record by comparing each look with the one before. The
 * first Observe that finds the registry, the progress and the wallet takes a baseline through
 * Start; from then on the differences become purchases, sales and finished steps, while the wallet
 * is sampled on a timer. The per-station vectors share the index of the registry's records.
 * Waiting time comes in separately through AddWaiting and is charged to the step in progress.
 */
#include "game/autoplay/BalanceLog.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "game/core/ObjectSettings.h"
#include "game/shop/MagazineManager.h"
#include "game/shop/Magazines.h"
#include "game/shop/MoneyManager.h"
#include "game/shop/Progress.h"
#include "game/staff/WorkerObject.h"
#include "game/stations/ExportMachineObject.h"
#include "game/stations/ObjectVitrine.h"

namespace {

// Matches by pointer, so a station that no shop lists gives an empty name.
std::string ShopOf(const Magazines& registry, const MagazineObjects* station) {
  for (const auto& shop : registry.magazineList) {
    if (!shop) continue;
    for (const auto& s : shop->stations())
      if (s.Get() == station) return shop->magazineName;
  }
  return {};
}

}  // namespace

void BalanceLog::Start(engine::World&) {
  started_ = true;
  money_.reserve(kMaxMoneySamples);
  Magazines* registry = Magazines::Instance();
  Progress* progress = Progress::Instance();
  stepCount_ = progress ? static_cast<int>(progress->Steps.size()) : 0;
  stepIndex_ = progress ? progress->currentProgressIndex : 0;
  const size_t n = registry ? registry->magazineObjects.size() : 0;
  bought_.assign(n, false);
  shelfCounts_.assign(n, 0);
  exported_.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const auto& rec = registry->magazineObjects[i];
    // A station owned before the log starts is marked here, or the first look would record it as a
    // purchase.
    bought_[i] = rec.magazineObject && rec.magazineObject->IsBought();
    if (auto* v = dynamic_cast<ObjectVitrine*>(rec.magazineObject.Get()))
      shelfCounts_[i] = v->currentCount();
    if (auto* e = dynamic_cast<ExportMachineObject*>(rec.magazineObject.Get()))
      exported_[i] = e->itemsExported();
  }
}

void BalanceLog::AddWaiting(double seconds) {
  waiting_ += seconds;
  stepWaiting_ += seconds;
}

void BalanceLog::Observe(engine::World& world) {
  world.MakeCurrent();
  Magazines* registry = Magazines::Instance();
  Progress* progress = Progress::Instance();
  MoneyManager* wallet = MoneyManager::Instance();
  if (!registry || !progress || !wallet) return;
  if (!started_) Start(world);
  const double now = world.time().time;
  lastTime_ = now;

  // The vectors keep the size they got in Start, so the shorter length bounds the loop if the
  // registry has changed since.
  const size_t n = std::min(bought_.size(), registry->magazineObjects.size());
  for (size_t i = 0; i < n; ++i) {
    const auto& rec = registry->magazineObjects[i];
    MagazineObjects* station = rec.magazineObject.Get();
    if (!station) continue;
    const bool bought = station->IsBought();
    if (bought && !bought_[i]) {
      purchases_.push_back({now, station->gameObject()->name(), ShopOf(*registry, station),
                            station->price, dynamic_cast<WorkerObject*>(station) != nullptr});
    }
    bought_[i] = bought;
    if (auto* v = dynamic_cast<ObjectVitrine*>(station)) {
      // Only customers take from a vitrine, so every drop in its count is a sale.
      const int count = v->currentCount();
      // A shelf seen at 5 and then at 3 adds 2 sales; a rise is a refill and just moves the
      // baseline.
      if (count < shelfCounts_[i] && v->objectToView)
        sales_[v->objectToView->name()] += shelfCounts_[i] - count;
      shelfCounts_[i] = count;
    } else if (auto* e = dynamic_cast<ExportMachineObject*>(station)) {
      if (e->itemsExported() > exported_[i] && e->objectToView)
        sales_[e->objectToView->name() + " (exported)"] += e->itemsExported() - exported_[i];
      exported_[i] = e->itemsExported();
    }
  }

  int served = 0;
  for (const auto& shop : registry->magazineList)
    if (shop) served += shop->customersServed;
  if (served > 0 && firstSale_ < 0) firstSale_ = now;
  served_ = served;

  // Several steps may finish between two looks. The first of them takes all the waiting gathered
  // so far and the rest get zero.
  while (stepIndex_ < progress->currentProgressIndex && stepIndex_ < stepCount_) {
    Step step;
    step.index = stepIndex_ + 1;
    step.time = now;
    step.waiting = stepWaiting_;
    stepWaiting_ = 0;
    for (const auto& s : progress->Steps[stepIndex_].objectsList) {
      if (!s) continue;
      step.stations.push_back(s->gameObject()->name());
      if (step.shop.empty()) step.shop = ShopOf(*registry, s.Get());
    }
    steps_.push_back(std::move(step));
    ++stepIndex_;
  }
  // Empty entries and worker posts count as done, so a post not yet hired does not hold this back.
  allBought_ = std::all_of(progress->Steps.begin(), progress->Steps.end(), [](const auto& step) {
    return std::all_of(step.objectsList.begin(), step.objectsList.end(),
                       [](const auto& s) { return !s || s->IsWorker || s->IsBought(); });
  });

  if (now >= nextSample_) {
    if (money_.size() >= kMaxMoneySamples) {
      // Keeps the even samples: of 4096, those at 0, 2, up to 4094 move to the front and 2048
      // remain. Copying forward in place works because the source index is ahead of the target.
      for (size_t i = 1; 2 * i < money_.size(); ++i) money_[i] = money_[2 * i];
      money_.resize((money_.size() + 1) / 2);
      moneyEvery_ *= 2;
    }
    money_.push_back({now, wallet->Money()});
    nextSample_ = now + moneyEvery_;
  }
}
