/*
 * Gathers the stations under the shop's object once, at Awake, and answers the shop's queries from
 * that list. The two desks are looked up on demand and then kept; the search runs again whenever
 * the wanted one is still missing.
 */
#include "game/shop/MagazineManager.h"

#include "engine/base/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"
#include "game/stations/MagazineObjects.h"

MEADOW_COMPONENT(MagazineManager);

void MagazineManager::Awake() {
  _magazines.clear();
  for (MagazineObjects* station : gameObject()->GetComponentsInChildren<MagazineObjects>())
    _magazines.emplace_back(station);
}

void MagazineManager::FindCassaAndWrapper() {
  for (auto& station : _magazines) {
    // A wrapping desk needs both flags: a station with IsWrapper alone is skipped here. If several
    // stations match, the last in the list wins.
    if (!station || !station->IsCassa) continue;
    (station->IsWrapper ? _wrapper : _cassa) = station;
  }
}

MagazineObjects* MagazineManager::Cassa() {
  if (!_cassa) FindCassaAndWrapper();
  return _cassa.Get();
}

MagazineObjects* MagazineManager::Wrapper() {
  if (!_wrapper) FindCassaAndWrapper();
  return _wrapper.Get();
}

bool MagazineManager::CanGenerateCustomer() {
  bool vitrine = false;
  for (auto& station : _magazines)
    if (station && station->IsAvailableVitrine) vitrine = true;
  return vitrine && Cassa() != nullptr;
}

bool MagazineManager::VitrineIsPartOfMagazine(const MagazineObjects* station) const {
  for (auto& s : _magazines)
    if (s.Get() == station) return true;
  return false;
}

engine::Transform* MagazineManager::GetRandomSpawnPoint() const {
  if (generationSpawnPoints.empty()) return nullptr;
  return generationSpawnPoints[static_cast<size_t>(engine::Random::Range(
                                   0, static_cast<int>(generationSpawnPoints.size())))]
      .Get();
}

void MagazineManager::Serialize(engine::Archive& a) {
  // The station list and the two desks are not written; Awake and the lookups rebuild them from
  // the scene.
  a("magazineName", magazineName)("teleportPosition", teleportPosition)("bought", bought)(
      "generationSpawnPoints", generationSpawnPoints);
}
