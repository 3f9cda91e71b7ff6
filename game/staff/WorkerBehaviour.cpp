/*
 * Chooses where a hired worker goes next and walks it there. FindWorkerTarget picks a target from
 * the worker's type, its state and what it carries; SetTargetDestination starts the navigation
 * agent, and one routine per worker waits for the arrival. Taking or giving an item, or news about
 * a vitrine, machine or pump, updates the state and then asks for a target again. When there is
 * none, the worker returns to its post and a second routine keeps looking. Initialize has to run
 * first, since an unhired worker gets no target.
 */
#include "game/staff/WorkerBehaviour.h"

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"
#include "engine/tween/Tweens.h"
#include "game/core/ObjectsHolder.h"
#include "game/player/CharacterData.h"
#include "game/shop/MagazineManager.h"
#include "game/shop/Magazines.h"
#include "game/stations/ExportMachineObject.h"
#include "game/stations/ObjectCreatorMachine.h"
#include "game/stations/ObjectGenerator.h"
#include "game/stations/ObjectVitrine.h"
#include "game/stations/PompObject.h"

MEADOW_COMPONENT(WorkerBehaviour);

using Utils::WorkerState;
using Utils::WorkerType;

namespace {
constexpr float kTurnDuration = 0.2f;

// A missing station gives a null target, which FindWorkerTarget turns into waiting at the post
// rather than an error.
engine::Transform* TargetOf(MagazineObjects* station) {
  return station ? station->workerTarget.Get() : nullptr;
}
}  // namespace

// The agent, the data and the post are set before FindWorkerTarget, because that call may start a
// walk at once. _hired must be true by then too, or the call would return without doing anything.
void WorkerBehaviour::Initialize(MagazineManager* magazineManager) {
  _aiPath = gameObject()->GetComponent<engine::NavAgent>();
  _data = gameObject()->GetComponent<CharacterData>();
  if (Magazines* registry = Magazines::Instance()) {
    _honeyZone = registry->GetHoneyZone();
    _exportMachine = registry->GetExportMachine();
  }
  _manager = magazineManager;
  if (objectsHolder) objectsHolder->SetCharacterData(_data.Get());
  // Hired once: a second set-up (the post initialised again) keeps the first post.
  if (!_hired) _post = transform()->position();
  _hired = true;
  FindWorkerTarget();
  if ((workerType == WorkerType::Placer || workerType == WorkerType::CottonPlacer) && pomp)
    pomp->SetGlobalWorker(this);
}

// Looks the component up on demand, so it also works before Initialize has run.
CharacterData* WorkerBehaviour::Data() {
  if (!_data) _data = gameObject()->GetComponent<CharacterData>();
  return _data.Get();
}

bool WorkerBehaviour::CanTake() const {
  return objectsHolder && !objectsHolder->HandsIsFull();
}

int WorkerBehaviour::ObjectsCountInHand() const {
  return objectsHolder ? objectsHolder->ObjectsCountInHand() : 0;
}

void WorkerBehaviour::SetHolding(bool holding) {
  if (workerAnimator) workerAnimator->SetBool(Holder, holding);
}

// Looks for a target even when the item was refused. With room for 3, the first two items leave a
// collecting placer on its round, and the third fills its hands and sends it to deliver.
bool WorkerBehaviour::TakeResource(CollectableObject* item, const glm::vec3& localScale) {
  const bool taken = objectsHolder && objectsHolder->AddToList(item, localScale);
  if (taken) {
    SetHolding(true);
    ++_pickups;
  }
  FindWorkerTarget();
  return taken;
}

// The worker stays where it is until its hands are empty and only then looks for the next target.
// Returns nullptr when nothing was removed, and that is not counted as a delivery.
CollectableObject* WorkerBehaviour::GiveResource(const ObjectSettings* resource) {
  if (!objectsHolder) return nullptr;
  CollectableObject* item = objectsHolder->RemoveFromList(resource);
  if (item) ++_deliveries;
  if (objectsHolder->HandsIsEmpty()) {
    SetHolding(false);
    FindWorkerTarget();
  }
  return item;
}

// Full hands have to wait for room, while a worker with space left goes on collecting. A cotton
// filler ignores the news.
void WorkerBehaviour::VitrineIsFull() {
  if (workerType == WorkerType::CottonFiller) return;
  SetState(objectsHolder && objectsHolder->HandsIsFull() ? WorkerState::Waiting
                                                         : WorkerState::CollectObject);
  FindWorkerTarget();
}

void WorkerBehaviour::VitrineIsEmpty() {
  // Goods held back by a full vitrine can be delivered now. A worker in any other state is not
  // interrupted, apart from the filler case below.
  if (_workerState == WorkerState::Waiting) {
    SetState(WorkerState::FillVitrine);
    FindWorkerTarget();
    return;
  }
  // Room again on the vitrine of a filler waiting with goods at an idle machine.
  if (_workerState == WorkerState::CollectObject && DeliverWhatItHolds()) FindWorkerTarget();
}

// No further goods are coming for now, so a filler with a partial stack stops waiting for a full
// one. FindFillerTarget tests the same condition again and makes the state change.
void WorkerBehaviour::MachineIsDry() {
  if (_workerState == WorkerState::CollectObject && DeliverWhatItHolds()) FindWorkerTarget();
}

// True only for a filler that holds something while its machine is dry and the vitrine for the
// carried goods has room. Holding 2 of 5 with the vitrine at 3 of 8 passes; with the vitrine at 8
// of 8 it fails. The count test also guarantees an objectsHolder for the lookup below.
bool WorkerBehaviour::DeliverWhatItHolds() {
  if (workerType != WorkerType::Filler && workerType != WorkerType::CottonFiller) return false;
  if (!resourceToTarget || ObjectsCountInHand() == 0) return false;
  const ObjectCreatorMachine* machine = CreatorMachine();
  if (!machine || !machine->dry()) return false;
  Magazines* registry = Magazines::Instance();
  const auto* vitrine = dynamic_cast<const ObjectVitrine*>(
      registry ? registry->GetMagazineByType(objectsHolder->GetLastObjectSettings()) : nullptr);
  return vitrine && vitrine->currentCount() < vitrine->objectsCount;
}

void WorkerBehaviour::FindNextTarget() {
  // These two types work at a fixed desk, so there is no next target to look for.
  if (workerType == WorkerType::Casier || workerType == WorkerType::Wrapper) return;
  FindWorkerTarget();
}

void WorkerBehaviour::FindNextTargetFiller() {
  SetState(WorkerState::CollectObject);
  FindWorkerTarget();
}

void WorkerBehaviour::OnWaterringComplete() {
  SetState(WorkerState::CollectObject);
  FindWorkerTarget();
}

// Each case leaves its choice in currentTarget, and the walk or the wait starts from that. An
// unknown type is logged and the worker left as it is.
void WorkerBehaviour::FindWorkerTarget() {
  if (!_hired) return;  // a worker not hired yet stands where it was put
  switch (workerType) {
    case WorkerType::Casier:
      currentTarget = TargetOf(_manager ? _manager->Cassa() : nullptr);
      break;
    case WorkerType::Wrapper:
      currentTarget = TargetOf(_manager ? _manager->Wrapper() : nullptr);
      break;
    case WorkerType::Filler:
    case WorkerType::CottonFiller:
      FindFillerTarget();
      break;
    case WorkerType::Placer:
    case WorkerType::CottonPlacer:
      FindPlacerTarget();
      break;
    default:
      engine::Log::Error("Worker " + gameObject()->Path() + ": unknown worker type " +
                         std::to_string(static_cast<int>(workerType)));
      return;
  }
  if (engine::Transform* target = currentTarget.Get()) {
    _waitingForTarget = false;  // a retry running ends at its next look
    SetTargetDestination(target->position());
  } else {
    WaitForTarget();
  }
}

// The placer's round is watering, collecting flowers until its hands are full, then delivering.
// Where a branch calls FindWorkerTarget again, it changes the state first so that the nested call
// takes another branch; that call picks the target and the outer one then uses the same one.
void WorkerBehaviour::FindPlacerTarget() {
  const int n = ObjectsCountInHand();
  const int capacity = objectsHolder ? objectsHolder->Capacity() : 0;
  const bool full = objectsHolder && objectsHolder->HandsIsFull();
  if (n > 0 && _workerState == WorkerState::FillVitrine) {
    // With resourceToTarget set the load goes to the machine looked up by that resource, otherwise
    // straight to the vitrine for the carried goods.
    currentTarget = resourceToTarget ? TargetOf(CreatorMachine()) : VitrineForCarried();
    return;
  }
  if (n == 0 && _workerState != WorkerState::CollectObject) {
    SetState(WorkerState::Watering);
    // An automated pump needs no watering, so the worker skips to collecting.
    if (pomp && pomp->Automated()) {
      SetState(WorkerState::CollectObject);
      FindWorkerTarget();
    } else {
      currentTarget = TargetOf(pomp.Get());
    }
    return;
  }
  if (full && _workerState == WorkerState::CollectObject) {
    SetState(WorkerState::FillVitrine);
    FindWorkerTarget();
    return;
  }
  if (n < capacity && _workerState == WorkerState::CollectObject) {
    currentTarget = pomp ? pomp->FindGrowdFlower() : nullptr;
    // No grown flower is left, so the worker goes to the pump even with a partial load.
    // OnWaterringComplete later puts it back to collecting.
    if (!currentTarget) {
      SetState(WorkerState::Watering);
      currentTarget = TargetOf(pomp.Get());
    }
    return;
  }
  // An unset waitingPosition gives a null target, and WaitForTarget then sends the worker to its
  // remembered post.
  if (_workerState == WorkerState::Waiting) currentTarget = waitingPosition;
}

// With resourceToTarget set, the filler carries from the creator machine's exit to a vitrine;
// without it, from the honey zone to the export machine. FillMachine is the delivering state in
// both cases. When no branch applies, currentTarget keeps its last value, so a filler waiting at a
// full vitrine stays assigned to it.
void WorkerBehaviour::FindFillerTarget() {
  const int n = ObjectsCountInHand();
  const bool full = objectsHolder && objectsHolder->HandsIsFull();
  if (n > 0 && _workerState == WorkerState::FillMachine) {
    currentTarget = resourceToTarget ? VitrineForCarried() : TargetOf(ExportMachine());
    return;
  }
  if (n == 0 && _workerState != WorkerState::CollectObject) {
    SetState(WorkerState::CollectObject);
    GoToCollectionPoint();
    return;
  }
  // A full stack goes to the vitrine; so does a part of one when the machine has nothing
  // more to make (waiting for a full one would hold the goods while the vitrine stands empty).
  if (_workerState == WorkerState::CollectObject && (full || DeliverWhatItHolds())) {
    SetState(WorkerState::FillMachine);
    FindWorkerTarget();
    return;
  }
  if (workerType == WorkerType::Filler && n > 0 && _workerState == WorkerState::CollectObject)
    GoToCollectionPoint();
}

// Call only with something in hand: objectsHolder is used unchecked, and a count above zero proves
// that it exists.
engine::Transform* WorkerBehaviour::VitrineForCarried() const {
  Magazines* registry = Magazines::Instance();
  return registry ? registry->GetWorkerTargetByResource(objectsHolder->GetLastObjectSettings())
                  : nullptr;
}

void WorkerBehaviour::GoToCollectionPoint() {
  if (resourceToTarget) {
    ObjectCreatorMachine* machine = CreatorMachine();
    currentTarget = machine ? machine->workerExitTarget.Get() : nullptr;
  } else {
    currentTarget = TargetOf(HoneyZone());
  }
}

// Looked up until found and then kept, so a machine missing at the first request can still be
// picked up by a later one.
ObjectCreatorMachine* WorkerBehaviour::CreatorMachine() {
  if (!_objectCreatorMachine)
    if (Magazines* registry = Magazines::Instance())
      _objectCreatorMachine = registry->GetObjectByResource(resourceToTarget);
  return _objectCreatorMachine.Get();
}

ExportMachineObject* WorkerBehaviour::ExportMachine() {
  if (!_exportMachine)
    if (Magazines* registry = Magazines::Instance()) _exportMachine = registry->GetExportMachine();
  return _exportMachine.Get();
}

ObjectGenerator* WorkerBehaviour::HoneyZone() {
  if (!_honeyZone)
    if (Magazines* registry = Magazines::Instance()) _honeyZone = registry->GetHoneyZone();
  return _honeyZone.Get();
}

// An authored waiting position takes precedence over the place where the worker stood when hired.
glm::vec3 WorkerBehaviour::PostPosition() const {
  if (engine::Transform* spot = waitingPosition.Get()) return spot->position();
  return _post;
}

void WorkerBehaviour::WaitForTarget() {
  // Nothing to go to (no vitrine for what it carries, no desk yet, ...): it goes back to its
  // post once and looks again every kRetryDelay seconds, with what it carries.
  if (!_waitingForTarget) {
    _waitingForTarget = true;
    SetTargetDestination(PostPosition());
  }
  // At most one retry loop runs. If a target is found and lost again within one delay, the
  // sleeping loop sees the flag set and carries on, so no second one is needed.
  if (!_retry.running()) _retry = engine::StartRoutine(this, RetryTarget());
}

engine::Routine WorkerBehaviour::RetryTarget() {
  while (_waitingForTarget) {
    co_await engine::WaitForSeconds{kRetryDelay};
    // A target may have been found during the delay; looking again would only restart a walk
    // already under way.
    if (!_waitingForTarget) break;
    FindWorkerTarget();
  }
}

void WorkerBehaviour::SetTargetDestination(const glm::vec3& position) {
  if (workerAnimator) workerAnimator->SetBool(Movement, true);
  if (engine::NavAgent* agent = _aiPath.Get()) {
    agent->ClearPath();
    agent->SetCanMove(true);
    // Read at the start of each walk, so a changed MovementSpeed takes effect with the next one.
    if (CharacterData* data = Data()) agent->SetMaxSpeed(data->MovementSpeed);
    agent->SetDestination(position);
  }
  // One arrival check serves every walk: it looks at the agent's latest destination, so
  // earlier walks end with it. A walk that is over at once (sent again to where the worker
  // stands) ends here, without a routine.
  if (_arrivalCheck.running()) return;
  if (Arrived()) {
    StopMovement();
    RunEventOnReachDestination();
    return;
  }
  _arrivalCheck = engine::StartRoutine(this, CheckReachDestination());
}

// The pending test matters right after a new destination is set, when the agent may still report
// the end of its previous path.
bool WorkerBehaviour::Arrived() const {
  const engine::NavAgent* agent = _aiPath.Get();
  if (!agent) return true;  // nothing to walk with: it is where it is
  return agent->reachedEndOfPath() && !agent->pathPending();
}

engine::Routine WorkerBehaviour::CheckReachDestination() {
  while (!Arrived()) co_await engine::NextFrame{};
  StopMovement();
  RunEventOnReachDestination();
}

// Movement stays disabled until SetTargetDestination enables it again.
void WorkerBehaviour::StopMovement() {
  if (engine::NavAgent* agent = _aiPath.Get()) {
    agent->ClearPath();
    agent->SetCanMove(false);
  }
  if (workerAnimator) workerAnimator->SetBool(Movement, false);
}

void WorkerBehaviour::RunEventOnReachDestination() {
  // Counts each walk that ends, including a return to the post. A walk redirected halfway counts
  // once, at its final destination.
  ++_arrivals;
  if (workerType == WorkerType::Casier || workerType == WorkerType::Filler ||
      workerType == WorkerType::Wrapper) {
    // Stops a turn still running from an earlier arrival, so that two tweens do not rotate the
    // worker at once.
    _turn.Kill();
    _turn = engine::Tweens::Rotate(transform(), onTargetRotation, kTurnDuration);
  }
}

void WorkerBehaviour::Serialize(engine::Archive& a) {
  a("workerType", workerType)("workerAnimator", workerAnimator)(
      "onTargetRotation", onTargetRotation)("objectsHolder", objectsHolder)("pomp", pomp)(
      "waitingPosition", waitingPosition)("resourceToTarget", resourceToTarget);
}
