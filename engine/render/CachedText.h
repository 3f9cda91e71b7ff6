#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>

#include "engine/render/Bitmaps.h"
#include "engine/render/DrawList2D.h"

namespace engine {

// Rich text laid out once at the origin and kept until its text or style changes, so a
// label that stays the same costs a copy of its quads per frame and allocates nothing.
class CachedText {
 public:
  // The laid-out size; lays the text out again only when it or the style changed.
  glm::vec2 Update(const std::string& text, const TextStyle& style);
  // Appends the kept quads with the top-left of the first line at `origin`.
  void AppendTo(DrawList2D& out, glm::vec2 origin) const;

 private:
  std::string text_;
  TextStyle style_;
  uint32_t atlases_ = 0;  // versions of the atlases it was laid out with
  bool valid_ = false;
  glm::vec2 size_{0};
  DrawList2D quads_;
};

}  // namespace engine
