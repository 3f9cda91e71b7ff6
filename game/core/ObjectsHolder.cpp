/*
 * Keeps carried items as a column under a marker, index 0 at the bottom. Adding appends on top,
 * while taking closes the gap by sliding the others down. Both refresh the count label and, for
 * the player, play feedback. SetCharacterData must come before the first add, as capacity is 0
 * without it.
 */
#include "game/core/ObjectsHolder.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"
#include "game/core/FillText.h"
#include "game/feedback/AudioManager.h"
#include "game/feedback/VibrationController.h"
#include "game/player/CharacterData.h"
#include "game/ui/Tutorial.h"

MEADOW_COMPONENT(ObjectsHolder);

void ObjectsHolder::SetCharacterData(CharacterData* data) {
  _data = data;
}

int ObjectsHolder::Capacity() const {
  return _data ? _data->InventoryCapacity : 0;
}

// With no character data this is 0 >= 0, so the hands count as full and every item is refused.
bool ObjectsHolder::HandsIsFull() const {
  // At or past it: a capacity lowered under a loaded column must still refuse more.
  return ObjectsCountInHand() >= Capacity();
}

bool ObjectsHolder::AddToList(CollectableObject* item, const glm::vec3& localScale) {
  if (!item || HandsIsFull() || !listBeginPosition) return false;
  if (item->Settings() && item->Settings()->type == Utils::ObjectType::Honey)
    Tutorial::Report(Tutorial::TutorialPath::StopArrow);
  _objects.emplace_back(item);
  // The parent comes first, because the scale, rotation and slot that follow are local to it.
  item->transform()->SetParent(listBeginPosition.Get(), true);
  item->SetScale(localScale);
  item->RotateToBaseValue();
  SortCollection();
  PlayFeedback("CollectObject_Vibration");
  ActualizeObjectsCountText(ObjectsCountInHand());
  return true;
}

void ObjectsHolder::PlayFeedback(const char* vibrationKey) {
  if (!isPlayer) return;  // workers carry silently
  VibrationController::Play(vibrationKey);
  AudioManager::Play("CollectObject_Sound");
}

// Moves the whole column to another marker. With null the items stay where they are, and AddToList
// refuses new ones until a marker is set.
void ObjectsHolder::UpdateBeginPosition(engine::Transform* marker) {
  listBeginPosition = marker;
  if (!marker || _objects.empty()) return;
  // Each keeps the local scale it was given for the column, as a new item would.
  for (auto& item : _objects) {
    if (!item) continue;
    engine::Transform* t = item->transform();
    const glm::vec3 scale = t->localScale();
    t->SetParent(marker);
    t->SetLocalScale(scale);
  }
  SortCollection();
}

// Needs a valid index and a living item; both callers make sure of that. The item stays parented
// to the marker until its new owner takes it.
CollectableObject* ObjectsHolder::Take(size_t index) {
  CollectableObject* item = _objects[index].Get();
  _objects.erase(_objects.begin() + static_cast<long>(index));
  // A slide into its old slot must not follow the item to its next owner; its other
  // tweens (a bed's growth) must go on.
  item->StopSlide();
  SortCollection();
  ActualizeObjectsCountText(ObjectsCountInHand());
  PlayFeedback("PutObject_Vibration");
  return item;
}

// Searches from the bottom, so the lowest item of the good is the one given up.
CollectableObject* ObjectsHolder::RemoveFromList(const ObjectSettings* resource) {
  for (size_t i = 0; i < _objects.size(); ++i)
    if (_objects[i] && _objects[i]->PropertyMatch(resource)) return Take(i);
  return nullptr;
}

CollectableObject* ObjectsHolder::RemoveFromList() {
  // Items destroyed by someone else while carried are dropped from the column first.
  std::erase_if(_objects, [](const engine::Ref<CollectableObject>& o) { return !o; });
  return _objects.empty() ? nullptr : Take(0);
}

// Reads the bottom item, the one RemoveFromList() hands out next; null if that item has been
// destroyed.
ObjectSettings* ObjectsHolder::GetLastObjectSettings() const {
  return !_objects.empty() && _objects[0] ? _objects[0]->Settings() : nullptr;
}

glm::vec3 ObjectsHolder::BeginPosition() const {
  return listBeginPosition ? listBeginPosition->position() : transform()->position();
}

// With a base of 0.5 and a spacing of 0.2, the third item glides to 0.5 + 2 * 0.2 = 0.9. A
// destroyed item still holds its slot until it is dropped.
void ObjectsHolder::SortCollection() {
  if (!listBeginPosition) return;
  const float base = listBeginPosition->localPosition().y;
  for (size_t i = 0; i < _objects.size(); ++i)
    if (CollectableObject* item = _objects[i].Get())
      item->SetPosition({0, base + objectsInListDistance * static_cast<float>(i), 0});
}

void ObjectsHolder::ActualizeObjectsCountText(int count) {
  if (!capacityText) return;
  const int capacity = Capacity();
  std::string text;
  if (showCurrentObjectsCount && count > 0) text = Utils::FillText(count, capacity);
  // Overrides the count even when counts are hidden: with capacity 5, three items read "3/5" and
  // five read "MAX".
  if (count >= capacity) text = "MAX";
  capacityText->text = text;
  if (changeTextPosition && listBeginPosition) {
    // The label floats five spacings above the column's top: 3 items at 0.2 put it 1.6 over the
    // marker.
    glm::vec3 p = listBeginPosition->position();
    capacityText->transform()->SetPosition(
        {p.x, p.y + objectsInListDistance * static_cast<float>(count + 5), p.z});
  }
}

void ObjectsHolder::Serialize(engine::Archive& a) {
  a("objectsInListDistance", objectsInListDistance)("listBeginPosition", listBeginPosition)(
      "capacityText", capacityText)("showCurrentObjectsCount", showCurrentObjectsCount)(
      "changeTextPosition", changeTextPosition)("isPlayer", isPlayer);
}
