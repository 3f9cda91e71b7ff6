#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Event.h"
#include "engine/nav/NavAgent.h"
#include "engine/render/Animator.h"
#include "engine/render/Renderer.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Image.h"
#include "game/core/CollectableObject.h"
#include "game/core/CustomerState.h"
#include "game/core/WantedResource.h"
#include "game/shop/DeskCustomer.h"

class Bouquet;
class CustomerQueueLine;
class MagazineManager;
class MagazineObjects;
class TargetOrderUI;

// A walking customer with an order: takes the goods from the vitrines line by line, one unit
// per check, then queues at its desks (the wrapping desk first when it wants its flowers
// wrapped), and once paid walks out and removes itself. Decisions are taken by polling every
// checkDelay seconds.
class Customer : public DeskCustomer {
 public:
  // Raised once, when the customer leaves the shop (reached the exit, or destroyed before).
  engine::Event<Customer*, MagazineManager*> CustomerRemoveEvent;
  engine::Ref<engine::Renderer> customerBodyRenderer;
  engine::Ref<engine::Transform> headObjectHolder;
  engine::Ref<engine::Transform> resourcesHolder;
  engine::Ref<engine::Animator> customerAnimator;
  float checkDelay = 0.2f;
  // The service fill. It shows under the order bubble once the customer has one.
  engine::Ref<engine::Image> progressImage;

  bool _wantWrapping = true;

  void SetupCustomer(const glm::vec3& position, std::vector<WantedResource> order,
                     MagazineManager* manager);
  void SetupCustomer(const glm::vec3& position, std::vector<WantedResource> order,
                     const engine::Color& bodyColor, MagazineManager* manager);
  void SetupCustomer(const glm::vec3& position, std::vector<WantedResource> order,
                     const engine::GameObject* head, MagazineManager* manager);
  void SetupCustomer(const glm::vec3& position, std::vector<WantedResource> order,
                     const engine::Color& bodyColor, const engine::GameObject* head,
                     MagazineManager* manager);
  void ChangeBodyColor(const engine::Color& bodyColor);
  void ChangeHead(const engine::GameObject* headObject);
  void CheckForWrapping(float wrappingChance);

  // Called by the desks.
  void FillProgress(float fillAmount) override;
  void StopFillProgress() override;
  CollectableObject* GetOrderedResource() override;
  void SetBouquetObject(Bouquet* bouquet, bool useBox) override;
  void GoToCassa() override;
  engine::Routine CheckCustomerExitState() override;
  void GoToExit();

  const std::vector<WantedResource>& CustomerOrder() const override { return _order; }
  Utils::CustomerState state() const { return _currentState; }
  MagazineManager* magazine() const;
  TargetOrderUI* ui() const;
  const std::vector<engine::Ref<CollectableObject>>& orderedObjects() const {
    return _orderedObjects;
  }
  glm::vec3 exitPoint() const { return _beginPosition - glm::vec3(3, 0, 0); }
  // The desk line the customer waits in, if any.
  CustomerQueueLine* line() const;
  // The vitrine its current line is taken from, if it has set out for one.
  MagazineObjects* targetVitrine() const { return _targetVitrine.Get(); }

  void OnDestroy() override;
  void Serialize(engine::Archive& a) override;

 private:
  void SetCustomerDestination();
  engine::Transform* GetTargetForOrder();
  void CheckTargetPlace();
  void StopMoving();
  void CheckResourceCollection();
  bool Arrived() const;
  void WalkTo(const glm::vec3& destination);
  MagazineObjects* FirstDesk() const;
  // Drops the current line (keeping what was taken) when no vitrine offers its good.
  void GiveUpLine();
  bool AllLinesDone() const { return _currentOrder >= static_cast<int>(_order.size()); }
  void ShowRow();
  void JoinQueue(MagazineObjects* desk);
  void LeaveLine();
  void Remove();

  engine::Routine CheckCustomersState();
  engine::Routine CheckCustomerSellingState();
  engine::Routine CheckCustomerWrappingState();
  engine::Routine KeepPlaceInLine();
  engine::Routine FillImage(float fillAmount);

  glm::vec3 _beginPosition{0};
  engine::Ref<engine::NavAgent> _aiPath;
  std::vector<WantedResource> _order;
  std::vector<engine::Ref<CollectableObject>> _orderedObjects;
  engine::Ref<MagazineManager> _magazineManager;
  int _currentOrder = 0;
  int _currentOrderItemCount = 0;
  engine::RoutineHandle curentCheck;
  Utils::CustomerState _currentState = Utils::CustomerState::GoToTarget;
  int Movement = engine::Animator::StringToHash("Movement");
  int Holder = engine::Animator::StringToHash("ObjectsInHands");
  engine::RoutineHandle fillCoroutine;
  engine::Ref<TargetOrderUI> _ui;

  // The vitrine the current line is taken from, chosen when the customer set out for it.
  engine::Ref<MagazineObjects> _targetVitrine;
  engine::Ref<CustomerQueueLine> _line;
  engine::RoutineHandle _lineCheck;
  glm::vec3 _lineSpot{0};
  bool _walkingInLine = false;
  bool _exiting = false;
  bool _removed = false;
};
