/*
 * Lays out short tagged strings and compares the quads and the measured size with numbers worked
 * out from the font's own metrics. Text goes through Lay, which calls LayoutText with a fixed
 * origin and keeps both results; Advance supplies the expected widths. Quads come back in drawing
 * order, so tests pick letters by index after asserting the count. Coordinates are pixels with y
 * down. The last test builds fonts of its own and changes the log's global counts and sink, which
 * it must put back.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/render/Bitmaps.h"
#include "engine/ui/Font.h"
#include "engine/ui/IconAtlas.h"
#include "engine/ui/TextLayout.h"

namespace engine {
namespace {

constexpr float kSize = 40;
// Glyph metrics are in pixels at the baked size, so each one is multiplied by this before it is
// compared with a quad. It holds for text of kSize only: a run inside a size=80 tag is twice as
// large.
constexpr float kScale = kSize / Font::kBakedSize;

struct Laid {
  DrawList2D list;
  glm::vec2 size;
};

TextStyle Style() {
  TextStyle style;
  style.pixelSize = kSize;
  return style;
}

// The origin is away from zero so that a layout that forgot to add it would fail the position
// checks. The size does not depend on it.
Laid Lay(const std::string& text, const TextStyle& style = Style()) {
  Laid l;
  l.size = LayoutText(text, style, {100, 200}, &l.list);
  return l;
}

// Kerning is not included, so a sum of advances equals a line's width only when its pairs have no
// kerning; otherwise the kern has to be added, as the AV test does.
float Advance(uint32_t c, Font::Face face = Font::Regular) {
  return Font::Default().Find(face, c).advance * kScale;
}

TEST(TextLayout, MoneyTagIsAnIconAsTallAsTheLineFollowedByTheDigits) {
  Laid l = Lay("<sprite=0>15");
  ASSERT_EQ(l.list.quads.size(), 3u);
  const Quad2D &icon = l.list.quads[0], &one = l.list.quads[1], &five = l.list.quads[2];
  EXPECT_EQ(icon.texture, Texture2D::Icons);
  EXPECT_EQ(one.texture, Texture2D::Font);
  EXPECT_EQ(five.texture, Texture2D::Font);
  const IconRect* money = IconAtlas::Find("money");
  ASSERT_NE(money, nullptr);
  EXPECT_EQ(icon.uvMin, money->uvMin);
  EXPECT_EQ(icon.uvMax, money->uvMax);

  const Font& f = Font::Default();
  float lineHeight = TextLayout::LineHeight(kSize);
  float iconSide = (f.ascent() - f.descent()) * kScale;
  EXPECT_NEAR(icon.max.y - icon.min.y, lineHeight, lineHeight * 0.1f);
  EXPECT_NEAR(icon.max.x - icon.min.x, iconSide, 0.01f);
  EXPECT_FLOAT_EQ(icon.min.x, 100);
  EXPECT_FLOAT_EQ(icon.min.y, 200);
  // The digits start after the icon and sit on one baseline.
  const Glyph& g1 = f.Find(Font::Regular, '1');
  // A quad starts at the pen position plus the glyph's left offset, so the pen is at 100 +
  // iconSide and the offset is added on top.
  EXPECT_NEAR(one.min.x, 100 + iconSide + g1.offsetMin.x * kScale, 0.01f);
  // The icon's width cancels out here. What remains is one advance plus the difference between the
  // two glyphs' left offsets.
  EXPECT_NEAR(five.min.x - one.min.x,
              Advance('1') + (f.Find(Font::Regular, '5').offsetMin.x - g1.offsetMin.x) * kScale,
              0.01f);
  EXPECT_LT(one.max.y, icon.max.y);
  // The width is the sum of advances, not the span from the first quad's left edge to the last
  // one's right edge.
  EXPECT_NEAR(l.size.x, iconSide + Advance('1') + Advance('5'), 0.01f);
  EXPECT_NEAR(l.size.y, lineHeight, 0.01f);
}

TEST(TextLayout, SpriteSetsSelectTheirOwnIcons) {
  TextStyle boosts = Style();
  // The same index means another icon in another set: sprite 0 is the money icon in the default
  // style and boost_customers in set 1.
  boosts.spriteSet = 1;
  Laid l = Lay("<sprite=0><sprite=1>", boosts);
  ASSERT_EQ(l.list.quads.size(), 2u);
  EXPECT_EQ(l.list.quads[0].uvMin, IconAtlas::Find("boost_customers")->uvMin);
  EXPECT_EQ(l.list.quads[1].uvMin, IconAtlas::Find("boost_money")->uvMin);
  // An index outside the set draws nothing instead of a wrong icon.
  EXPECT_TRUE(Lay("<sprite=7>", boosts).list.quads.empty());
}

TEST(TextLayout, UnknownOrMalformedTagsAreDrawnAsText) {
  // Each character, brackets included, must give one quad, so "<wave>a" gives 7. Comparing with
  // size() works because the strings are plain ASCII without spaces; a space has no quad and an
  // accented letter takes two bytes.
  for (const std::string text : {"<wave>a", "<sprite=x>", "<size=big>", "<color=nope>", "a<b"}) {
    SCOPED_TRACE(text);
    Laid l = Lay(text);
    EXPECT_EQ(l.list.quads.size(), text.size());
    for (const Quad2D& q : l.list.quads) EXPECT_EQ(q.texture, Texture2D::Font);
  }
}

TEST(TextLayout, ColourBoldAndSizeTagsApplyUntilClosed) {
  TextStyle style = Style();
  style.color = Color(1, 1, 1, 0.5f);
  // The visible letters are a b c d e a a a, at indexes 0 to 7. Colours nest: closing green at d
  // goes back to red, and closing red at e goes back to the style's colour.
  Laid l =
      Lay("a<color=#ff0000>b<color=green>c</color>d</color>e<b>a</b><size=80>a</size>a", style);
  ASSERT_EQ(l.list.quads.size(), 8u);
  const auto& q = l.list.quads;
  EXPECT_EQ(q[0].color, Color(1, 1, 1, 0.5f));
  EXPECT_EQ(q[1].color, Color(1, 0, 0, 0.5f));  // the label's opacity still applies
  EXPECT_EQ(q[2].color, Color(0, 1, 0, 0.5f));
  EXPECT_EQ(q[3].color, Color(1, 0, 0, 0.5f));
  EXPECT_EQ(q[4].color, Color(1, 1, 1, 0.5f));
  EXPECT_NE(q[5].uvMin, q[0].uvMin);  // bold glyph
  EXPECT_NEAR((q[6].max.y - q[6].min.y) / (q[0].max.y - q[0].min.y), 2, 0.01f);
  EXPECT_NEAR(q[7].max.y - q[7].min.y, q[0].max.y - q[0].min.y, 0.01f);
  // The larger size makes the line taller and keeps one baseline.
  EXPECT_NEAR(l.size.y, TextLayout::LineHeight(80), 0.01f);
  // The tolerance is a whole pixel because the part of the letter that dips past the baseline
  // grows with the size, so the two bottoms need not match exactly.
  EXPECT_NEAR(q[6].max.y, q[7].max.y, 1.0f);
}

// World labels: bold throughout, and a dark rim under every glyph that keeps them
// readable on a light floor; icons keep their own look and get no rim.
TEST(TextLayout, ABoldOutlinedStyleRimsEveryGlyphBeneathTheText) {
  const Laid plain = Lay("<sprite=0>ab");
  TextStyle rimmed = Style();
  rimmed.bold = true;
  rimmed.outline = Color(0, 0, 0, 0.5f);
  const Laid l = Lay("<sprite=0>ab", rimmed);
  // The rim adds nothing to the measured size, and bold from the style measures the same as bold
  // from a tag.
  EXPECT_EQ(l.size, Lay("<sprite=0><b>ab</b>").size);
  // Eight rim copies for each of the two letters make 16 quads, then the icon and the two letters
  // make 19.
  ASSERT_EQ(l.list.quads.size(), 8 * 2 + 3u);
  const auto& q = l.list.quads;
  for (size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(q[i].texture, Texture2D::Font) << i;
    EXPECT_EQ(q[i].color, Color(0, 0, 0, 0.5f)) << i;
  }
  // The text itself comes last, on top, in its own colour and the bold face.
  const Laid bold = Lay("<sprite=0><b>ab</b>");
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(q[16 + i].min, bold.list.quads[i].min) << i;
    EXPECT_EQ(q[16 + i].uvMin, bold.list.quads[i].uvMin) << i;
    EXPECT_EQ(q[16 + i].color, bold.list.quads[i].color) << i;
  }
  EXPECT_NE(q[17].uvMin, plain.list.quads[1].uvMin);
  // Each rim copy of a glyph is the glyph moved by a few pixels.
  for (size_t k = 0; k < 8; ++k) {
    // Rim quads alternate between the letters, so the even indexes 0 to 14 belong to a, whose own
    // quad is 17. With kSize at 40 each shift must be between 1 and 4 pixels.
    const glm::vec2 d = q[2 * k].min - q[17].min;
    EXPECT_GT(glm::length(d), 1.0f) << k;
    EXPECT_LT(glm::length(d), kSize * 0.1f) << k;
    EXPECT_NEAR(glm::length((q[2 * k].max - q[2 * k].min) - (q[17].max - q[17].min)), 0, 1e-3f)
        << k;
  }
}

TEST(TextLayout, LinesBreakAndAlignWithinTheWidestLine) {
  TextStyle centred = Style();
  centred.alignX = 0.5f;
  Laid l = Lay("ii\nWWWW<br>i", centred);
  // Two, four and one letters on three lines; neither the newline nor the br tag leaves a quad.
  ASSERT_EQ(l.list.quads.size(), 7u);
  float line = TextLayout::LineHeight(kSize);
  EXPECT_NEAR(l.size.y, 3 * line, 0.01f);
  EXPECT_NEAR(l.size.x, 4 * Advance('W'), 0.01f);
  const Glyph& i = Font::Default().Find(Font::Regular, 'i');
  // The line "ii" starts after half of the width it leaves free beside the widest line, plus the
  // glyph's left offset.
  EXPECT_NEAR(l.list.quads[0].min.x,
              100 + (l.size.x - 2 * Advance('i')) / 2 + i.offsetMin.x * kScale, 0.01f);
  // Both quads show the same letter, so their offsets cancel and exactly two line heights remain.
  EXPECT_NEAR(l.list.quads[6].min.y - l.list.quads[0].min.y, 2 * line, 0.01f);
  // Measuring gives the same size without drawing.
  EXPECT_EQ(LayoutText("ii\nWWWW<br>i", centred, {0, 0}, nullptr), l.size);
}

TEST(TextLayout, KerningPullsPairsTogether) {
  float kern = Font::Default().Kerning(Font::Regular, 'A', 'V') * kScale;
  // Without a real negative kern the next check would also pass for a layout that ignores kerning.
  ASSERT_LT(kern, 0);
  EXPECT_NEAR(Lay("AV").size.x, Advance('A') + Advance('V') + kern, 1e-3f);
  // Pairs beyond ASCII are not kerned.
  EXPECT_EQ(Font::Default().Kerning(Font::Regular, 'A', 0xC9), 0);
}

TEST(TextLayout, Latin1AndSymbolsHaveGlyphs) {
  const Font& f = Font::Default();
  ASSERT_TRUE(f.loaded(Font::Regular));
  ASSERT_TRUE(f.loaded(Font::Bold));
  const Glyph& fallback = f.Find(Font::Regular, 0x4E00);  // not in the atlas
  for (uint32_t c : {uint32_t(0xE9), uint32_t(0xD7), uint32_t(0x2026), uint32_t('A')})
    EXPECT_NE(f.Find(Font::Regular, c).uvMin, fallback.uvMin) << c;
  // The literal is split before the 2 because a hex escape takes every hex digit that follows, and
  // would swallow it.
  Laid l =
      Lay("caf\xC3\xA9 \xC3\x97"
          "2\xE2\x80\xA6");            // "café ×2…"
  EXPECT_EQ(l.list.quads.size(), 7u);  // the space has no quad
}

TEST(TextLayout, MissingFontFilesFallBackToBoxesWithOneErrorEach) {
  // The counts are global and keep growing through this test: two errors after the first font,
  // three after the second. Errors are counted even though the sink discards them.
  Log::ResetCounts();
  Log::SetSink([](LogLevel, const std::string&) {});
  Bitmap atlas;
  {
    Font boxes("/nonexistent/regular.ttf", "/nonexistent/bold.ttf", &atlas);
    EXPECT_EQ(Log::Count(LogLevel::Error), 2);
    EXPECT_FALSE(boxes.loaded(Font::Regular));
    const Glyph& a = boxes.Find(Font::Regular, 'a');
    EXPECT_GT(a.advance, 0);
    EXPECT_GT(a.offsetMax.x, a.offsetMin.x);
    // Without a font file, different characters share one box image.
    EXPECT_EQ(boxes.Find(Font::Bold, 0x2026).uvMin, boxes.Find(Font::Bold, 'x').uvMin);
    EXPECT_GT(atlas.version, 0u);
  }
  {
    // The regular face has to load here, so the test needs this font installed at this path;
    // otherwise both faces would fail and the count would be 4.
    Font half("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/nonexistent/bold.ttf", &atlas);
    EXPECT_EQ(Log::Count(LogLevel::Error), 3);
    EXPECT_TRUE(half.loaded(Font::Regular));
    // A missing bold face borrows the regular glyphs instead of boxes when the regular one has
    // loaded.
    EXPECT_EQ(half.Find(Font::Bold, 'a').uvMin, half.Find(Font::Regular, 'a').uvMin);
  }
  // The sink is global too, so the silent one must not stay in place for later tests.
  Log::SetSink({});
}

}  // namespace
}  // namespace engine
