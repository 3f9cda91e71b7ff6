/*
 * Keeps the waiting customers in order of joining and turns an index into a spot on the floor. No
 * spot is stored: SpotOf counts the living members ahead each time it is asked, so when one
 * leaves, those behind move up by one place.
 */
#include "game/shop/CustomerQueueLine.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"
#include "game/shop/Customer.h"

MEADOW_COMPONENT(CustomerQueueLine);

CustomerQueueLine* CustomerQueueLine::Of(engine::Transform* place) {
  if (!place) return nullptr;
  engine::GameObject* g = place->gameObject();
  // The component is looked up before it is added, so callers asking for the same place share one
  // line.
  if (auto* line = g->GetComponent<CustomerQueueLine>()) return line;
  return g->AddComponent<CustomerQueueLine>();
}

void CustomerQueueLine::Prune() {
  // A customer destroyed while waiting frees its place.
  std::erase_if(_members, [](const engine::Ref<Customer>& c) { return !c; });
}

void CustomerQueueLine::Join(Customer* customer) {
  Prune();
  if (customer && !Contains(customer)) _members.emplace_back(customer);
}

void CustomerQueueLine::Leave(Customer* customer) {
  std::erase_if(_members, [customer](const engine::Ref<Customer>& c) {
    return !c || c.Get() == customer;
  });
}

bool CustomerQueueLine::Contains(const Customer* customer) const {
  return std::any_of(_members.begin(), _members.end(),
                     [customer](const engine::Ref<Customer>& c) { return c.Get() == customer; });
}

int CustomerQueueLine::size() const {
  return static_cast<int>(std::count_if(_members.begin(), _members.end(),
                                        [](const engine::Ref<Customer>& c) { return !!c; }));
}

Customer* CustomerQueueLine::front() const {
  for (const auto& c : _members)
    if (c) return c.Get();
  return nullptr;
}

glm::vec3 CustomerQueueLine::SpotOf(const Customer* customer) const {
  int index = 0;
  for (const auto& c : _members) {
    // Destroyed members are skipped without being counted, so the index agrees with size() and
    // front() even before the next Prune.
    if (!c) continue;
    if (c.Get() == customer) break;
    ++index;
  }
  return Spot(index);
}

glm::vec3 CustomerQueueLine::Spot(int index) const {
  // A perRow of 0 or less means one straight row without folds, and the test also avoids a
  // division by zero.
  const int row = perRow > 0 ? index / perRow : 0;
  int along = perRow > 0 ? index % perRow : index;
  // With 6 per row, index 5 ends the first row at along 5. Index 6 has along 0, which becomes 5,
  // right beside it, and index 7 becomes 4.
  if (row % 2 == 1) along = perRow - 1 - along;  // every other row walks back: a snake
  const engine::Transform* t = transform();
  glm::vec3 back = -t->forward(), side = t->right() * (turn < 0 ? -1.0f : 1.0f);
  // Dropping the height keeps every spot level with the place itself, even if that is tilted.
  back.y = side.y = 0;
  return t->position() + back * (spacing * static_cast<float>(along)) +
         side * (spacing * static_cast<float>(row));
}

void CustomerQueueLine::Serialize(engine::Archive& a) {
  a("spacing", spacing)("perRow", perRow)("turn", turn);
}
