#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/render/Bitmaps.h"

namespace engine {

// Lays out rich text with the default font and the icon atlas. Tags: <sprite=N> (icon N
// of the style's sprite set, as tall as the line), <color=#rrggbb[aa]> or <color=name>,
// <b>, <size=N> or <size=N%>, <br>, each closed by </...>; "\n" breaks a line too.
// A tag it does not know is drawn as plain text.
class TextLayout {
 public:
  // Appends the quads (screen pixels, y down, `origin` the top-left of the first line) and
  // returns the laid-out size; with no output list it only measures.
  static glm::vec2 Layout(const std::string& richText, const TextStyle& style, glm::vec2 origin,
                          DrawList2D* out);
  // Makes LayoutText use this layout (done at start-up; calling again is harmless).
  static void Install();
  // Height of one line at a pixel size, and the icon size of a <sprite> at that size.
  static float LineHeight(float pixelSize);
};

}  // namespace engine
