#include "game/shop/CassaObject.h"

#include "engine/serialize/Archive.h"
#include "game/shop/Bouquet.h"
#include "game/shop/DeskCustomer.h"
#include "game/shop/Money.h"
#include "game/shop/MoneyCollector.h"

MEADOW_COMPONENT(CassaObject);

void CassaObject::Initialize(bool bought, bool canBuy, int moneyAdded, int currentObjectsCount) {
  MagazineObjects::Initialize(bought, canBuy, moneyAdded, currentObjectsCount);
  IsCassa = bought;
  IsWrapper = wrapper;
}
void CassaObject::OnDisableEvent() {}
engine::Transform* CassaObject::GetCustomerTarget() { return customerTarget.Get(); }
void CassaObject::OnPlayerEnter(PlayerController*) { _exitTrigger = false; }
void CassaObject::OnPlayerExit(PlayerController*) { _exitTrigger = true; }
void CassaObject::AddCustomerToQueue(DeskCustomer* customer) {
  _customersQueue.emplace_back(customer);
  needcheck = true;
}
void CassaObject::OnWorkerEnter(WorkerBehaviour*) {}
void CassaObject::OnWorkerExit(WorkerBehaviour*) {}
void CassaObject::GetMoneyFromCustomer(DeskCustomer*) {}
void CassaObject::SpawnMoney(DeskCustomer*) {}
void CassaObject::CollectMoneyFromCassa() {}
void CassaObject::StartCollecting(engine::Transform*) {}
void CassaObject::StopCollecting() {}
void CassaObject::Update() {}
void CassaObject::OnApplicationQuit() {}
engine::Routine CassaObject::SellingProcess() { co_return; }
engine::Routine CassaObject::WrapProcess() { co_return; }
engine::Routine CassaObject::CollectMoney(engine::Ref<engine::Transform>) { co_return; }

void CassaObject::Serialize(engine::Archive& a) {
  MagazineObjects::Serialize(a);
  a("customerTarget", customerTarget)("moneyCollector", moneyCollector)("wrapper", wrapper)(
      "customerServiceTime", customerServiceTime)("useBox", useBox)("moneyPrefab", moneyPrefab)(
      "moneyInitPosition", moneyInitPosition)("moneyDistanceOffset", moneyDistanceOffset)(
      "dimension", dimension)("moneySavekey", moneySavekey)("bouquetPrefab", bouquetPrefab)(
      "bouquetInitPosition", bouquetInitPosition);
}
