/*
 * Builds a row for each shop in the leading opened run and tracks which shop is current. A button
 * press, the start-up restore and walking into a shop all end in TeleportUpdateInfo, which finds
 * the row's index, optionally moves the player and saves the index. Row i must stand for shop i,
 * so rows are rebuilt before an index is looked up.
 */
#include "game/ui/TeleportUI.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/save/SaveStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"
#include "engine/serialize/AuthoredEvent.h"
#include "engine/ui/RectTransform.h"
#include "game/feedback/AudioManager.h"
#include "game/player/PlayerController.h"
#include "game/shop/MagazineManager.h"
#include "game/shop/Magazines.h"
#include "game/ui/TeleportRow.h"

MEADOW_COMPONENT(TeleportUI);
MEADOW_METHOD(TeleportUI, ShowPanel);

Magazines* TeleportUI::_magazines() {
  return Magazines::Instance();
}

void TeleportUI::Awake() {
  currentMagazineIndex = engine::SaveStore::Main().GetInt(teleportIndexSavekey, 0);
  // SwitchPanel does nothing until the panel group is cached here.
  GetCanvasGroup();
}

void TeleportUI::ShowPanel(bool constructUI) {
  SwitchPanel(0.5f);
  if (!constructUI) return;
  ConstructUI();
  AudioManager::Play("ButtonPress_Sound");
}

void TeleportUI::ConstructUI() {
  // Cleared before the early returns, so no stale row can be found by RowAt.
  _rows.clear();
  if (!teleportRowParent) return;
  // Every child of the parent is destroyed, so the row template must not be kept there.
  for (engine::Transform* child : teleportRowParent->children())
    world().Destroy(child->gameObject());
  Magazines* registry = _magazines();
  if (!registry || !teleportRow) return;
  for (const auto& shop : registry->magazineList) {
    // Only the leading run of opened shops has rows.
    if (!shop || !shop->bought) break;
    engine::GameObject* copy = world().Instantiate(teleportRow->gameObject(), teleportRowParent.Get());
    auto* row = copy ? copy->GetComponent<TeleportRow>() : nullptr;
    // Stops instead of skipping, since a gap would shift later rows away from their shops'
    // indices.
    if (!row) break;
    copy->SetActive(true);
    // Rows stack downward from the template's place, one row height apart.
    if (auto* rect = copy->GetComponent<engine::RectTransform>())
      rect->anchoredPosition.y -= rect->sizeDelta.y * static_cast<float>(_rows.size());
    // Taken before the row is added: the third row sees a size of 2 and gets index 2.
    const int index = static_cast<int>(_rows.size());
    _rows.emplace_back(row);
    row->Initialize(this, shop->magazineName, shop->teleportPosition.Get(),
                    index != currentMagazineIndex);
  }
}

TeleportRow* TeleportUI::RowAt(int index) const {
  if (index < 0 || index >= static_cast<int>(_rows.size())) return nullptr;
  return _rows[static_cast<size_t>(index)].Get();
}

void TeleportUI::TeleportUpdateInfo(TeleportRow* row, const glm::vec3& position, bool movePlayer) {
  for (size_t i = 0; i < _rows.size(); ++i) {
    // Rows are matched by identity; one that is not in the current list changes neither the index
    // nor the save.
    if (_rows[i].Get() != row) continue;
    currentMagazineIndex = static_cast<int>(i);
    if (movePlayer && player) player->MoveToPosition(position);
    engine::SaveStore::Main().SetInt(teleportIndexSavekey, currentMagazineIndex);
    break;
  }
  if (IsOpen()) {
    // The window is open here, so switching it closes it; false avoids rebuilding the rows.
    ShowPanel(false);
    AudioManager::Play("ButtonPress_Sound");
  }
}

void TeleportUI::TeleportToLastPosition() {
  ConstructUI();
  TeleportRow* row = RowAt(currentMagazineIndex);
  if (!row && !_rows.empty()) {
    // A saved shop that is not open (a tampered save, or a shop taken out of the scene):
    // the player starts in the first shop.
    engine::Log::Warning(engine::Str("save: key \"", teleportIndexSavekey, "\" names shop ",
                                     currentMagazineIndex, ", which is not open; starting in shop 0"));
    currentMagazineIndex = 0;
    // The first build compared rows with the rejected index, so a second one is needed to hide the
    // button of shop 0.
    ConstructUI();
    row = RowAt(0);
  }
  // With no opened shop there is no row, and both player and saved index stay as they are.
  if (row) row->Teleport();
}

void TeleportUI::TeleportFromScene(int magazineIndex) {
  // Gives a shop opened since the last build its row before the lookup.
  ConstructUI();
  // The area of a shop that is not open yet changes nothing.
  if (TeleportRow* row = RowAt(magazineIndex)) TeleportUpdateInfo(row, glm::vec3(0), false);
}

MagazineManager* TeleportUI::CurrentMagazine() const {
  Magazines* registry = _magazines();
  // Checked against the whole shop list, not the rows, so a loaded index may name an unopened shop
  // until TeleportToLastPosition corrects it.
  if (!registry || currentMagazineIndex < 0 ||
      currentMagazineIndex >= static_cast<int>(registry->magazineList.size()))
    return nullptr;
  return registry->magazineList[static_cast<size_t>(currentMagazineIndex)].Get();
}

void TeleportUI::Serialize(engine::Archive& a) {
  a("teleportRowParent", teleportRowParent)("teleportRow", teleportRow)("player", player);
}
