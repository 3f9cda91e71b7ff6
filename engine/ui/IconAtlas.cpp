/*
 * Paints a table of icons, built from signed distance functions, into one square RGBA texture, and
 * looks them up by name or by sprite set and index. A shape is a function of position, Painter
 * turns it into blended pixels, and each table entry strings such calls together. The first use of
 * any public method builds the single instance, which paints every icon and fills the default
 * sets, so callers need no set-up step. An icon's place in the table fixes its cell, and order_
 * keeps that same order so that Pixels can find the cell again.
 */
#include "engine/ui/IconAtlas.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/base/Color.h"
#include "engine/render/Bitmaps.h"

namespace engine {
namespace {

constexpr int kCell = 64;
constexpr int kColumns = 8;
// The atlas is 512 pixels wide with 8 x 8 cells, so the icon table may hold at most 64 entries.
constexpr int kAtlas = kCell * kColumns;

using glm::vec2;
// Signed distance in cell pixels (negative inside), with y down.
using Shape = std::function<float(vec2)>;

Shape Circle(vec2 c, float r) {
  return [=](vec2 p) { return glm::length(p - c) - r; };
}
// An approximation: the sign is exact, but the distance is scaled by the smaller radius. With
// radii {8, 4}, a point 2 pixels beyond the long end gives (1.25 - 1) * 4 = 1, so the edge is
// softer there.
Shape Ellipse(vec2 c, vec2 r) {
  return [=](vec2 p) { return (glm::length((p - c) / r) - 1) * std::min(r.x, r.y); };
}
// half is the outer half size, rounded corners included. With half {18, 18} and radius 6, a point
// 20 to the right of the centre gives q = (8, -12) and a distance of 8 - 6 = 2.
Shape Box(vec2 c, vec2 half, float radius = 0) {
  return [=](vec2 p) {
    vec2 q = glm::abs(p - c) - half + radius;
    return glm::length(glm::max(q, vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
  };
}
// A line with round ends, where r is half the thickness. The ends must differ, since their squared
// distance is a divisor.
Shape Segment(vec2 a, vec2 b, float r) {
  return [=](vec2 p) {
    vec2 pa = p - a, ba = b - a;
    // The nearest point on the line as a fraction from a to b; the clamp is what makes the ends
    // round.
    float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
  };
}
// Takes the nearest edge for the distance and counts edge crossings for the sign. Outlines may be
// concave and wound either way, but need at least one point and no two equal neighbours.
Shape Polygon(std::vector<vec2> v) {
  return [v = std::move(v)](vec2 p) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
      vec2 e = v[j] - v[i], w = p - v[i];
      vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
      d = std::min(d, glm::dot(b, b));
      // All three true or all three false means that a horizontal ray from p crosses this edge.
      // Pairing >= with < counts a corner shared by two edges only once. An odd number of
      // crossings leaves s negative, which is inside.
      bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    // d holds squared distances up to here, so one square root serves all edges.
    return s * std::sqrt(d);
  };
}
// width is measured to each side of r: radius 25 with width 6 covers 19 to 31.
Shape Ring(vec2 c, float r, float width) {
  return [=](vec2 p) { return std::abs(glm::length(p - c) - r) - width; };
}
// Negating b swaps its inside and outside, so max keeps the part of a that lies outside b. The
// operands are captured by copy, so temporaries may be passed.
Shape Minus(Shape a, Shape b) {
  return [=](vec2 p) { return std::max(a(p), -b(p)); };
}
// A point is inside only when both distances are negative; used to cut shapes with a box.
Shape And(Shape a, Shape b) {
  return [=](vec2 p) { return std::max(a(p), b(p)); };
}

// Takes 0xRRGGBB: 0xffc83d becomes 1, 200/255 and 61/255.
Color Rgb(int hex) {
  return {((hex >> 16) & 255) / 255.0f, ((hex >> 8) & 255) / 255.0f, (hex & 255) / 255.0f};
}

// Paints shapes into one cell, front to back in call order, with smooth edges.
class Painter {
 public:
  // Cells run left to right, then down: cell 10 is column 2, row 1, with its corner at (128, 64).
  Painter(Bitmap& b, int cell)
      : b_(b), x0_((cell % kColumns) * kCell), y0_((cell / kColumns) * kCell) {}
  // Each call blends over what the cell already holds, so later shapes cover earlier ones;
  // returning the painter allows chained calls.
  Painter& operator()(const Shape& shape, Color c) {
    for (int y = 0; y < kCell; ++y)
      for (int x = 0; x < kCell; ++x) {
        // Sampled at the pixel centre: an edge running through it gives half cover, half a pixel
        // further in gives full cover, half a pixel out gives none.
        float cover = std::clamp(0.5f - shape(vec2(x + 0.5f, y + 0.5f)), 0.0f, 1.0f) * c.a;
        // Besides saving work, this keeps outA above zero for the division below.
        if (cover <= 0) continue;
        uint8_t* px = &b_.pixels[(size_t(y0_ + y) * kAtlas + x0_ + x) * 4];
        // Colours are stored without alpha multiplied in, hence the division by outA. Half cover
        // on an empty pixel gives alpha 0.5 with the full source colour, so edges do not darken.
        float dstA = px[3] / 255.0f, outA = cover + dstA * (1 - cover);
        const float src[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k) {
          float v = (src[k] * cover + px[k] / 255.0f * dstA * (1 - cover)) / outA;
          px[k] = uint8_t(std::lround(v * 255));
        }
        px[3] = uint8_t(std::lround(outA * 255));
      }
    return *this;
  }

 private:
  Bitmap& b_;
  int x0_, y0_;
};

// Nearly all parts scale with r, so the same drawing serves the large single coin and the smaller
// pair.
void Coin(Painter& p, vec2 c, float r) {
  p(Circle(c, r), Rgb(0xb8860b))(Circle(c, r * 0.82f), Rgb(0xffc83d))(Ring(c, r * 0.55f, 2),
                                                                      Rgb(0xd99a1e));
  p(Box(c, {r * 0.12f, r * 0.34f}, 1), Rgb(0xb8860b));
}

// The box keeps only the top 16 rows of the body ellipse, giving round shoulders and a flat base
// at c.y + 16.
void Person(Painter& p, vec2 c, Color col) {
  p(Circle(c + vec2(0, -10), 8), col)(
      And(Ellipse(c + vec2(0, 14), {14, 14}), Box(c + vec2(0, 8), {16, 8})), col);
}

// Ends at x = 34, which leaves the right side of the cell for the sound waves or the cross.
void Speaker(Painter& p) {
  p(Box({18, 32}, {6, 8}, 1), Rgb(0xeeeeee))(Polygon({{20, 26}, {34, 14}, {34, 50}, {20, 38}}),
                                             Rgb(0xeeeeee));
}

// The stem comes first so that the petals cover its top. Also drawn on the app icon.
void Rose(Painter& p) {
  p(Segment({32, 34}, {32, 60}, 2.5f), Rgb(0x2e8b3a))(Ellipse({40, 48}, {8, 4}), Rgb(0x3fa34d));
  for (int i = 0; i < 5; ++i) {
    // Petals sit 72 degrees apart; the quarter turn back puts the first at the top, as y points
    // down.
    float a = i * 6.2832f / 5 - 1.5708f;
    p(Circle(vec2(32, 24) + vec2(std::cos(a), std::sin(a)) * 10.0f, 9), Rgb(0xc8102e));
  }
  p(Circle({32, 24}, 8), Rgb(0xe8334a))(Ring({32, 24}, 4, 1.2f), Rgb(0x9e0b22));
}

using Draw = void (*)(Painter&);
struct IconDef {
  const char* name;
  Draw draw;
};

// The position here decides an icon's cell, and the name is its lookup key. The names in the
// default sprite sets must match these.
const IconDef kIcons[] = {
    {"money",
     [](Painter& p) {
       Coin(p, {32, 32}, 27);
     }},
    {"rose", Rose},
    {"chamomile",
     [](Painter& p) {
       for (int i = 0; i < 12; ++i) {
         // Twelve petals, 30 degrees apart, reach out to 22 + 5 = 27 pixels; the disc painted
         // afterwards hides their inner ends.
         float a = i * 6.2832f / 12;
         vec2 d(std::cos(a), std::sin(a));
         p(Segment(vec2(32, 32) + d * 8.0f, vec2(32, 32) + d * 22.0f, 5), Rgb(0xfafafa));
       }
       p(Circle({32, 32}, 9), Rgb(0xf5c518));
     }},
    {"honey",
     [](Painter& p) {
       p(Box({32, 38}, {18, 18}, 6), Rgb(0xe8a317))(Box({32, 16}, {15, 5}, 2), Rgb(0x8b5a2b));
       p(Box({26, 34}, {4, 9}, 3), Rgb(0xf7cf6b));
     }},
    {"tulip",
     [](Painter& p) {
       p(Segment({32, 36}, {32, 60}, 2.5f), Rgb(0x2e8b3a))(Ellipse({24, 50}, {4, 9}),
                                                           Rgb(0x3fa34d));
       // The box cuts the circle flat at y = 18, and the three pointed petals then rise above the
       // cut.
       p(And(Circle({32, 24}, 14), Box({32, 29}, {16, 11})), Rgb(0xe0457b));
       p(Polygon({{18, 26}, {20, 8}, {28, 20}}), Rgb(0xe0457b))(
           Polygon({{25, 20}, {32, 6}, {39, 20}}), Rgb(0xf0628f));
       p(Polygon({{36, 20}, {44, 8}, {46, 26}}), Rgb(0xe0457b));
     }},
    {"cotton",
     [](Painter& p) {
       p(Polygon({{20, 44}, {44, 44}, {32, 58}}), Rgb(0x8b5a2b));
       const vec2 puffs[] = {{22, 32}, {42, 32}, {32, 22}, {32, 36}, {24, 20}, {40, 20}};
       for (vec2 c : puffs) p(Circle(c, 10), Rgb(0xf4f4f4));
       p(Circle({32, 28}, 4), Rgb(0xdcdcdc));
     }},
    {"teddy",
     [](Painter& p) {
       p(Circle({16, 16}, 8), Rgb(0x8b5a2b))(Circle({48, 16}, 8), Rgb(0x8b5a2b));
       p(Circle({16, 16}, 4), Rgb(0xc4915e))(Circle({48, 16}, 4), Rgb(0xc4915e));
       p(Circle({32, 34}, 22), Rgb(0xa0672f))(Ellipse({32, 42}, {10, 8}), Rgb(0xd9b38c));
       p(Circle({24, 28}, 3), Rgb(0x222222))(Circle({40, 28}, 3), Rgb(0x222222));
       p(Ellipse({32, 38}, {4, 3}), Rgb(0x3b2414));
     }},
    // A ribbed pod lying on its side, its stalk to the right, as the model lies.
    {"cocoa_beans",
     [](Painter& p) {
       p(Ellipse({30, 34}, {24, 14}), Rgb(0x8a5430))(Ellipse({26, 29}, {14, 5}), Rgb(0xa86a3e));
       p(Segment({12, 34}, {48, 34}, 1.4f), Rgb(0x5e3518))(Segment({16, 27}, {44, 27}, 1.2f),
                                                           Rgb(0x5e3518));
       p(Segment({16, 41}, {44, 41}, 1.2f), Rgb(0x5e3518));
       p(Segment({53, 34}, {60, 30}, 2.5f), Rgb(0x5f8f3a));
     }},
    {"chocolate",
     [](Painter& p) {
       p(Box({32, 32}, {20, 26}, 3), Rgb(0x4a2612));
       for (int r = 0; r < 3; ++r)
         for (int c = 0; c < 2; ++c)
           p(Box({23 + c * 18.0f, 16 + r * 16.0f}, {7, 6}, 1.5f), Rgb(0x6e3a1c));
       // The gold wrapper over the lower half, with its darker band.
       p(Polygon({{11, 40}, {53, 34}, {53, 59}, {11, 59}}), Rgb(0xe0b028));
       p(Polygon({{11, 47}, {53, 41}, {53, 47}, {11, 53}}), Rgb(0xb8860b));
     }},
    {"perfume",
     [](Painter& p) {
       p(Box({32, 40}, {18, 16}, 6), Rgb(0xd6a2e8))(Box({32, 40}, {12, 10}, 4), Rgb(0xe9c9f3));
       p(Box({32, 20}, {5, 5}), Rgb(0xc9b6d9))(Box({32, 11}, {8, 5}, 2), Rgb(0xd4af37));
     }},
    {"lavender",
     [](Painter& p) {
       p(Segment({32, 24}, {32, 60}, 2), Rgb(0x4f7d3a));
       for (int i = 0; i < 6; ++i) {
         float y = 8 + i * 6.0f;
         p(Ellipse({28, y}, {4, 5}), Rgb(0x8e6bbf))(Ellipse({36, y + 3}, {4, 5}), Rgb(0xa98bd6));
       }
     }},
    {"cash_desk",
     [](Painter& p) {
       p(Box({32, 44}, {24, 14}, 3), Rgb(0x7f8c8d))(Box({32, 20}, {16, 10}, 2), Rgb(0x34495e));
       p(Box({32, 20}, {12, 6}, 1), Rgb(0x2ecc71))(Box({32, 50}, {14, 3}), Rgb(0x5d6d6e));
       for (int i = 0; i < 3; ++i) p(Box({22 + i * 10.0f, 39}, {3, 2}), Rgb(0xecf0f1));
     }},
    {"wrapping",
     [](Painter& p) {
       p(Box({32, 40}, {22, 18}, 2), Rgb(0xd63031))(Box({32, 24}, {24, 5}, 1), Rgb(0xe84343));
       p(Box({32, 40}, {4, 18}), Rgb(0xfdcb6e))(Box({32, 24}, {4, 5}), Rgb(0xfdcb6e));
       p(Ellipse({24, 14}, {8, 5}), Rgb(0xfdcb6e))(Ellipse({40, 14}, {8, 5}), Rgb(0xfdcb6e));
     }},
    {"boost_customers",
     [](Painter& p) {
       Person(p, {40, 28}, Rgb(0x5dade2));
       Person(p, {24, 34}, Rgb(0x2e86c1));
     }},
    {"boost_money",
     [](Painter& p) {
       Coin(p, {40, 24}, 18);
       Coin(p, {24, 40}, 18);
     }},
    {"hand",
     [](Painter& p) {
       p(Segment({28, 10}, {28, 34}, 6), Rgb(0xf5cba7))(Box({34, 44}, {14, 14}, 7), Rgb(0xf5cba7));
       p(Segment({40, 36}, {40, 40}, 5), Rgb(0xe8b48f))(Segment({48, 38}, {48, 42}, 4),
                                                        Rgb(0xe8b48f));
     }},
    {"lock",
     [](Painter& p) {
       p(And(Ring({32, 26}, 12, 3.5f), Box({32, 18}, {20, 16})), Rgb(0xb2bec3));
       p(Segment({20, 26}, {20, 32}, 3.5f), Rgb(0xb2bec3))(Segment({44, 26}, {44, 32}, 3.5f),
                                                           Rgb(0xb2bec3));
       // The body goes on after the shackle to cover the lower ends of its legs.
       p(Box({32, 44}, {18, 14}, 3), Rgb(0xf1c40f))(Circle({32, 42}, 4), Rgb(0x7d6608));
       p(Box({32, 49}, {1.5f, 5}), Rgb(0x7d6608));
     }},
    {"arrow",
     [](Painter& p) {
       p(Polygon({{32, 6}, {56, 32}, {42, 32}, {42, 58}, {22, 58}, {22, 32}, {8, 32}}),
         Rgb(0xffffff));
     }},
    {"check",
     [](Painter& p) {
       p(Segment({12, 34}, {26, 48}, 5), Rgb(0x27ae60))(Segment({26, 48}, {52, 16}, 5),
                                                        Rgb(0x27ae60));
     }},
    {"cross",
     [](Painter& p) {
       p(Segment({14, 14}, {50, 50}, 5), Rgb(0xe74c3c))(Segment({50, 14}, {14, 50}, 5),
                                                        Rgb(0xe74c3c));
     }},
    {"gear",
     [](Painter& p) {
       for (int i = 0; i < 8; ++i) {
         float a = i * 6.2832f / 8;
         vec2 d(std::cos(a), std::sin(a));
         // The round inner ends of the teeth reach in to 16 - 4.5 = 11.5, so they stay clear of
         // the hole of radius 7.
         p(Segment(vec2(32, 32) + d * 16.0f, vec2(32, 32) + d * 24.0f, 4.5f), Rgb(0x95a5a6));
       }
       p(Minus(Circle({32, 32}, 19), Circle({32, 32}, 7)), Rgb(0x95a5a6));
     }},
    {"sound_on",
     [](Painter& p) {
       Speaker(p);
       // Both boxes start at x = 40, which turns the rings into arcs to the right of the speaker.
       p(And(Ring({34, 32}, 10, 2), Box({50, 32}, {10, 20})), Rgb(0xeeeeee));
       p(And(Ring({34, 32}, 18, 2), Box({54, 32}, {14, 26})), Rgb(0xeeeeee));
     }},
    {"sound_off",
     [](Painter& p) {
       Speaker(p);
       p(Segment({40, 24}, {54, 40}, 3), Rgb(0xe74c3c))(Segment({54, 24}, {40, 40}, 3),
                                                        Rgb(0xe74c3c));
     }},
    {"vibration",
     [](Painter& p) {
       p(Box({32, 32}, {11, 20}, 3), Rgb(0xeeeeee))(Box({32, 30}, {8, 14}, 1), Rgb(0x34495e));
       p(Segment({12, 22}, {12, 42}, 2), Rgb(0xeeeeee))(Segment({52, 22}, {52, 42}, 2),
                                                        Rgb(0xeeeeee));
       p(Segment({5, 26}, {5, 38}, 2), Rgb(0xeeeeee))(Segment({59, 26}, {59, 38}, 2),
                                                      Rgb(0xeeeeee));
     }},
    // White, so an image's colour tints it: radial timers and their dim backing.
    {"ring",
     [](Painter& p) {
       p(Ring({32, 32}, 25, 6), Rgb(0xffffff));
     }},
    // The joystick: a round base and knob, each with a dark rim and a soft shadow so they
    // show on a light floor as on a dark one.
    {"joystick_base",
     [](Painter& p) {
       // The layers add up: 0.45 over a shadow of 0.18 gives 0.45 + 0.18 * 0.55, about 0.55 alpha
       // in the middle.
       p(Circle({32, 33}, 29.5f), Color(0, 0, 0, 0.18f))(Circle({32, 32}, 29),
                                                         Color(0.1f, 0.12f, 0.16f, 0.45f));
       p(Ring({32, 32}, 26.5f, 2.2f), Color(1, 1, 1, 0.85f));
     }},
    {"joystick_knob",
     [](Painter& p) {
       // The shadow reaches y = 34 + 29 = 63, just inside the 64-pixel cell.
       p(Circle({32, 34}, 29), Color(0, 0, 0, 0.25f))(Circle({32, 32}, 28), Rgb(0x3d4a5c));
       p(Circle({32, 32}, 25), Rgb(0xffffff))(Circle({32, 30}, 18), Rgb(0xf1f4f8));
     }},
    // The game's own icon: the window's, and the one installed for the desktop.
    {"app",
     [](Painter& p) {
       p(Box({32, 32}, {31, 31}, 12), Rgb(0x8cc46a))(Box({32, 32}, {27, 27}, 9), Rgb(0xbfe3f2));
       Rose(p);
     }},
};

}  // namespace

// The static local is built on the first call only, and the public methods all come through here,
// so none can see an unpainted atlas.
IconAtlas& IconAtlas::Get() {
  static IconAtlas atlas;
  return atlas;
}

IconAtlas::IconAtlas() {
  Paint();
  // Order matters: index 0 is money and 1 to 10 are the goods, so the loop below makes rose set 2
  // and lavender set 11.
  sets_ = {{"money", "rose", "chamomile", "honey", "tulip", "cotton", "teddy", "cocoa_beans",
            "chocolate", "perfume", "lavender", "cash_desk", "wrapping"},
           {"boost_customers", "boost_money"}};
  // Sets 2 to 11: one good each (in the goods' numbering), so a label that counts a good
  // shows that good's icon as its <sprite=0>.
  for (size_t good = 1; good <= 10; ++good) sets_.push_back({sets_[0][good]});
}

// Clears the texture to transparent, then gives each table entry the next cell.
void IconAtlas::Paint() {
  Bitmap& b = Bitmaps::Get(Texture2D::Icons);
  b.width = b.height = kAtlas;
  b.channels = 4;
  b.pixels.assign(size_t(kAtlas) * kAtlas * 4, 0);
  int cell = 0;
  for (const IconDef& def : kIcons) {
    Painter painter(b, cell);
    def.draw(painter);
    // Half a texel in, so linear filtering never reads the neighbouring cell.
    vec2 min((cell % kColumns) * kCell + 0.5f, (cell / kColumns) * kCell + 0.5f);
    // Cell 9 runs from 64.5 to 127.5 texels on both axes, so its uv goes from about 0.126 to
    // 0.249.
    rects_[def.name] = {min / float(kAtlas), (min + float(kCell - 1)) / float(kAtlas)};
    order_.push_back(def.name);
    ++cell;
  }
  ++b.version;
}

// An unknown name leaves rgba untouched. Otherwise it is resized to 64 * 64 * 4 = 16384 bytes and
// overwritten. Calling Get first makes sure the pixels are painted before they are read.
int IconAtlas::Pixels(std::string_view name, std::vector<uint8_t>& rgba) {
  IconAtlas& atlas = Get();
  auto it = std::find(atlas.order_.begin(), atlas.order_.end(), name);
  if (it == atlas.order_.end()) return 0;
  const int cell = int(it - atlas.order_.begin());
  const Bitmap& b = Bitmaps::Get(Texture2D::Icons);
  const int x0 = (cell % kColumns) * kCell, y0 = (cell / kColumns) * kCell;
  rgba.resize(size_t(kCell) * kCell * 4);
  // Copied row by row, because a cell's rows lie a whole atlas width apart in the texture.
  for (int y = 0; y < kCell; ++y)
    std::copy_n(&b.pixels[(size_t(y0 + y) * kAtlas + x0) * 4], kCell * 4,
                &rgba[size_t(y) * kCell * 4]);
  return kCell;
}

// The pointer stays valid because rects_ is filled only during construction.
const IconRect* IconAtlas::Find(std::string_view name) {
  auto& rects = Get().rects_;
  auto it = rects.find(std::string(name));
  return it == rects.end() ? nullptr : &it->second;
}

// A copy, in painting order.
std::vector<std::string> IconAtlas::Names() {
  return Get().order_;
}

// The pointer leads into the stored set, so do not keep it across a SetSpriteSet call that
// replaces that set.
const std::string* IconAtlas::SpriteName(int set, int index) {
  auto& sets = Get().sets_;
  if (set < 0 || size_t(set) >= sets.size() || index < 0 || size_t(index) >= sets[set].size())
    return nullptr;
  return &sets[set][index];
}

// A negative set is ignored. A set past the end grows the list: adding 15 to the initial 12 sets
// leaves 12 to 14 empty, and SpriteName returns nullptr for those.
void IconAtlas::SetSpriteSet(int set, std::vector<std::string> names) {
  if (set < 0) return;
  auto& sets = Get().sets_;
  if (size_t(set) >= sets.size()) sets.resize(set + 1);
  sets[set] = std::move(names);
}

}  // namespace engine
