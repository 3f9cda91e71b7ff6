#include "game/shop/Magazines.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/save/SaveFrameSystem.h"
#include "engine/save/SaveStore.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"
#include "engine/time/Time.h"
#include "game/services/AppMetricaManager.h"
#include "game/shop/MagazineManager.h"
#include "game/shop/Progress.h"
#include "game/staff/UIManager.h"
#include "game/staff/UpgradesUI.h"
#include "game/staff/WorkerObject.h"
#include "game/stations/ExportMachineObject.h"
#include "game/stations/MagazineObjects.h"
#include "game/stations/ObjectCreatorMachine.h"
#include "game/stations/ObjectGenerator.h"
#include "game/ui/TeleportUI.h"

MEADOW_COMPONENT(Magazines);

void Magazines::MagazineData::Serialize(engine::Archive& a) {
  a("magazineObject", magazineObject)("bought", bought)("canBuy", canBuy)("moneyAdded", moneyAdded)(
      "currentObjectsCount", currentObjectsCount);
}

void Magazines::Awake() {
  engine::Time::SetTargetFrameRate(60);
  // Every frame's writes land together: money paid and the record of what it paid for.
  world().System<engine::SaveFrameSystem>();
  engine::SaveStore& store = engine::SaveStore::Main();
  if (store.HasKey(MagazinesSaveKey)) {
    const std::vector<MagazineData> authored = magazineObjects;
    store.LoadRecord(MagazinesSaveKey, *this);
    AddMissingAuthoredRecords(authored);
    ClampLoadedRecords();
  } else {
    Store();
  }
}

void Magazines::ClampLoadedRecords() {
  // A tampered save must not give a station away nor overflow the remaining price: what
  // was paid lies between nothing and one unit short of the price (the last unit buys).
  for (size_t i = 0; i < magazineObjects.size(); ++i) {
    MagazineData& r = magazineObjects[i];
    const int price = r.magazineObject->price;
    const int most = std::max(0, price - 1);
    if (r.moneyAdded >= 0 && r.moneyAdded <= most) continue;
    const int loaded = std::clamp(r.moneyAdded, 0, most);
    engine::Log::Warning(engine::Str("save: record \"", MagazinesSaveKey, "\", field magazineObjects[",
                                     i, "].moneyAdded: ", r.moneyAdded, " is outside 0..", most,
                                     " (price ", price, " of ", r.magazineObject->gameObject()->Path(),
                                     "); loaded as ", loaded));
    r.moneyAdded = loaded;
  }
}

void Magazines::AddMissingAuthoredRecords(const std::vector<MagazineData>& authored) {
  // Records whose station is gone (or unresolvable) are dropped; stations authored after
  // the save was written join with their authored first-start state, so a content update
  // never leaves a station that the registry never sets up.
  std::erase_if(magazineObjects, [](const MagazineData& r) { return !r.magazineObject; });
  for (const MagazineData& record : authored)
    if (record.magazineObject && !RecordOf(record.magazineObject.Get())) {
      engine::Log::Info("Registry: station " + record.magazineObject->gameObject()->Path() +
                        " is new since the save; it starts from its authored state");
      magazineObjects.push_back(record);
    }
}

void Magazines::Start() {
  _exitgame = false;
  if (auto* analytics = AppMetricaManager::Instance()) analytics->LevelStart(1);
  const auto records = magazineObjects;  // a station's set-up may report back into the list
  for (const MagazineData& r : records)
    if (r.magazineObject)
      r.magazineObject->Initialize(r.bought, r.canBuy, r.moneyAdded, r.currentObjectsCount);
  SetupUpgradesUI();
  FindMainObjects();
  if (auto* progress = Progress::Instance()) progress->Initialize();
  TeleportToLastShop();
}

void Magazines::SetupUpgradesUI() {
  UpgradesUI* window = UpgradesUI::Instance();
  if (!window) return;
  for (const MagazineData& r : magazineObjects)
    if (auto* post = dynamic_cast<WorkerObject*>(r.magazineObject.Get()); post && post->IsWorker)
      window->AddNewUpgrade(post->GetWorker(), post->GetData(), post);
}

void Magazines::TeleportToLastShop() {
  UIManager* ui = UIManager::Instance();
  if (ui && ui->teleportWindow) ui->teleportWindow->TeleportToLastPosition();
}

void Magazines::BuyAll() {
  // Over a copy: a purchase reports back into the records and may open others for sale.
  const auto records = magazineObjects;
  for (const MagazineData& r : records)
    if (MagazineObjects* s = r.magazineObject.Get()) {
      const MagazineData* now = RecordOf(s);
      if (now && !now->bought) s->OnBuy();
    }
}

ObjectCreatorMachine* Magazines::GetObjectByResource(const ObjectSettings* good) const {
  if (!good) return nullptr;
  for (auto it = magazineObjects.rbegin(); it != magazineObjects.rend(); ++it) {
    MagazineObjects* s = it->magazineObject.Get();
    if (s && s->GetObjectsSettings() == good) return dynamic_cast<ObjectCreatorMachine*>(s);
  }
  return nullptr;
}

const Magazines::MagazineData* Magazines::RecordOf(const MagazineObjects* station) const {
  for (const MagazineData& r : magazineObjects)
    if (r.magazineObject.Get() == station) return &r;
  return nullptr;
}

void Magazines::ActualizeMagazineData(MagazineObjects* station, bool bought, bool canBuy,
                                      int moneyAdded, int currentObjectsCount) {
  if (!station) return;
  for (MagazineData& r : magazineObjects)
    if (r.magazineObject.Get() == station) {
      // What the player paid for is stored by the end of the frame; item counts wait for
      // the next pause or quit (or ride along with such a write).
      if (r.bought != bought || r.canBuy != canBuy || r.moneyAdded != moneyAdded) _dirty = true;
      r.bought = bought;
      r.canBuy = canBuy;
      r.moneyAdded = moneyAdded;
      r.currentObjectsCount = currentObjectsCount;
      return;
    }
}

void Magazines::EnableMagazineBuy(MagazineObjects* station) {
  // Without a station, a record whose station is gone would match and be called on.
  if (!station) return;
  for (auto it = magazineObjects.rbegin(); it != magazineObjects.rend(); ++it)
    if (it->magazineObject.Get() == station) {
      if (!it->canBuy) _dirty = true;
      it->canBuy = true;
      station->Initialize(it->bought, true, it->moneyAdded, it->currentObjectsCount);
      return;
    }
}

std::vector<MagazineObjects*> Magazines::GetAvailableVitrines() const {
  std::vector<MagazineObjects*> out;
  for (const MagazineData& r : magazineObjects)
    if (r.magazineObject && r.magazineObject->IsAvailableVitrine)
      out.push_back(r.magazineObject.Get());
  return out;
}

std::vector<MagazineObjects*> Magazines::GetAvailableVitrines(const MagazineManager* shop) const {
  std::vector<MagazineObjects*> out;
  if (!shop) return out;
  for (MagazineObjects* v : GetAvailableVitrines())
    if (shop->VitrineIsPartOfMagazine(v)) out.push_back(v);
  return out;
}

MagazineObjects* Magazines::GetMagazineByType(const ObjectSettings* good) const {
  for (MagazineObjects* v : GetAvailableVitrines())
    if (v->GetObjectsSettings() == good) return v;
  return nullptr;
}

engine::Transform* Magazines::GetCustomerTargetByResource(const ObjectSettings* good) const {
  MagazineObjects* v = GetMagazineByType(good);
  return v ? v->GetCustomerTarget() : nullptr;
}

engine::Transform* Magazines::GetWorkerTargetByResource(const ObjectSettings* good) const {
  MagazineObjects* v = GetMagazineByType(good);
  return v ? v->workerTarget.Get() : nullptr;
}

void Magazines::FindMainObjects() {
  for (const MagazineData& r : magazineObjects) {
    MagazineObjects* s = r.magazineObject.Get();
    if (!s) continue;
    if (s->IsHoneyZone) HoneyZone = s;
    if (s->IsExportMachine) ExportMachine = s;
    if (s->IsTeddyMachine) TeddyMachine = s;
    if (s->IsChocolateMachine) ChocolateMachine = s;
  }
}

MagazineObjects* Magazines::Cached(engine::Ref<MagazineObjects>& cache) {
  if (!cache) FindMainObjects();
  return cache.Get();
}

ObjectGenerator* Magazines::GetHoneyZone() {
  return dynamic_cast<ObjectGenerator*>(Cached(HoneyZone));
}

ExportMachineObject* Magazines::GetExportMachine() {
  return dynamic_cast<ExportMachineObject*>(Cached(ExportMachine));
}

ObjectCreatorMachine* Magazines::GetTeddyMachine() {
  return dynamic_cast<ObjectCreatorMachine*>(Cached(TeddyMachine));
}

ObjectCreatorMachine* Magazines::GetChocolateMachine() {
  return dynamic_cast<ObjectCreatorMachine*>(Cached(ChocolateMachine));
}

void Magazines::Store() {
  _dirty = false;
  engine::SaveStore::Main().SaveRecord(MagazinesSaveKey, *this, {"magazineObjects"});
}

void Magazines::LateUpdate() {
  // At most one registry write per frame, before the frame's writes are committed.
  if (_dirty) Store();
}

void Magazines::SaveOnLeave() {
  if (!_exitgame) {
    if (auto* analytics = AppMetricaManager::Instance()) analytics->LevelFinish(1);
    _exitgame = true;
  }
  Store();
}

void Magazines::OnApplicationPause(bool paused) {
  if (paused) SaveOnLeave();
}

void Magazines::OnApplicationQuit() {
  SaveOnLeave();
}

void Magazines::Serialize(engine::Archive& a) {
  a("magazineObjects", magazineObjects)("magazineList", magazineList);
}
