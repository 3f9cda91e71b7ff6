#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

// Tells the player on screen while progress cannot be saved (a full disk, a read-only or
// refusing save file): shows `notice` until the save store writes again.
class SaveProblemUI : public engine::Component {
 public:
  static constexpr const char* kMessage =
      "Progress cannot be saved right now!\nThe game keeps trying.";

  engine::Ref<engine::GameObject> notice;

  void Start() override;
  void Update() override;
  void Serialize(engine::Archive& a) override;

 private:
  void Show(bool shown);
  bool _shown = false;
};
