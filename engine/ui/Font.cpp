/*
 * Rasterises two font files with stb_truetype into one single-channel atlas and answers lookups of
 * glyphs, kerning and metrics at the baked size. The constructor does all the baking: it packs
 * each face in turn, then lets a failed face borrow the other's data, or draws boxes when both
 * failed. Find and Kerning only read what was stored then. Default shares one instance.
 */
#include "engine/ui/Font.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Bitmaps.h"

// The one definition of the font rasteriser in the program.
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

constexpr int kAtlasSize = 1024;
constexpr int kPadding = 2;  // keeps neighbours out of linear filtering
// Symbols beyond Latin-1 that the game's texts use.
constexpr int kExtras[] = {0x2026, 0x2022, 0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x20AC,
                           0x2190, 0x2191, 0x2192, 0x2193, 0x2713, 0x2717, 0x2605, 0x2665, 0x221E};

// An empty file counts as a failure too, so the font parser never sees an empty buffer.
bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !out.empty();
}

Glyph FromPacked(const stbtt_packedchar& p) {
  Glyph g;
  g.offsetMin = {p.xoff, p.yoff};
  g.offsetMax = {p.xoff2, p.yoff2};
  g.uvMin = {p.x0 / float(kAtlasSize), p.y0 / float(kAtlasSize)};
  g.uvMax = {p.x1 / float(kAtlasSize), p.y1 / float(kAtlasSize)};
  g.advance = p.xadvance;
  return g;
}

}  // namespace

Font& Font::Default() {
  static Font font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                   "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
  return font;
}

Font::Font(const std::string& regularPath, const std::string& boldPath, Bitmap* target) {
  Bitmap& atlas = target ? *target : Bitmaps::Get(Texture2D::Font);
  atlas.width = atlas.height = kAtlasSize;
  atlas.channels = 1;
  atlas.pixels.assign(size_t(kAtlasSize) * kAtlasSize, 0);

  stbtt_pack_context pack;
  stbtt_PackBegin(&pack, atlas.pixels.data(), kAtlasSize, kAtlasSize, 0, kPadding, nullptr);
  const std::string paths[2] = {regularPath, boldPath};
  bool metricsSet = false;
  for (int f = 0; f < 2; ++f) {
    FaceData& face = faces_[f];
    // info keeps pointers into data, so both must live until the kerning and metrics below have
    // been read.
    std::vector<unsigned char> data;
    stbtt_fontinfo info;
    if (!ReadFile(paths[f], data) || !stbtt_InitFont(&info, data.data(), 0)) continue;
    stbtt_packedchar latin[256] = {};
    stbtt_packedchar extras[std::size(kExtras)] = {};
    stbtt_pack_range ranges[3] = {};
    // Sizes are em sizes, as a font size means everywhere else.
    const float em = STBTT_POINT_SIZE(kBakedSize);
    // The offset into latin makes the array index equal the code point: 95 glyphs fill 32 to 126
    // and 96 fill 160 to 255.
    ranges[0] = {em, 32, nullptr, 95, latin + 32, 0, 0};
    ranges[1] = {em, 160, nullptr, 96, latin + 160, 0, 0};
    // With a code point list given, the first-code field (0 here) is ignored.
    ranges[2] = {em, 0, const_cast<int*>(kExtras), int(std::size(kExtras)), extras, 0, 0};
    if (!stbtt_PackFontRanges(&pack, data.data(), 0, ranges, 3)) {
      Log::Error(Str("Font: the glyph atlas is too small for \"", paths[f], "\""));
      continue;
    }
    // Slots 127 to 159 were not packed and keep an advance of 0, which Find takes as missing.
    for (int c = 32; c < 256; ++c)
      if (c < 127 || c >= 160) face.latin[c] = FromPacked(latin[c]);
    for (size_t i = 0; i < std::size(kExtras); ++i)
      face.extra[uint32_t(kExtras[i])] = FromPacked(extras[i]);
    face.fallback = face.latin['?'];
    float scale = stbtt_ScaleForMappingEmToPixels(&info, kBakedSize);
    // Only non-zero pairs are stored, scaled from font units to baked pixels. "AV" has the key 65
    // << 8 | 86 = 16726.
    for (int l = 32; l < 127; ++l)
      for (int r = 32; r < 127; ++r)
        if (int k = stbtt_GetCodepointKernAdvance(&info, l, r))
          face.kerning[uint32_t(l) << 8 | uint32_t(r)] = k * scale;
    face.loaded = true;
    // The first face that loads sets the metrics for both, so mixed regular and bold text shares
    // one baseline and line height.
    if (!metricsSet) {
      int a, d, g;
      stbtt_GetFontVMetrics(&info, &a, &d, &g);
      ascent_ = a * scale;
      descent_ = d * scale;
      lineGap_ = g * scale;
      metricsSet = true;
    }
  }
  stbtt_PackEnd(&pack);
  bool any = faces_[Regular].loaded || faces_[Bold].loaded;
  for (int f = 0; f < 2; ++f)
    if (!faces_[f].loaded)
      Log::Error(Str("Font: cannot load \"", paths[f], "\"; ",
                     any ? "using the other face instead" : "text is drawn as boxes"));
  // A missing face borrows the other one; boxes only when both are gone.
  for (int f = 0; f < 2; ++f)
    if (!faces_[f].loaded && faces_[1 - f].loaded) {
      // The copy brings loaded = true along; resetting it keeps loaded() telling whether the
      // face's own file was baked.
      faces_[f] = faces_[1 - f];
      faces_[f].loaded = false;
    }
  for (int f = 0; f < 2; ++f)
    if (!faces_[f].loaded && !faces_[1 - f].loaded) BakeBoxes(atlas, faces_[f], f);
  ++atlas.version;
}

// Outlined boxes in a corner of the atlas stand in for every glyph of a missing face.
void Font::BakeBoxes(Bitmap& atlas, FaceData& face, int faceIndex) {
  // Regular's box starts at x = 996 and Bold's at 968, both at y = 986, so the two never overlap.
  const int w = 24, h = 34, x0 = kAtlasSize - (faceIndex + 1) * (w + 4), y0 = kAtlasSize - h - 4;
  const int stroke = faceIndex == Bold ? 4 : 2;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool edge = x < stroke || y < stroke || x >= w - stroke || y >= h - stroke;
      atlas.pixels[size_t(y0 + y) * kAtlasSize + x0 + x] = edge ? 255 : 0;
    }
  Glyph box;
  box.offsetMin = {2, -float(h)};
  box.offsetMax = {2 + float(w), 0};
  box.uvMin = {x0 / float(kAtlasSize), y0 / float(kAtlasSize)};
  box.uvMax = {(x0 + w) / float(kAtlasSize), (y0 + h) / float(kAtlasSize)};
  box.advance = w + 6;
  // The extra table stays empty, so symbols beyond Latin-1 reach the box through the fallback. The
  // space keeps the box's advance of 30 but has an empty quad.
  for (auto& g : face.latin) g = box;
  face.latin[' '] = Glyph{{0, 0}, {0, 0}, {0, 0}, {0, 0}, box.advance};
  face.fallback = box;
}

// The bound also protects the key: a right value above 255 would spill into the bits of left.
float Font::Kerning(Face face, uint32_t left, uint32_t right) const {
  if (left >= 127 || right >= 127) return 0;
  const auto& table = faces_[face].kerning;
  auto it = table.find(left << 8 | right);
  return it == table.end() ? 0 : it->second;
}

// The reference points into this font's own tables, so it must not outlive the font.
const Glyph& Font::Find(Face face, uint32_t codepoint) const {
  const FaceData& f = faces_[face];
  if (codepoint < 256) {
    const Glyph& g = f.latin[codepoint];
    return g.advance > 0 ? g : f.fallback;
  }
  auto it = f.extra.find(codepoint);
  return it != f.extra.end() ? it->second : f.fallback;
}

}  // namespace engine
