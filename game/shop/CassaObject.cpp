/*
 * Runs a desk that either sells or wraps, depending on the wrapper flag. Customers join a queue,
 * and Update starts one service routine while the player or a worker attends. Selling drops an
 * order's value as single pickups onto a pile, which CollectMoney later sends flying to the
 * player; wrapping fills a bouquet and sends the customer on to pay. Routines hold customers
 * through Ref and test them again after waits, since a customer can vanish meanwhile. The pile's
 * count goes to the save store whenever it changes and is restored once.
 */
#include "game/shop/CassaObject.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/base/Log.h"
#include "engine/save/SaveStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/feedback/AudioManager.h"
#include "game/feedback/VibrationController.h"
#include "game/player/CharacterData.h"
#include "game/player/PlayerController.h"
#include "game/shop/Bouquet.h"
#include "game/shop/DeskCustomer.h"
#include "game/shop/GoodsLedger.h"
#include "game/shop/Magazines.h"
#include "game/shop/Money.h"
#include "game/shop/MoneyGrid.h"
#include "game/shop/MoneyCollector.h"
#include "game/staff/ManagersSpawner.h"
#include "game/staff/WorkerBehaviour.h"
#include "game/ui/Tutorial.h"

MEADOW_COMPONENT(CassaObject);

namespace {
constexpr float kPlayerServiceTime = 3;
constexpr float kDropInterval = 0.1f;
constexpr float kDropFlight = 0.2f;
constexpr float kAfterPayment = 0.1f;
constexpr float kBouquetGrow = 0.3f;
constexpr float kBouquetShown = 0.35f;
constexpr float kAfterWrapping = 0.2f;
constexpr float kBoxClosing = 0.5f;
}  // namespace

void CassaObject::Initialize(bool bought, bool canBuy, int moneyAdded, int currentObjectsCount) {
  MagazineObjects::Initialize(bought, canBuy, moneyAdded, currentObjectsCount);
  IsCassa = bought;
  IsWrapper = wrapper;
  if (auto* registry = Magazines::Instance()) registry->FindMainObjects();
  if (moneyCollector) moneyCollector->Init(this, nullptr);
  SubscribeWorkers(this);
  if (!wrapper && bought && !_pileRestored) {
    // Restored once: a repeated Initialize (a maintenance reset) must not double the pile.
    _pileRestored = true;
    const int stored = engine::SaveStore::Main().GetInt(moneySavekey, 0);
    // Keeps a damaged or negative stored count from spawning a huge pile or none in a confusing
    // way; the log line below records the correction.
    _moneyCount = std::clamp(stored, 0, kMaxRestoredPile);
    if (stored != _moneyCount)
      engine::Log::Warning("The money pile stored under \"" + moneySavekey + "\" (" +
                           std::to_string(stored) + ") is out of range; restored " +
                           std::to_string(_moneyCount));
    // No customer is passed, so each pickup is put straight into its slot without a flight.
    for (int i = 0; i < _moneyCount; ++i) SpawnMoney(nullptr);
    _savedCount = _moneyCount;
  }
}

void CassaObject::OnDisableEvent() {
  UnsubscribeWorkers(this);
  // Deactivation ends the desk's routines; their flags must not keep it from serving later.
  coroutineStarted = false;
  collectingStarted = false;
}

engine::Transform* CassaObject::GetCustomerTarget() {
  return customerTarget.Get();
}

void CassaObject::OnPlayerEnter(PlayerController* controller) {
  _exitTrigger = false;
  // Customers left waiting when the desk was last left are served now, not only once
  // somebody new joins them.
  if (!_customersQueue.empty()) needcheck = true;
  // Only when no worker is at the desk; otherwise the worker's own service time stays in force.
  if (!_casierOntherPosition) customerServiceTime = kPlayerServiceTime;
  if (controller) playerTransform = controller->transform();
  // A pile left from earlier is collected on arrival, independently of any service that starts.
  if (pileCount() > 0) CollectMoneyFromCassa();
}

void CassaObject::OnPlayerExit(PlayerController*) {
  _exitTrigger = true;
}

void CassaObject::AddCustomerToQueue(DeskCustomer* customer) {
  if (!customer) return;
  _customersQueue.emplace_back(customer);
  needcheck = true;
}

void CassaObject::OnWorkerEnter(WorkerBehaviour* worker) {
  ++_workersInZone;
  _casierOntherPosition = true;
  if (!_customersQueue.empty()) needcheck = true;  // as for the player's arrival
  CharacterData* data = worker ? worker->Data() : nullptr;
  if (!data || data->maximumUpgrades <= 0) return;
  const float t = customerServiceTime;
  const float u = static_cast<float>(data->currentUpgrades);
  const float m = static_cast<float>(data->maximumUpgrades);
  // The upgrade share takes off up to half the time: from 3 s, 2 of 4 upgrades give 3 - 3 * 2 / 8
  // = 2.25 s and all 4 give 1.5 s. The clamp keeps the result above zero, because the routines
  // divide by it.
  customerServiceTime = std::clamp(t - t * u / (2 * m), 0.1f, 100.0f);
}

void CassaObject::OnWorkerExit(WorkerBehaviour*) {
  // A count, not a flag, so the desk stays attended when one of two workers leaves.
  _workersInZone = std::max(0, _workersInZone - 1);
  _casierOntherPosition = _workersInZone > 0;
}

void CassaObject::Update() {
  const bool attended = !_exitTrigger || _casierOntherPosition;
  // coroutineStarted keeps a second routine from serving the same queue, and needcheck keeps an
  // attended desk from restarting without a new arrival.
  if (!attended || _customersQueue.empty() || coroutineStarted || !needcheck) return;
  engine::StartRoutine(this, wrapper ? WrapProcess() : SellingProcess());
}

DeskCustomer* CassaObject::NextCustomer() {
  while (!_customersQueue.empty()) {
    DeskCustomer* customer = _customersQueue.front().Get();
    _customersQueue.pop_front();
    if (customer) return customer;  // one destroyed while it waited is passed over
  }
  return nullptr;
}

engine::Routine CassaObject::SellingProcess() {
  coroutineStarted = true;
  // Cleared at the start, not the end: a customer who joins during the routine sets it again, and
  // Update then starts another pass.
  needcheck = false;
  // Service progress for one frame, computed once per run: 3 s and a frame of 0.02 s give about
  // 0.0067.
  _fillAmount = (1 / customerServiceTime) * engine::Time::deltaTime();
  for (;;) {
    if (_exitTrigger && !_casierOntherPosition) break;
    engine::Ref<DeskCustomer> customer = NextCustomer();
    if (!customer) {
      // With a worker present the pile stays where it is. The flag is cleared here because this
      // exit skips the shared ending below.
      if (_casierOntherPosition) {
        coroutineStarted = false;
        co_await engine::NextFrame{};
        co_return;
      }
      break;
    }
    customer->FillProgress(_fillAmount);
    co_await engine::WaitForSeconds{customerServiceTime};
    // The customer may have been destroyed during the wait; then there is no payment and the loop
    // goes on.
    if (customer) {
      GetMoneyFromCustomer(customer.Get());
      // Started on the customer and not awaited, so the desk can move on while the customer
      // leaves.
      engine::StartRoutine(customer.Get(), customer->CheckCustomerExitState());
      customer->StopFillProgress();
    }
    co_await engine::WaitForSeconds{kAfterPayment};
  }
  // CollectMoney loops only while this flag is set, so it has to be raised before the call.
  collectingStarted = true;
  co_await CollectMoney(playerTransform);
  collectingStarted = false;
  coroutineStarted = false;
  co_await engine::NextFrame{};
}

// Summed in 64 bits so that large orders cannot overflow before the clamp. Three goods at 10 and
// one at 25 make 55; a line without a type adds nothing.
int CassaObject::OrderValue(const DeskCustomer& customer) {
  int64_t sum = 0;
  for (const WantedResource& line : customer.CustomerOrder())
    if (line.type) sum += static_cast<int64_t>(line.type->cost) * line.count;
  return static_cast<int>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int>::max()));
}

void CassaObject::GetMoneyFromCustomer(DeskCustomer* customer) {
  if (!customer) return;
  const int sum = OrderValue(*customer);
  ++_salesCount;
  Tutorial::Report(Tutorial::TutorialPath::GoToCassa);
  engine::Ref<DeskCustomer> payer = customer;
  // One pickup per unit of the sum, 0.1 s apart: a sum of 5 drops at 0, 0.1, 0.2, 0.3 and 0.4 s.
  // If the payer is gone by then, Spawn receives null and puts the pickup directly on the pile.
  for (int i = 0; i < sum; ++i) {
    // Real time: the pile keeps its pace when the game's time is scaled.
    engine::Tweens::DelayedCall(this, static_cast<float>(i) * kDropInterval, [this, payer] {
      if (Money* pickup = Spawn(payer.Get())) _moneyDropped += pickup->moneyMultiplier;
    }).SetRealtime();
  }
  // Sound and vibration are for a player standing at the desk, not for sales made by a worker
  // elsewhere.
  if (!_exitTrigger) {
    VibrationController::Play("PurchaseEnd_Vibration");
    if (auto* audio = AudioManager::Instance()) audio->PlayBuySound("Buy_Sound");
  }
}

glm::vec3 CassaObject::PileSlot(int n) const {
  const glm::vec3 origin =
      moneyInitPosition ? moneyInitPosition->position() : transform()->position();
  return origin + Utils::MoneyGridOffset(n, dimension, moneyDistanceOffset);
}

void CassaObject::SpawnMoney(DeskCustomer* customer) {
  Spawn(customer);
}

Money* CassaObject::Spawn(DeskCustomer* customer) {
  if (!moneyPrefab) return nullptr;
  engine::GameObject* copy = world().Instantiate(moneyPrefab->gameObject());
  Money* pickup = copy ? copy->GetComponent<Money>() : nullptr;
  if (!pickup) {
    if (copy) world().Destroy(copy);
    return nullptr;
  }
  // Set before the ledger and the caller read moneyMultiplier, so both count the boosted value.
  pickup->SetMultiplier(
      static_cast<int>(ManagersSpawner::Multiplier(Utils::ManagerType::DoubleMoney)));
  // Drops collected and flying pickups first, so the queue's size is the index of the next slot.
  Compact();
  const glm::vec3 slot = PileSlot(static_cast<int>(_moneyQueue.size()));
  if (customer) {
    pickup->transform()->SetPosition(customer->transform()->position());
    engine::Tweens::Move(pickup->transform(), slot, kDropFlight);
  } else {
    pickup->transform()->SetPosition(slot);
  }
  _moneyQueue.emplace_back(pickup);
  GoodsLedger::Of(world()).moneyMade += pickup->moneyMultiplier;
  return pickup;
}

void CassaObject::Compact() {
  // A pickup the player touched flies on its own and no longer lies on the pile.
  std::erase_if(_moneyQueue, [](const engine::Ref<Money>& m) { return !m || m->flying(); });
}

int CassaObject::pileCount() {
  Compact();
  return static_cast<int>(_moneyQueue.size());
}

void CassaObject::CollectMoneyFromCassa() {
  collectingStarted = true;
  moneyCollectingCoroutine = engine::StartRoutine(this, CollectMoney(playerTransform));
}

void CassaObject::StartCollecting(engine::Transform* player) {
  // Does nothing while the player is inside the desk's own zone, where OnPlayerEnter already
  // starts collecting.
  if (!_exitTrigger || pileCount() == 0) return;
  collectingStarted = true;
  moneyCollectingCoroutine = engine::StartRoutine(this, CollectMoney(player));
}

void CassaObject::StopCollecting() {
  // The flag also ends a CollectMoney awaited by SellingProcess, which the stored handle does not
  // cover.
  collectingStarted = false;
  moneyCollectingCoroutine.Stop();
}

engine::Routine CassaObject::CollectMoney(engine::Ref<engine::Transform> player) {
  // Larger piles go faster: 80 pickups give q = 20 and a pause of at most 2 / 20 = 0.1 s. Fewer
  // than 4 give q = 0, which must not reach the division.
  const int q = pileCount() / 4;
  const float t = q == 0 ? kCollectStep : std::min(2.0f / static_cast<float>(q), kCollectStep);
  int k = 0;
  while (collectingStarted) {
    Compact();
    if (_moneyQueue.empty() || !player) {
      // Nobody to send the pile to (the player never came, or is gone): it stays.
      if (player) VibrationController::Play("MoneyCollect_Vibration");
      collectingStarted = false;
    } else {
      // Newest first, so the pile shrinks from its end. Compact has just removed dead entries, so
      // the pointer is valid.
      Money* pickup = _moneyQueue.back().Get();
      _moneyQueue.pop_back();
      pickup->CollectMoney(player->position(), t);
      // The pause comes after every fifth pickup; the others are one frame apart.
      if (++k >= 5) {
        VibrationController::Play("MoneyCollect_Vibration");
        co_await engine::WaitForSeconds{t};
        k = 0;
      }
    }
    co_await engine::NextFrame{};
  }
  co_await engine::NextFrame{};
}

engine::Routine CassaObject::WrapProcess() {
  coroutineStarted = true;
  needcheck = false;
  _fillAmount = (1 / customerServiceTime) * engine::Time::deltaTime();
  // At 3 s of service this is (3 - 0.35) / 2 = 1.325 s, used once as the wait before the bouquet
  // appears and once more spread over the goods: 5 goods take 0.265 s each.
  const float p = std::abs(customerServiceTime - kBouquetShown) * 0.5f;
  while ((!_exitTrigger || _casierOntherPosition) && !_customersQueue.empty()) {
    engine::Ref<DeskCustomer> customer = NextCustomer();
    if (!customer) break;
    customer->FillProgress(_fillAmount);
    const float s = p / static_cast<float>(std::max(1, customer->CurrentItemsCount));
    co_await engine::WaitForSeconds{p};
    if (!customer) continue;
    engine::Ref<Bouquet> bouquet = MakeBouquet();
    co_await engine::WaitForSeconds{kBouquetShown};
    // The customer is tested before every good because each step ends in a wait.
    for (int i = 0; customer && i < customer->CurrentItemsCount; ++i) {
      if (bouquet)
        bouquet->SetObjectToBouquet(std::min(i, Bouquet::kLastSlot), customer->GetOrderedResource(),
                                    useBox);
      if (!_exitTrigger) AudioManager::Play("Wrapping_Sound");
      co_await engine::WaitForSeconds{s};
    }
    co_await engine::WaitForSeconds{kAfterWrapping};
    if (useBox && bouquet) {
      bouquet->CloseBox();
      // A fixed wait equal to Bouquet's default CloseBoxDuration; a longer lid animation would
      // still be running when the customer leaves.
      co_await engine::WaitForSeconds{kBoxClosing};
    }
    if (!customer) {
      // Its goods went with it; an empty bouquet is not left on the counter.
      if (bouquet) {
        // The ledger counts the goods while they still hang under the bouquet, so this comes
        // before the destruction.
        GoodsLedger::Of(world()).discarded += GoodsLedger::ItemsUnder(bouquet->transform());
        world().Destroy(bouquet->gameObject());
      }
      continue;
    }
    customer->SetBouquetObject(bouquet.Get(), false);
    customer->GoToCassa();
    customer->StopFillProgress();
    ++_salesCount;
    if (!_exitTrigger) VibrationController::Play("WrappingEnd_Vibration");
    co_await engine::WaitForSeconds{customerServiceTime};
  }
  coroutineStarted = false;
  co_await engine::NextFrame{};
}

Bouquet* CassaObject::MakeBouquet() {
  if (!bouquetPrefab) return nullptr;
  const glm::vec3 at =
      bouquetInitPosition ? bouquetInitPosition->position() : transform()->position();
  engine::GameObject* copy =
      world().Instantiate(bouquetPrefab->gameObject(), at, glm::quat(1, 0, 0, 0));
  Bouquet* bouquet = copy ? copy->GetComponent<Bouquet>() : nullptr;
  if (!bouquet) return nullptr;
  // The prefab's scale is read before it is set to zero, since the growing tween needs it as its
  // goal.
  const glm::vec3 scale = copy->transform()->localScale();
  copy->transform()->SetLocalScale(glm::vec3(0));
  engine::Tweens::Scale(copy->transform(), scale, kBouquetGrow);
  return bouquet;
}

// Stores the number of pickups, not their worth; restored ones take the multiplier in force at
// that time. Updating _savedCount keeps LateUpdate from writing again until the count changes.
void CassaObject::StorePile() {
  _moneyCount = pileCount();
  _savedCount = _moneyCount;
  engine::SaveStore::Main().SetInt(moneySavekey, _moneyCount);
}

// Waits for the restore, or the still empty pile would overwrite the stored count.
void CassaObject::LateUpdate() {
  // The pile is money the player earned: it reaches the store in the frame it changes, so
  // a kill or a pause never loses it.
  if (wrapper || !_bought || !_pileRestored) return;
  if (pileCount() != _savedCount) StorePile();
}

void CassaObject::OnApplicationQuit() {
  if (!wrapper && _bought) StorePile();
}

// The base class goes first. The pile is not part of the archive: it travels through the save
// store under moneySavekey.
void CassaObject::Serialize(engine::Archive& a) {
  MagazineObjects::Serialize(a);
  a("customerTarget", customerTarget)("moneyCollector", moneyCollector)("wrapper", wrapper)(
      "customerServiceTime", customerServiceTime)("useBox", useBox)("moneyPrefab", moneyPrefab)(
      "moneyInitPosition", moneyInitPosition)("moneyDistanceOffset", moneyDistanceOffset)(
      "dimension", dimension)("moneySavekey", moneySavekey)("bouquetPrefab", bouquetPrefab)(
      "bouquetInitPosition", bouquetInitPosition);
}
