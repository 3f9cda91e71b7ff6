#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <unordered_map>

namespace engine {

struct Bitmap;

// A glyph of the baked atlas, in pixels of the baked size (y down from the baseline).
struct Glyph {
  glm::vec2 offsetMin{0}, offsetMax{0};  // quad corners relative to the pen on the baseline
  glm::vec2 uvMin{0}, uvMax{0};
  float advance = 0;
};

// DejaVu Sans (regular and bold) baked once into the shared glyph atlas. Layout at any
// pixel size scales the baked metrics. Without the font files every glyph is a box, so
// text still shows where it would be.
class Font {
 public:
  enum Face { Regular = 0, Bold = 1 };
  static constexpr float kBakedSize = 48;  // em size in pixels

  // The process-wide font, baked on first use into Bitmaps::Get(Texture2D::Font).
  static Font& Default();

  // Bakes from the given files into `atlas` (the shared glyph texture when null). A file
  // that cannot be read is reported; its face borrows the other one, or boxes without both.
  Font(const std::string& regularPath, const std::string& boldPath, Bitmap* atlas = nullptr);

  // The glyph of a code point, or the fallback glyph when the atlas has none.
  const Glyph& Find(Face face, uint32_t codepoint) const;
  // Extra advance between two ASCII characters at the baked size (negative for "AV").
  float Kerning(Face face, uint32_t left, uint32_t right) const;
  // Metrics at the baked size: ascent above the baseline, descent below it (negative).
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }
  float lineGap() const { return lineGap_; }
  bool loaded(Face face) const { return faces_[face].loaded; }

 private:
  struct FaceData {
    std::array<Glyph, 256> latin{};
    std::unordered_map<uint32_t, Glyph> extra;
    Glyph fallback;
    std::unordered_map<uint32_t, float> kerning;  // left << 8 | right
    bool loaded = false;
  };
  void BakeBoxes(Bitmap& atlas, FaceData& face, int faceIndex);

  std::array<FaceData, 2> faces_;
  // DejaVu's own proportions, kept when the files are missing.
  float ascent_ = kBakedSize * 0.93f, descent_ = -kBakedSize * 0.24f, lineGap_ = 0;
};

}  // namespace engine
