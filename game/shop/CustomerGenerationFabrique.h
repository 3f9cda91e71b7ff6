#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/base/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/WantedResource.h"

class Customer;
class MagazineManager;

// Makes one customer from the template, with a random body colour and head, and starts it.
class CustomerGenerationFabrique : public engine::Component {
 public:
  engine::Ref<Customer> customerPrefab;
  std::vector<engine::Color> customerBodyMaterialColor;
  std::vector<engine::Ref<engine::GameObject>> customerHead;

  // nullptr without a template.
  Customer* GenerateRandomCustomer(const glm::vec3& position, std::vector<WantedResource> order,
                                   float wrappingChance, MagazineManager* _manager);

  void Serialize(engine::Archive& a) override;
};
