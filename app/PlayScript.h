#pragma once

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/scene/World.h"

// Timed input for headless runs, given the way a player gives it: a held stick deflection,
// or a finger pressing, dragging and lifting at window pixels (origin top left, y down).
struct PlayScript {
  struct Entry {
    enum class Kind { Axis, PointerDown, PointerDrag, PointerUp };
    double t = 0;
    Kind kind = Kind::Axis;
    glm::vec2 value{0};  // stick deflection, or pointer position
  };
  std::vector<Entry> entries;  // in time order

  // False with one line naming the file and the entry when the file cannot be used.
  static bool Load(const std::string& path, PlayScript& out, std::string& error);
  // The entries of a parsed script; `path` names it in messages.
  static bool Read(const nlohmann::json& doc, const std::string& path, PlayScript& out,
                   std::string& error);
};

// Feeds a script's entries to the input at the start of each frame, by game time.
class PlayScriptSystem : public engine::WorldSystem {
 public:
  explicit PlayScriptSystem(engine::World&) {}
  int Order() const override { return -200; }  // before the input latches this frame's events
  void BeginFrame(engine::World& world) override;

  void SetScript(PlayScript script) {
    script_ = std::move(script);
    next_ = 0;
  }

 private:
  PlayScript script_;
  size_t next_ = 0;
};
