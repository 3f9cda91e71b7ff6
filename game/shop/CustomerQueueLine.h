#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class Customer;

// Where the customers waiting at a desk stand: in arrival order, the first on the desk's
// customer place and the others in a line behind it (against the place's facing), which
// folds sideways every `perRow` places so a long queue stays in the shop. It lives on the
// customer place's object (authored, or added on first use with the defaults).
class CustomerQueueLine : public engine::Component {
 public:
  float spacing = 0.9f;  // between two standing customers
  int perRow = 6;
  float turn = 1;  // the side the line folds to: +1 the place's right, -1 its left

  // The line of a desk's customer place; nullptr without a place.
  static CustomerQueueLine* Of(engine::Transform* place);

  void Join(Customer* customer);  // at the end; a member stays where it is
  void Leave(Customer* customer);
  bool Contains(const Customer* customer) const;
  int size() const;
  // The customer on the first place (the one being served), or nullptr.
  Customer* front() const;
  // A member's place; a non-member's is the first free one.
  glm::vec3 SpotOf(const Customer* customer) const;
  // Where a customer setting out for the desk heads: the first free place.
  glm::vec3 TailSpot() const { return Spot(size()); }
  glm::vec3 Spot(int index) const;

  void Serialize(engine::Archive& a) override;

 private:
  void Prune();
  std::vector<engine::Ref<Customer>> _members;
};
