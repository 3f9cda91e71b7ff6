#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "game/autoplay/SeenWorld.h"

class JoystickController;
class MagazineObjects;
class Manager;
class Money;
class PlayerController;
class UIPanel;
namespace engine {
class Button;
}

// The autoplayer's eyes: fills a SeenWorld with what is on the screen. It reads positions,
// label texts, counts shown on labels and the state of visible widgets; it never changes
// anything in the game.
class Perception {
 public:
  // Seconds between two surveys of the whole scene for the things worth looking at
  // (stations, windows, buttons: all made with the scene). In between a look reads what
  // the last survey found, hidden things included, so a window that opens is seen at once;
  // money and managers made during play are looked for at the top of the scene every time.
  static constexpr double kSurveyEvery = 10.0;

  // Looks at the world once; `out` is rebuilt in place.
  void Look(engine::World& world, SeenWorld& out);
  // Where the character stands now; none before the first look finds it.
  std::optional<glm::vec3> Where() const;
  // The first whole number in a label, rich-text tags skipped ("<sprite=0>\n40" is 40);
  // -1 when there is none.
  static int NumberOn(const std::string& label);
  // A label without its rich-text tags and with line breaks as spaces.
  static std::string PlainText(const std::string& label);

 private:
  void Survey(engine::World& world);

  double surveyedAt_ = -1e30;
  engine::Ref<PlayerController> player_;
  engine::Ref<JoystickController> touchArea_;
  std::vector<engine::Ref<MagazineObjects>> stations_;
  std::vector<engine::Ref<Money>> notes_;
  std::vector<engine::Ref<Manager>> managers_;
  std::vector<engine::Ref<UIPanel>> panels_;
  std::vector<engine::Ref<engine::Button>> buttons_;
  std::vector<Money*> loose_;  // this look's notes and managers
  std::vector<Manager*> walking_;
};
