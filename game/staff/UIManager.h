#pragma once

#include "engine/scene/Object.h"
#include "game/core/Singleton.h"

class NoMoneyPopUp;
class TeleportUI;

// Where the rest of the game finds the shared windows.
class UIManager : public Project::Internal::Singleton<UIManager> {
 public:
  engine::Ref<NoMoneyPopUp> noMoneyPopUp;
  engine::Ref<TeleportUI> teleportWindow;

  void Serialize(engine::Archive& a) override;
};
