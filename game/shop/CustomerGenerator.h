#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/ObjectSettings.h"
#include "game/core/WantedResource.h"

class Customer;
class CustomerGenerationFabrique;
class MagazineManager;

// Keeps every shop supplied with customers: every spawnDelay seconds (shorter during a
// double-customers boost) each shop below its cap gets one customer with an order drawn from
// the goods of its open vitrines. Cap and order size come from the table, by vitrine count.
class CustomerGenerator : public engine::Component {
 public:
  struct CustomerGenerationSettings {
    int vitrinesCount = 0;
    int maxCustomers = 0;
    glm::ivec2 wantedProductsCountRange{0, 0};  // units per order, both ends included

    CustomerGenerationSettings() = default;
    CustomerGenerationSettings(int vitrinesCount_, int maxCustomers_)
        : vitrinesCount(vitrinesCount_), maxCustomers(maxCustomers_) {}
    void Serialize(engine::Archive& a);
  };

  std::vector<CustomerGenerationSettings> generationSettings;
  float spawnDelay = 1;
  float wrappingChance = 5;  // percent
  float minimumFlowersCountForWrapping = 3;
  // The goods of the shop being served, one entry per open vitrine.
  std::vector<ObjectSettings*> _availableResources;

  void Awake() override;
  void Start() override;

  void GenerateCustomer(MagazineManager* magazineManager);
  // One attempt for every shop at once (a control for scene tests).
  void GenerateCustomerTest();
  CustomerGenerationSettings GetGenerationSettings(int magazinesCount) const;
  std::vector<WantedResource> GenerateWantedProductList(const CustomerGenerationSettings& settings,
                                                        bool wrapExists, bool fixedProductCount);
  void OnCustomerRemove(Customer* customer, MagazineManager* magazineManager);
  // The wrapping probability of the order drawn last.
  float drawnWrappingChance() const { return _wrappingChance; }

  void Serialize(engine::Archive& a) override;

 private:
  engine::Routine SpawnProcess();
  // Another unit can still be drawn: a good that is not a teddy bear already ordered.
  bool CanAddUnit(const std::vector<WantedResource>& order) const;

  engine::Ref<CustomerGenerationFabrique> _generationFabrique;
  float _wrappingChance = 0;
};
