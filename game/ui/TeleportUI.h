#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/Object.h"
#include "game/ui/UIPanel.h"

class MagazineManager;
class Magazines;
class PlayerController;
class TeleportRow;

// The teleport window: one row per opened shop, moving the player there at once. It also
// remembers (and saves) the shop the player is in, and puts the player back there at start.
class TeleportUI : public UIPanel {
 public:
  static constexpr const char* teleportIndexSavekey = "TELEPORT_SAVEKEY";

  engine::Ref<engine::Transform> teleportRowParent;
  engine::Ref<TeleportRow> teleportRow;
  engine::Ref<PlayerController> player;
  // Index of the current shop in the registry's shop list, and of its row.
  int currentMagazineIndex = 0;

  // Opens a closed window, closes an open one; with constructUI, rebuilds the rows first.
  void ShowPanel(bool constructUI);
  void ConstructUI();
  void TeleportUpdateInfo(TeleportRow* row, const glm::vec3& position, bool movePlayer);
  // Called by the registry at the end of its start-up.
  void TeleportToLastPosition();
  // The player walked into a shop's area: it becomes the current shop.
  void TeleportFromScene(int magazineIndex);
  MagazineManager* CurrentMagazine() const;
  int CurrentMagazineIndex() const { return currentMagazineIndex; }
  const std::vector<engine::Ref<TeleportRow>>& rows() const { return _rows; }

  void Awake() override;
  void Serialize(engine::Archive& a) override;

 private:
  static Magazines* _magazines();
  // The row of that shop, or nullptr when the shop has none (not opened).
  TeleportRow* RowAt(int index) const;

  std::vector<engine::Ref<TeleportRow>> _rows;
};
