/*
 * Builds one customer in a fixed order: draw the looks, copy the template, set the copy active,
 * hand it the order, then apply colour, head and the wrapping wish. Each early exit gives nullptr,
 * and the generator counts a customer only after it has checked for that.
 */
#include "game/shop/CustomerGenerationFabrique.h"

#include "engine/base/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"
#include "game/shop/Customer.h"

MEADOW_COMPONENT(CustomerGenerationFabrique);

Customer* CustomerGenerationFabrique::GenerateRandomCustomer(const glm::vec3& position,
                                                             std::vector<WantedResource> order,
                                                             float wrappingChance,
                                                             MagazineManager* _manager) {
  // Stays null when the palette is empty, and ChangeBodyColor is then skipped; the head below
  // works the same way.
  const engine::Color* color = nullptr;
  if (!customerBodyMaterialColor.empty())
    color = &customerBodyMaterialColor[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(customerBodyMaterialColor.size())))];
  const engine::GameObject* head = nullptr;
  if (!customerHead.empty())
    head = customerHead[static_cast<size_t>(
                            engine::Random::Range(0, static_cast<int>(customerHead.size())))]
               .Get();
  if (!customerPrefab) return nullptr;
  engine::GameObject* copy = world().Instantiate(customerPrefab->gameObject());
  Customer* customer = copy ? copy->GetComponent<Customer>() : nullptr;
  if (!customer) return nullptr;
  copy->SetActive(true);  // a template kept hidden in the scene gives a live copy
  customer->SetupCustomer(position, std::move(order), _manager);
  if (color) customer->ChangeBodyColor(*color);
  if (head) customer->ChangeHead(head);
  // The chance is a fraction here, not a percentage: the generator turns its 5 into 0.05 before
  // the call, and 0 means no wrapping.
  customer->_wantWrapping = engine::Random::Value() < wrappingChance;
  return customer;
}

void CustomerGenerationFabrique::Serialize(engine::Archive& a) {
  a("customerPrefab", customerPrefab)("customerBodyMaterialColor", customerBodyMaterialColor)(
      "customerHead", customerHead);
}
