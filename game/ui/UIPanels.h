#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/World.h"

class UIPanel;

// The scene's enabled panels, for the keyboard: Escape closes the panel opened last (or,
// with none open, opens the settings), and while a panel that takes the input is open the
// keys and the controller's stick do not walk the player.
class UIPanels : public engine::WorldSystem {
 public:
  explicit UIPanels(engine::World&) {}
  ~UIPanels() override;
  // After the input has latched this frame's keys, before any FixedUpdate reads the axes.
  int Order() const override { return -80; }
  void BeginFrame(engine::World& world) override;
  void OnSceneUnload(engine::World& world) override;

  void Add(UIPanel* panel);
  void Remove(UIPanel* panel);
  // A serial for a panel that opens now: the highest open one is on top.
  uint64_t NextOpening() { return ++openings_; }

  // The open panel opened last; nullptr when none is open.
  UIPanel* Top() const;
  bool InputTaken() const;

 private:
  void OnEscape();

  std::vector<UIPanel*> panels_;
  uint64_t openings_ = 0;
};
