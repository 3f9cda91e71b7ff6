#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class MagazineObjects;

// One shop: the stations under its object, its customer spawn points, its teleport point
// and its desks.
class MagazineManager : public engine::Component {
 public:
  std::string magazineName;
  engine::Ref<engine::Transform> teleportPosition;
  bool bought = false;
  std::vector<engine::Ref<engine::Transform>> generationSpawnPoints;
  int wisitorsCount = 0;
  // Run totals for the report: customers made here, paid at the cash desk, and gone out.
  int customersCreated = 0;
  int customersServed = 0;
  int customersGone = 0;
  long long servedOrdersValue = 0;  // what the served customers' orders cost

  // The shop's bought cash desk and wrapping desk (found on first use), or nullptr.
  MagazineObjects* Cassa();
  MagazineObjects* Wrapper();
  void FindCassaAndWrapper();
  bool CanGenerateCustomer();
  bool VitrineIsPartOfMagazine(const MagazineObjects* station) const;
  engine::Transform* GetRandomSpawnPoint() const;
  const std::vector<engine::Ref<MagazineObjects>>& stations() const { return _magazines; }

  void Awake() override;
  void Serialize(engine::Archive& a) override;

 private:
  std::vector<engine::Ref<MagazineObjects>> _magazines;
  engine::Ref<MagazineObjects> _cassa;
  engine::Ref<MagazineObjects> _wrapper;
};
