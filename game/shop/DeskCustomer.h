#pragma once

#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/core/CollectableObject.h"
#include "game/core/WantedResource.h"

class Bouquet;

// What a desk asks of a customer it serves. The customer implements it; the desks and
// their tests depend on this alone.
class DeskCustomer : public engine::Component {
 public:
  // Goods taken so far, all lines together; read by the wrapping desk.
  int CurrentItemsCount = 0;

  virtual const std::vector<WantedResource>& CustomerOrder() const = 0;
  // Starts filling the progress image by `fillAmount` per frame.
  virtual void FillProgress(float fillAmount) = 0;
  virtual void StopFillProgress() = 0;
  // The good taken last, removed from the hands' list; nullptr once none is left.
  virtual CollectableObject* GetOrderedResource() = 0;
  virtual void SetBouquetObject(Bouquet* bouquet, bool useBox) = 0;
  // A wrapped customer walks on to the cash desk.
  virtual void GoToCassa() = 0;
  // The walk out after payment; the desk starts it on the customer itself.
  virtual engine::Routine CheckCustomerExitState() = 0;
};
