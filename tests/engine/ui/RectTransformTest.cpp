/*
 * Computes screen rectangles from anchors, pivots, offsets and scales and compares them with
 * values worked out by hand, then uses the same layout for scrolling. The canvas maps its 1080 x
 * 1920 reference units to the screen size, and each RectTransform is placed inside its parent's
 * rectangle with that factor applied. ScreenRectangle gives pixels with y up, while rect() and
 * anchoredPosition stay in units. The scroll view tests move a tall content inside a smaller
 * viewport and check its position, clipping and hits.
 */
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UIFixture.h"

using engine::RectTransform;
using engine::ScreenRect;

namespace test {
namespace {

class RectLayout : public UIFixture {
 protected:
  // Parents to the canvas by default, so the anchors then refer to the whole screen.
  RectTransform* Rect(engine::GameObject* parent = nullptr) {
    auto* o = world.CreateObject("R", (parent ? parent : canvasObject)->transform());
    return o->AddComponent<RectTransform>();
  }
};

TEST_F(RectLayout, CanvasScaleMatchesWidthHeightOrABlend) {
  struct Case {
    glm::vec2 screen;
    float match, scale;
  };
  // Match 0 uses the width ratio, 1 the height ratio. The blend is geometric: ratios of 1 and 0.25
  // give sqrt(0.25) = 0.5, where a plain average would give 0.625. An empty screen falls back to 1
  // rather than a scale of 0.
  for (Case c : {Case{{540, 960}, 0, 0.5f}, Case{{2160, 1920}, 0, 2}, Case{{2160, 1920}, 1, 1},
                 Case{{1080, 480}, 0.5f, 0.5f}, Case{{0, 0}, 0, 1}}) {
    ui.SetScreenSize(c.screen);
    canvas->matchWidthOrHeight = c.match;
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.scale) << c.screen.x << "x" << c.screen.y;
  }
}

TEST_F(RectLayout, AnchorsPivotAndOffsetsUnderCanvasScaling) {
  ui.SetScreenSize({540, 960});  // half the reference: 0.5 pixels per unit
  struct Case {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, size, position;
    ScreenRect expected;
  };
  // Sizes add to the span between the anchors. The bottom strip spans the 540 px width, and -100
  // units take off 50 px, leaving 490 px from 25 to 515. For the top-right corner, the offset of
  // (-20, -40) units moves the pivot from (540, 960) to (530, 940).
  const Case cases[] = {
      {"centred",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {200, 100},
       {0, 0},
       {{220, 455}, {320, 505}}},
      {"top-right corner",
       {1, 1},
       {1, 1},
       {1, 1},
       {200, 100},
       {-20, -40},
       {{430, 890}, {530, 940}}},
      {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {-100, 300}, {0, 10}, {{25, 5}, {515, 155}}},
      {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {{0, 0}, {540, 960}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform* r = Rect();
    r->anchorMin = c.anchorMin;
    r->anchorMax = c.anchorMax;
    r->pivot = c.pivot;
    r->sizeDelta = c.size;
    r->anchoredPosition = c.position;
    ScreenRect got = r->ScreenRectangle();
    EXPECT_EQ(got.min, c.expected.min);
    EXPECT_EQ(got.max, c.expected.max);
  }
}

TEST_F(RectLayout, ChildrenLayOutInTheirParentIncludingItsScale) {
  ui.SetScreenSize({540, 960});
  RectTransform* panel = Rect();
  panel->sizeDelta = {400, 400};                 // 200 px, centred at (270, 480)
  panel->transform()->SetLocalScale({2, 2, 1});  // 400 px
  RectTransform* child = Rect(panel->gameObject());
  child->anchorMin = child->anchorMax = glm::vec2(0);  // parent's bottom-left
  child->pivot = glm::vec2(0);
  child->sizeDelta = {100, 50};
  child->anchoredPosition = {10, 10};
  // The panel covers (70, 280) to (470, 680). A child unit is 0.5 * 2 = 1 px, so the offset of 10
  // and the size of 100 x 50 appear unchanged in pixels.
  ScreenRect r = child->ScreenRectangle();
  EXPECT_EQ(r.min, glm::vec2(70 + 10, 280 + 10));
  EXPECT_EQ(r.max, glm::vec2(80 + 100, 290 + 50));
  // Stays in the child's own units, free of the canvas factor and the parent's scale.
  EXPECT_EQ(child->rect().size(), glm::vec2(100, 50));
}

TEST_F(RectLayout, ScreenPointToLocalPointIsRelativeToThePivotInUnits) {
  ui.SetScreenSize({540, 960});
  RectTransform* base = Rect();
  base->sizeDelta = {300, 300};
  base->anchoredPosition = {100, 0};  // pivot at (320, 480) on screen
  glm::vec2 local;
  ASSERT_TRUE(engine::ScreenPointToLocalPoint(base, {320, 480}, &local));
  EXPECT_EQ(local, glm::vec2(0, 0));
  ASSERT_TRUE(engine::ScreenPointToLocalPoint(base, {395, 405}, &local));
  // 75 px to the right and down, divided by 0.5 px per unit.
  EXPECT_EQ(local, glm::vec2(150, -150));  // the bottom-right corner: half the size
  EXPECT_EQ(base->rect().max, glm::vec2(150, 150));
  EXPECT_FALSE(engine::ScreenPointToLocalPoint(nullptr, {0, 0}, &local));
  // Edges belong to the rectangle: x = 395 is inside, one pixel further is not.
  EXPECT_TRUE(engine::RectContains(base, {395, 405}));
  EXPECT_FALSE(engine::RectContains(base, {396, 405}));

  // Placing by screen position moves the pivot there (the joystick follows the finger).
  base->SetScreenPosition({100, 200});
  EXPECT_EQ(base->screenPosition(), glm::vec2(100, 200));
  // Measured from the central anchor at (270, 480): (100 - 270) / 0.5 = -340 and (200 - 480) / 0.5
  // = -560.
  EXPECT_EQ(base->anchoredPosition, glm::vec2(-340, -560));
}

class ScrollView : public UIFixture {
 protected:
  // The view has to exist before the content, which is created as its child. Of the 2000 units of
  // content 500 are visible, so the scroll range is 1500.
  ScrollView() {
    view = Widget("View", {0, 0}, {500, 500});
    content = Widget("Content", {0, -1500}, {500, 500}, view);  // 2000 tall, top aligned
    scroll = view->AddComponent<engine::ScrollRect>();
    scroll->content = content->GetComponent<RectTransform>();
    scroll->horizontal = false;
  }
  engine::GameObject *view, *content;
  engine::ScrollRect* scroll;
};

TEST_F(ScrollView, DraggingScrollsWithinTheEndsAndReportsTheNormalisedPosition) {
  EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 1);  // at the top
  ui.PointerDown(0, {250, 250});
  ui.PointerMove(0, {300, 450});  // drag up 200: content moves up, horizontal is off
  ui.PointerUp(0, {300, 450});
  ScreenRect c = content->GetComponent<RectTransform>()->ScreenRectangle();
  // The bottom edge rises by the 200 dragged, from -1500 to -1300. The 50 sideways are dropped, so
  // x stays 0.
  EXPECT_EQ(c.min, glm::vec2(0, -1300));
  EXPECT_NEAR(scroll->normalizedPosition().y, 1 - 200.0f / 1500, 1e-5f);

  ui.PointerDown(0, {250, 250});
  // The move is clamped once the content's bottom edge meets the view's, at y = 0.
  ui.PointerMove(0, {250, 4000});  // far beyond the bottom end
  ui.PointerUp(0, {250, 4000});
  EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 0);
  EXPECT_EQ(content->GetComponent<RectTransform>()->ScreenRectangle().min, glm::vec2(0, 0));

  scroll->SetNormalizedPosition({0, 0.5f});
  // Half of the 1500 range lies below the view.
  EXPECT_EQ(content->GetComponent<RectTransform>()->ScreenRectangle().min, glm::vec2(0, -750));
}

TEST_F(ScrollView, ContentIsClippedToTheViewportForDrawingAndPointers) {
  ButtonAt("Inside", {0, 400}, {500, 500}, content);
  ButtonAt("Outside", {0, -100}, {500, 0}, content);  // scrolled out of view, below
  ui.Build();
  const auto& quads = ui.drawList().quads;
  ASSERT_EQ(quads.size(), 3u);  // the view, the content and the visible row
  // The clip is the viewport in y-down pixels: its top edge at 500 becomes 1920 - 500 = 1420.
  EXPECT_EQ(quads[2].clipMin, glm::vec2(0, 1420));
  EXPECT_EQ(quads[2].clipMax, glm::vec2(500, 1920));
  // Inside the rectangle of Outside but beyond the viewport, so the clipped button must not get
  // it.
  Click({250, -50});
  Click({250, 450});
  EXPECT_EQ(clicks, (std::vector<std::string>{"Inside"}));
}

}  // namespace
}  // namespace test
