/*
 * Checks the icon atlas from both sides: the drawn texels and the name tables. Each icon name must
 * lead to a cell of its own that holds a visible shape, measured by Coverage on the icon bitmap.
 * Sprite sets then map a set number and an index to such a name, with null for whatever does not
 * exist.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/render/Bitmaps.h"
#include "engine/ui/IconAtlas.h"

namespace engine {
namespace {

// Share of opaque texels in an icon's cell.
float Coverage(const IconRect& r) {
  const Bitmap& b = Bitmaps::Get(Texture2D::Icons);
  // Turns the cell's UV corners into texel bounds; the end bounds are exclusive, so neighbouring
  // cells share no texels.
  int x0 = int(r.uvMin.x * b.width), y0 = int(r.uvMin.y * b.height);
  int x1 = int(r.uvMax.x * b.width), y1 = int(r.uvMax.y * b.height);
  int opaque = 0;
  // Texels are four bytes with alpha last. Only alpha above 128 counts, so faint edge texels do
  // not.
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) opaque += b.pixels[(size_t(y) * b.width + x) * 4 + 3] > 128;
  return float(opaque) / float((x1 - x0) * (y1 - y0));
}

TEST(IconAtlas, EveryIconTheGameNamesIsDrawnInACellOfItsOwn) {
  const char* names[] = {
      "money",   "boost_customers", "boost_money", "rose",        "chamomile", "tulip",
      "honey",   "cotton",          "teddy",       "cocoa_beans", "chocolate", "lavender",
      "perfume", "cash_desk",       "wrapping",    "hand",        "lock",      "arrow",
      "check",   "cross",           "gear",        "sound_on",    "sound_off", "vibration"};
  // Top-left UVs seen so far; a failed insert means two names share one cell.
  std::set<std::pair<float, float>> cells;
  for (const char* name : names) {
    const IconRect* r = IconAtlas::Find(name);
    // Has to stop the test, as the pointer is dereferenced just below.
    ASSERT_NE(r, nullptr) << name;
    EXPECT_TRUE(cells.insert({r->uvMin.x, r->uvMin.y}).second) << name;
    float c = Coverage(*r);
    EXPECT_GT(c, 0.08f) << name;  // something visible, not a blank cell
    EXPECT_LT(c, 0.95f) << name;  // a shape, not a filled square
  }
  EXPECT_EQ(IconAtlas::Find("unicorn"), nullptr);
  const Bitmap& b = Bitmaps::Get(Texture2D::Icons);
  EXPECT_EQ(b.channels, 4);
  EXPECT_GT(b.version, 0u);
}

TEST(IconAtlas, SpriteSetsMapIndicesToIconNames) {
  EXPECT_EQ(*IconAtlas::SpriteName(0, 0), "money");
  EXPECT_EQ(*IconAtlas::SpriteName(0, 1), "rose");
  EXPECT_EQ(*IconAtlas::SpriteName(1, 0), "boost_customers");
  EXPECT_EQ(*IconAtlas::SpriteName(1, 1), "boost_money");
  EXPECT_EQ(IconAtlas::SpriteName(1, 2), nullptr);
  EXPECT_EQ(IconAtlas::SpriteName(-1, 0), nullptr);
  EXPECT_EQ(*IconAtlas::SpriteName(2, 0), "rose") << "one set per good, 2 + its number";
  EXPECT_EQ(*IconAtlas::SpriteName(11, 0), "lavender");
  EXPECT_EQ(IconAtlas::SpriteName(2, 1), nullptr);
  EXPECT_EQ(IconAtlas::SpriteName(40, 0), nullptr);
  // Walks set 0 until the null that marks its end, so names added to it later are checked too.
  for (int i = 0; const std::string* name = IconAtlas::SpriteName(0, i); ++i)
    EXPECT_NE(IconAtlas::Find(*name), nullptr) << *name;

  // There is no atlas instance, so this set stays registered after the test ends.
  IconAtlas::SetSpriteSet(14, {"lock", "gear"});
  EXPECT_EQ(*IconAtlas::SpriteName(14, 1), "gear");
  EXPECT_EQ(IconAtlas::SpriteName(13, 0), nullptr);  // the gap stays empty
}

}  // namespace
}  // namespace engine
