/*
 * Walks one shopper through a visit: fetch the order line by line, queue at the wrapping desk if
 * wanted, then at the cash desk, then leave. SetupCustomer has to run first, since it stores the
 * order, shop and agent that the rest reads. One polled routine does the fetching and hands over
 * to further routines for queueing, changing desks and walking out. They coordinate through
 * _currentState, while _exiting bars new destinations once the walk out has begun. In a queue the
 * customer only keeps its place; the desk starts the next stage through GoToCassa or
 * CheckCustomerExitState.
 */
#include "game/shop/Customer.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"
#include "engine/base/Random.h"
#include "engine/tween/Tweens.h"
#include "game/shop/Bouquet.h"
#include "game/shop/CassaObject.h"
#include "game/shop/CustomerQueueLine.h"
#include "game/shop/GoodsLedger.h"
#include "game/shop/MagazineManager.h"
#include "game/shop/Magazines.h"
#include "game/stations/MagazineObjects.h"
#include "game/ui/MainInfoUI.h"
#include "game/ui/TargetOrderUI.h"

MEADOW_COMPONENT(Customer);

using Utils::CustomerState;

namespace {
constexpr float kInLineSlack = 0.05f;  // a line place that moved less stays where it is
}

MagazineManager* Customer::magazine() const {
  return _magazineManager.Get();
}

TargetOrderUI* Customer::ui() const {
  return _ui.Get();
}

CustomerQueueLine* Customer::line() const {
  return _line.Get();
}

// Only x and z of the given position are used; the height stays that of the object. The manager
// and order must be stored before SetCustomerDestination, which picks a vitrine or desk from them.
void Customer::SetupCustomer(const glm::vec3& position, std::vector<WantedResource> order,
                             MagazineManager* manager) {
  _beginPosition = {position.x, transform()->position().y, position.z};
  transform()->SetPosition(_beginPosition);
  _order = std::move(order);
  _aiPath = gameObject()->GetComponent<engine::NavAgent>();
  if (_aiPath) _aiPath->Warp(_beginPosition);
  _magazineManager = manager;
  _currentOrder = 0;
  if (MainInfoUI* info = MainInfoUI::Instance()) _ui = info->GetOrderUI();
  SetCustomerDestination();
  curentCheck = engine::StartRoutine(this, CheckCustomersState());
  if (_ui) {
    _ui->Initialize(_order.empty() ? WantedResource() : _order[0], transform());
    if (AllLinesDone()) SetCustomerDestination();  // an empty order shows its desk at once
    // The service fill shows under the bubble, on the screen canvas. It is a fill by
    // definition (scene files cannot name an image's kind: their "type" names the component).
    if (progressImage) {
      progressImage->type = engine::Image::Type::Filled;
      progressImage->transform()->SetParent(_ui->transform(), false);
    }
  }
}

void Customer::SetupCustomer(const glm::vec3& position, std::vector<WantedResource> order,
                             const engine::Color& bodyColor, MagazineManager* manager) {
  SetupCustomer(position, std::move(order), manager);
  ChangeBodyColor(bodyColor);
}

void Customer::SetupCustomer(const glm::vec3& position, std::vector<WantedResource> order,
                             const engine::GameObject* head, MagazineManager* manager) {
  SetupCustomer(position, std::move(order), manager);
  ChangeHead(head);
}

void Customer::SetupCustomer(const glm::vec3& position, std::vector<WantedResource> order,
                             const engine::Color& bodyColor, const engine::GameObject* head,
                             MagazineManager* manager) {
  SetupCustomer(position, std::move(order), manager);
  ChangeBodyColor(bodyColor);
  ChangeHead(head);
}

void Customer::ChangeBodyColor(const engine::Color& bodyColor) {
  if (customerBodyRenderer) customerBodyRenderer->SetColor(engine::Renderer::kColor, bodyColor);
}

// Without a template or a holder the customer keeps the look it has.
void Customer::ChangeHead(const engine::GameObject* headObject) {
  if (!headObject || !headObjectHolder) return;
  // Head templates are kept hidden; the copy sits on the holder as authored.
  if (engine::GameObject* head = world().Instantiate(headObject, headObjectHolder.Get()))
    head->SetActive(true);
}

// The flag starts as true, so a customer that skips this draw heads for the wrapping desk whenever
// the shop has one.
void Customer::CheckForWrapping(float wrappingChance) {
  _wantWrapping = engine::Random::Value() < wrappingChance;
}

// Undoes the halt set by StopMoving, so every new walk has to go through here. Without an agent
// the walking animation still starts, and the next StopMoving ends it, because Arrived is then
// true at once.
void Customer::WalkTo(const glm::vec3& destination) {
  if (customerAnimator) customerAnimator->SetBool(Movement, true);
  if (!_aiPath) return;
  _aiPath->SetCanMove(true);
  _aiPath->ClearPath();
  _aiPath->SetDestination(destination);
}

bool Customer::Arrived() const {
  // Without an agent there is no walk to wait for.
  if (!_aiPath) return true;
  // A path still being computed does not count as arrived, so a check made right after WalkTo
  // cannot end the new walk early.
  return _aiPath->reachedEndOfPath() && !_aiPath->pathPending();
}

void Customer::StopMoving() {
  if (_aiPath) _aiPath->SetCanMove(false);
  if (customerAnimator) customerAnimator->SetBool(Movement, false);
}

// There is no fallback to the cash desk here: a missing wrapping desk gives nullptr.
// GetTargetForOrder drops the wish for wrapping beforehand when the shop has no such desk.
MagazineObjects* Customer::FirstDesk() const {
  MagazineManager* shop = _magazineManager.Get();
  if (!shop) return nullptr;
  return _wantWrapping ? shop->Wrapper() : shop->Cassa();
}

// Needs an open line, as it indexes the order unchecked. With 5 wanted and 2 taken, count becomes
// 2, so the order's value later covers 2 units.
void Customer::GiveUpLine() {
  WantedResource& line = _order[static_cast<size_t>(_currentOrder)];
  line.count = line.currentCount;  // pays for what it holds, nothing more
  line.orderCompleted = true;
  ++_currentOrder;
  _currentOrderItemCount = 0;
}

// Does more than look up: it may close lines, sets _targetVitrine and switches the bubble to the
// desk. Each pass either returns or advances _currentOrder, so the loop ends. A vitrine without a
// customer place falls back to its own transform; a desk without one gives nullptr.
engine::Transform* Customer::GetTargetForOrder() {
  Magazines* registry = Magazines::Instance();
  while (!AllLinesDone()) {
    const WantedResource& line = _order[static_cast<size_t>(_currentOrder)];
    MagazineObjects* vitrine = registry ? registry->GetMagazineByType(line.type) : nullptr;
    if (vitrine) {
      _targetVitrine = vitrine;
      engine::Transform* place = vitrine->GetCustomerTarget();
      return place ? place : vitrine->transform();
    }
    // No vitrine of this good is open any more (one was, when the order was drawn): the
    // customer keeps what it took of the line and goes on with the rest.
    GiveUpLine();
  }
  _targetVitrine = nullptr;
  MagazineManager* shop = _magazineManager.Get();
  if (_wantWrapping && shop && !shop->Wrapper()) _wantWrapping = false;
  if (_ui) _wantWrapping ? _ui->EnableWrapp() : _ui->EnableCassa();
  MagazineObjects* desk = FirstDesk();
  return desk ? desk->GetCustomerTarget() : nullptr;
}

void Customer::SetCustomerDestination() {
  if (_exiting) return;
  engine::Transform* target = GetTargetForOrder();
  // Tested after GetTargetForOrder, because that call may just have given up the last lines.
  if (AllLinesDone() && CurrentItemsCount == 0) {
    // Every line given up with nothing taken: nothing to pay for, so out it goes.
    curentCheck.Stop();
    engine::StartRoutine(this, CheckCustomerExitState());
    return;
  }
  // With nowhere to go, both the state and the current path stay as they were.
  if (!target) return;
  // A desk's customers head for the end of its line rather than all for its first place.
  CustomerQueueLine* line = AllLinesDone() ? CustomerQueueLine::Of(target) : nullptr;
  WalkTo(line ? line->TailSpot() : target->position());
  _currentState = CustomerState::GoToTarget;
}

// When all lines are done _currentOrder equals the order size, so for 3 lines index 3 is clamped
// to 2 and the last row stays on show.
void Customer::ShowRow() {
  if (!_ui || _order.empty()) return;
  const int last = static_cast<int>(_order.size()) - 1;
  _ui->ActualizeRow(_order[static_cast<size_t>(std::clamp(_currentOrder, 0, last))]);
}

// Does one step per poll. With checkDelay at 0.2, a line of 3 units at a stocked vitrine takes
// three polls to collect and a fourth to close, about 0.8 seconds.
engine::Routine Customer::CheckCustomersState() {
  while (true) {
    switch (_currentState) {
      case CustomerState::GoToTarget:
        CheckTargetPlace();
        break;
      case CustomerState::TakeProducts:
        CheckResourceCollection();
        break;
      case CustomerState::WaitingForBuy:
        co_await engine::NextFrame{};
        co_return;
      case CustomerState::Wrapping:
      case CustomerState::GoToExit:
        break;
    }
    co_await engine::WaitForSeconds{checkDelay};
  }
}

void Customer::CheckTargetPlace() {
  // The vitrine walked to was closed on the way: another of the good, or the next line.
  if (!AllLinesDone() && (!_targetVitrine || !_targetVitrine->IsAvailableVitrine)) {
    SetCustomerDestination();
    ShowRow();
    // If the walk out has already changed the state, going on could overwrite it with TakeProducts
    // and end the loop in CheckCustomerExitState.
    if (_currentState != CustomerState::GoToTarget) return;
  }
  if (Arrived()) {
    StopMoving();
    _currentState = CustomerState::TakeProducts;
  }
}

void Customer::CheckResourceCollection() {
  // Arriving at a desk also leads through TakeProducts, and with no line left this branch turns it
  // into waiting to buy. The destination is set again because the line's tail may have moved
  // during the walk.
  if (AllLinesDone() && _currentState != CustomerState::WaitingForBuy) {
    SetCustomerDestination();
    if (_exiting) return;
    // Has to follow SetCustomerDestination, which sets GoToTarget itself.
    _currentState = CustomerState::WaitingForBuy;
    curentCheck.Stop();
    engine::StartRoutine(this, CheckCustomerSellingState());
    return;
  }
  WantedResource& line = _order[static_cast<size_t>(_currentOrder)];
  if (_currentOrderItemCount < line.count) {
    MagazineObjects* vitrine = _targetVitrine.Get();
    if (!vitrine || !vitrine->IsAvailableVitrine) {
      // Set before the call, since that may start the walk out, whose state must stand. Units
      // already taken still count: with 2 of 5 in hand, 3 are left to take at the next vitrine.
      _currentState = CustomerState::GoToTarget;
      SetCustomerDestination();
    } else if (CollectableObject* item = vitrine->GiveResource()) {
      if (resourcesHolder) {
        item->transform()->SetParent(resourcesHolder.Get(), true);
        item->SetGlobalPosition(resourcesHolder->position());
      }
      item->RotateToBaseValue();
      _orderedObjects.emplace_back(item);
      ++_currentOrderItemCount;
      // Runs across all lines, while _currentOrderItemCount restarts with each. Above zero it
      // marks a customer that has something to pay for.
      ++CurrentItemsCount;
      line.currentCount = _currentOrderItemCount;
      if (customerAnimator) customerAnimator->SetBool(Holder, true);
    }
    // An empty vitrine: the customer stays and tries again at the next check.
  } else {
    line.orderCompleted = true;
    // The index moves on before the new destination is chosen; otherwise the customer would be
    // sent back for the finished line.
    ++_currentOrder;
    _currentOrderItemCount = 0;
    SetCustomerDestination();
    if (!_exiting) _currentState = CustomerState::GoToTarget;
  }
  ShowRow();
}

// Joins the queue only once it has walked there. While the shop offers no desk it stays in this
// loop and asks again at each poll.
engine::Routine Customer::CheckCustomerSellingState() {
  while (_currentState == CustomerState::WaitingForBuy) {
    if (Arrived()) {
      StopMoving();
      if (MagazineObjects* desk = FirstDesk()) {
        JoinQueue(desk);
        // This ends the polling but not the visit: the customer now stands in the queue, and the
        // walk out begins when CheckCustomerExitState is started.
        _currentState = CustomerState::GoToExit;
      }
    }
    co_await engine::WaitForSeconds{checkDelay};
  }
  co_await engine::NextFrame{};
}

// Two separate memberships: the line decides where the customer stands, the desk's own queue when
// it is served. A desk without a line still gets the customer in its queue.
void Customer::JoinQueue(MagazineObjects* desk) {
  if (CustomerQueueLine* line = CustomerQueueLine::Of(desk->GetCustomerTarget())) {
    line->Join(this);
    _line = line;
    // Where it walked to: it stays unless the line has changed since it set out.
    _lineSpot = _aiPath ? _aiPath->destination() : transform()->position();
    _walkingInLine = false;
    // An earlier place-keeping routine must end first, or two of them would steer the same agent.
    _lineCheck.Stop();
    _lineCheck = engine::StartRoutine(this, KeepPlaceInLine());
  }
  if (auto* cassa = dynamic_cast<CassaObject*>(desk)) cassa->AddCustomerToQueue(this);
}

// May be called without a line. Clearing _line also meets the end condition of KeepPlaceInLine.
void Customer::LeaveLine() {
  if (CustomerQueueLine* line = _line.Get()) line->Leave(this);
  _line = nullptr;
  _lineCheck.Stop();
  _lineCheck = {};
  _walkingInLine = false;
}

engine::Routine Customer::KeepPlaceInLine() {
  // Moves up as the customers ahead leave; stands still otherwise.
  while (CustomerQueueLine* line = _line.Get()) {
    const glm::vec3 spot = line->SpotOf(this);
    // Compares with the spot last headed for, not with where the customer stands, so a walk under
    // way is redirected only when its spot moves. A shift of 0.03 is ignored, one of 0.5 starts a
    // walk.
    if (glm::distance(spot, _lineSpot) > kInLineSlack) {
      _lineSpot = spot;
      _walkingInLine = true;
      WalkTo(spot);
    } else if (_walkingInLine && Arrived()) {
      _walkingInLine = false;
      StopMoving();
    }
    co_await engine::WaitForSeconds{checkDelay};
  }
}

// The order of steps matters: the wish is cleared so that the destination becomes the cash desk,
// and Wrapping is set last because SetCustomerDestination writes GoToTarget.
void Customer::GoToCassa() {
  if (_exiting) return;
  _wantWrapping = false;
  LeaveLine();
  SetCustomerDestination();
  _currentState = CustomerState::Wrapping;
  engine::StartRoutine(this, CheckCustomerWrappingState());
}

// Covers the walk from the wrapping desk to the cash desk, despite the state's name.
engine::Routine Customer::CheckCustomerWrappingState() {
  MagazineManager* shop = _magazineManager.Get();
  MagazineObjects* cassa = shop ? shop->Cassa() : nullptr;
  if (cassa)
    if (CustomerQueueLine* line = CustomerQueueLine::Of(cassa->GetCustomerTarget()))
      WalkTo(line->TailSpot());
  if (_ui) _ui->EnableCassa();
  while (_currentState == CustomerState::Wrapping) {
    if (Arrived()) {
      StopMoving();
      // Looked up again after the waits, as the shop or its desk may have changed since the
      // routine began.
      shop = _magazineManager.Get();
      if (MagazineObjects* desk = shop ? shop->Cassa() : nullptr) {
        JoinQueue(desk);
        _currentState = CustomerState::GoToExit;
      }
    }
    co_await engine::WaitForSeconds{checkDelay};
  }
  co_await engine::NextFrame{};
}

engine::Routine Customer::CheckCustomerExitState() {
  // A second start (a desk asking twice) leaves the walk out that runs as it is.
  if (_exiting) co_return;
  // From here on SetCustomerDestination and GoToCassa return at once, so no late call can turn the
  // customer back.
  _exiting = true;
  const bool paid = CurrentItemsCount > 0;
  if (MagazineManager* shop = _magazineManager.Get(); shop && paid) {
    ++shop->customersServed;
    // A closed line's count equals the units taken, also when it was given up. Lines of 3 at cost
    // 5 and 2 at cost 8 add 31; a line without a type adds nothing.
    for (const WantedResource& line : _order)
      shop->servedOrdersValue += static_cast<long long>(line.type ? line.type->cost : 0) * line.count;
  }
  if (_ui) _ui->DisableAll();
  _currentState = CustomerState::GoToExit;
  curentCheck.Stop();
  // Must come before the walk, or KeepPlaceInLine could send the customer back to its spot in the
  // line.
  LeaveLine();
  WalkTo(exitPoint());
  while (_currentState == CustomerState::GoToExit) {
    if (Arrived()) {
      StopMoving();
      if (_ui) world().Destroy(_ui->gameObject());
      // Raises the event while the customer still exists; the Remove in OnDestroy then finds the
      // flag set and does nothing.
      Remove();
      world().Destroy(gameObject());
      co_return;
    }
    co_await engine::WaitForSeconds{checkDelay};
  }
  co_await engine::NextFrame{};
}

void Customer::GoToExit() {
  engine::StartRoutine(this, CheckCustomerExitState());
}

void Customer::Remove() {
  if (_removed) return;
  // Set before the event, so a listener that leads back here cannot count the customer twice.
  _removed = true;
  MagazineManager* shop = _magazineManager.Get();
  if (shop) ++shop->customersGone;
  CustomerRemoveEvent(this, shop);
}

// Also runs after a regular walk out, so goods still held are added to the ledger on either way
// out.
void Customer::OnDestroy() {
  // Destroyed before reaching the exit (a shop reset, a scene change): its place in the
  // shop is freed all the same, and its bubble goes with it. Its goods leave with it.
  Remove();
  GoodsLedger::Of(world()).sold += GoodsLedger::ItemsUnder(transform());
  if (TargetOrderUI* bubble = _ui.Get()) world().Destroy(bubble->gameObject());
}

// The amount is a step per frame, not a target: 0.02 fills the image in about 50 frames. A new
// call replaces the running step and goes on from the current fill.
void Customer::FillProgress(float fillAmount) {
  fillCoroutine.Stop();
  fillCoroutine = engine::StartRoutine(this, FillImage(fillAmount));
}

engine::Routine Customer::FillImage(float fillAmount) {
  while (engine::Image* image = progressImage.Get()) {
    if (image->fillAmount >= 1) break;
    image->fillAmount = std::min(1.0f, image->fillAmount + fillAmount);
    co_await engine::NextFrame{};
  }
}

// The routine is stopped before the reset, otherwise its next frame would add to the emptied fill.
void Customer::StopFillProgress() {
  fillCoroutine.Stop();
  fillCoroutine = {};
  if (progressImage) progressImage->fillAmount = 0;
}

// Hands out the unit taken last first and skips those destroyed meanwhile; nullptr means none is
// left. CurrentItemsCount is not lowered here, so handing goods over does not make the customer
// count as unpaid.
CollectableObject* Customer::GetOrderedResource() {
  while (!_orderedObjects.empty()) {
    CollectableObject* item = _orderedObjects.back().Get();
    _orderedObjects.pop_back();
    if (item) return item;
  }
  return nullptr;
}

// The bouquet becomes a child of the holder first, then glides for 0.3 seconds to where the holder
// is at the time of the call.
void Customer::SetBouquetObject(Bouquet* bouquet, bool /*useBox*/) {
  if (!bouquet || !resourcesHolder) return;
  bouquet->transform()->SetParent(resourcesHolder.Get(), true);
  engine::Tweens::Move(bouquet->transform(), resourcesHolder->position(), 0.3f);
}

// Covers the scene setup only. The order, the state and the goods in hand are not archived, so
// SetupCustomer has to supply a fresh order.
void Customer::Serialize(engine::Archive& a) {
  a("customerBodyRenderer", customerBodyRenderer)("headObjectHolder", headObjectHolder)(
      "resourcesHolder", resourcesHolder)("customerAnimator", customerAnimator)(
      "checkDelay", checkDelay)("progressImage", progressImage);
}
