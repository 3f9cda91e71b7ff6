/*
 * Turns one Image widget into draw quads and checks how fill, opacity and tint change them. Each
 * test sets fields on the fixture's image, then Only rebuilds the draw list and returns its single
 * quad. Widgets and pointers use y up, quads use y down on a 1920 high screen, so expected
 * rectangles are flipped.
 */
#include "engine/ui/IconAtlas.h"
#include "tests/engine/ui/UIFixture.h"

using engine::Image;
using engine::Quad2D;

namespace test {
namespace {

class ImageFill : public UIFixture {
 protected:
  // An image at x 100..500, y 1920-600..1920-200 on screen (y down: 200..600).
  Image* image = Widget("Bar", {100, 1320}, {500, 1720})->GetComponent<Image>();

  // Rebuilds on each call, so field changes made just before it are seen. With an empty list it
  // fails the test but still returns a blank quad instead of reading past the end.
  Quad2D Only() {
    ui.Build();
    EXPECT_EQ(ui.drawList().quads.size(), 1u);
    return ui.drawList().quads.empty() ? Quad2D{} : ui.drawList().quads[0];
  }
};

TEST_F(ImageFill, SimpleImageCoversItsRectangleInScreenPixelsYDown) {
  Quad2D q = Only();
  // The widget's top edge at 1720 becomes 1920 - 1720 = 200.
  EXPECT_EQ(q.min, glm::vec2(100, 200));
  EXPECT_EQ(q.max, glm::vec2(500, 600));
  EXPECT_EQ(q.texture, engine::Texture2D::White);
  EXPECT_FALSE(q.fillRadial);
}

TEST_F(ImageFill, HorizontalHalfFillCoversOnlyTheLeftHalfOfRectAndIcon) {
  image->sprite = "rose";
  image->type = Image::Type::Filled;
  image->fillAmount = 0.5f;
  const engine::IconRect* rose = engine::IconAtlas::Find("rose");
  Quad2D q = Only();
  EXPECT_EQ(q.texture, engine::Texture2D::Icons);
  EXPECT_EQ(q.min, glm::vec2(100, 200));
  // Half of the 400 px width is 200, so the right edge is at 300. The UVs are cut at the same
  // share, which crops the icon rather than squeezing it.
  EXPECT_EQ(q.max, glm::vec2(300, 600));
  EXPECT_FLOAT_EQ(q.uvMax.x, (rose->uvMin.x + rose->uvMax.x) / 2);
  EXPECT_EQ(q.uvMin, rose->uvMin);

  image->fillOrigin = 1;  // from the right
  q = Only();
  EXPECT_EQ(q.min, glm::vec2(300, 200));
  EXPECT_EQ(q.max, glm::vec2(500, 600));

  image->fillAmount = 0;
  // An empty fill emits no quad at all, so Only, which expects one, cannot be used here.
  ui.Build();
  EXPECT_TRUE(ui.drawList().quads.empty());
}

TEST_F(ImageFill, VerticalFillGrowsFromTheBottom) {
  image->type = Image::Type::Filled;
  image->fillMethod = Image::FillMethod::Vertical;
  image->fillAmount = 0.25f;
  Quad2D q = Only();
  // A quarter of 400 px is 100, taken from the bottom: y 500 to 600 when y points down.
  EXPECT_EQ(q.min, glm::vec2(100, 500));
  EXPECT_EQ(q.max, glm::vec2(500, 600));
}

TEST_F(ImageFill, RadialFillAmountIsCarriedToTheQuad) {
  image->type = Image::Type::Filled;
  image->fillMethod = Image::FillMethod::Radial360;
  image->fillAmount = 0.3f;
  Quad2D q = Only();
  EXPECT_TRUE(q.fillRadial);
  EXPECT_FLOAT_EQ(q.fillAmount, 0.3f);
  EXPECT_EQ(q.min, glm::vec2(100, 200));
  EXPECT_EQ(q.max, glm::vec2(500, 600));
  image->fillAmount = 7;  // clamped: a full disc
  // A full disc needs no radial cut, so it is drawn as a plain quad.
  EXPECT_FALSE(Only().fillRadial);
}

TEST_F(ImageFill, GroupOpacityAndButtonTintMultiplyTheColour) {
  image->color = engine::Color(1, 0.5f, 0.5f, 0.8f);
  auto* group = image->gameObject()->AddComponent<engine::PanelGroup>();
  group->alpha = 0.5f;
  // Group alpha scales only the opacity: 0.8 * 0.5 = 0.4.
  EXPECT_EQ(Only().color, engine::Color(1, 0.5f, 0.5f, 0.4f));
  auto* button = image->gameObject()->AddComponent<engine::Button>();
  button->targetGraphic = image;
  button->interactable = false;
  glm::vec4 tinted = Only().color.ToVec4();
  // The disabled tint multiplies on top of that: 0.5 * 0.78 = 0.39 for green and blue, 0.4 * 0.5 =
  // 0.2 for alpha.
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(tinted[i], glm::vec4(0.78f, 0.39f, 0.39f, 0.2f)[i], 1e-5f);
  group->alpha = 0;  // nothing drawn, yet still in the way of pointers
  ui.Build();
  EXPECT_TRUE(ui.drawList().quads.empty());
  EXPECT_TRUE(ui.IsPointerOverUI({300, 1500}));
}

}  // namespace
}  // namespace test
