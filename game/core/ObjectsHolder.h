#pragma once

#include <vector>

#include "engine/render/WorldLabel.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/CollectableObject.h"

class CharacterData;

// The column of items a character carries in its hands. It keeps order, geometry, the
// capacity rule and the feedback; callers decide what goes in and out.
class ObjectsHolder : public engine::Component {
 public:
  float objectsInListDistance = 1;
  engine::Ref<engine::Transform> listBeginPosition;
  engine::Ref<engine::WorldLabel> capacityText;
  bool showCurrentObjectsCount = true;
  bool changeTextPosition = false;
  bool isPlayer = false;

  void SetCharacterData(CharacterData* data);
  // A new base marker; the items already carried move onto it and slide into their slots.
  void UpdateBeginPosition(engine::Transform* marker);
  bool HandsIsEmpty() const { return _objects.empty(); }
  bool HandsIsFull() const;
  int ObjectsCountInHand() const { return static_cast<int>(_objects.size()); }
  // False, doing nothing, when the column is full.
  bool AddToList(CollectableObject* item, const glm::vec3& localScale);
  // The lowest carried item of that good, or nullptr.
  CollectableObject* RemoveFromList(const ObjectSettings* resource);
  // The bottom item, or nullptr.
  CollectableObject* RemoveFromList();
  // Good of the bottom item; only meaningful when the column is not empty.
  ObjectSettings* GetLastObjectSettings() const;
  glm::vec3 BeginPosition() const;
  void SortCollection();
  void ActualizeObjectsCountText(int count);

  const std::vector<engine::Ref<CollectableObject>>& objects() const { return _objects; }
  int Capacity() const;

  void Serialize(engine::Archive& a) override;

 private:
  CollectableObject* Take(size_t index);
  void PlayFeedback(const char* vibrationKey);

  engine::Ref<CharacterData> _data;
  std::vector<engine::Ref<CollectableObject>> _objects;
};
