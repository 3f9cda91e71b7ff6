#pragma once

#include "engine/scene/World.h"
#include "game/autoplay/SeenWorld.h"

// The autoplayer's eyes: fills a SeenWorld with what is on the screen. It reads positions,
// label texts, counts shown on labels and the state of visible widgets; it never changes
// anything in the game.
class Perception {
 public:
  // Looks at the world once; `out` is rebuilt in place.
  static void Look(engine::World& world, SeenWorld& out);
  // The first whole number in a label, rich-text tags skipped ("<sprite=0>\n40" is 40);
  // -1 when there is none.
  static int NumberOn(const std::string& label);
  // A label without its rich-text tags and with line breaks as spaces.
  static std::string PlainText(const std::string& label);
};
