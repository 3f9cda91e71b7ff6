/*
 * Checks where world labels land on a 540 by 960 screen, what hides them and in which order they
 * are drawn. Each test places labels in a world, draws them for one camera into a 2D list and
 * reads the quads back. Text goes through a simple layout function set by the fixture, so quad
 * counts and sizes follow directly from the text and its pixel size.
 */
#include <gtest/gtest.h>

#include "engine/render/Bitmaps.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/WorldLabel.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {
// A stand-in text layout: one quad per character, pixelSize square.
class WorldLabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetSize(540, 960);
    SetTextLayout(
        [](const std::string& text, const TextStyle& style, glm::vec2 origin, DrawList2D* out) {
          for (size_t i = 0; i < text.size(); ++i) {
            Quad2D q;
            q.min = origin + glm::vec2(float(i) * style.pixelSize, 0);
            q.max = q.min + glm::vec2(style.pixelSize);
            q.color = style.color;
            out->quads.push_back(q);
          }
          return glm::vec2(float(text.size()) * style.pixelSize, style.pixelSize);
        });
    GameObject* c = world.CreateObject("Camera");
    camera = c->AddComponent<Camera>();
  }
  // The layout is set through a free function, so it would outlast this fixture if it were not
  // cleared here.
  void TearDown() override { SetTextLayout(nullptr); }
  WorldLabel* Label(const char* text, glm::vec3 at) {
    GameObject* o = world.CreateObject("Label");
    o->transform()->SetPosition(at);
    auto* l = o->AddComponent<WorldLabel>();
    l->text = text;
    l->size = 1;
    return l;
  }
  World world;
  Camera* camera = nullptr;
};
}  // namespace

TEST_F(WorldLabelTest, CentresOnItsPointAndShrinksWithDistance) {
  Label("ab", {0, 0, 10});
  DrawList2D out;
  WorldLabel::DrawAll(*camera, out);
  ASSERT_EQ(out.quads.size(), 2u);
  glm::vec2 centre = (out.quads[0].min + out.quads[1].max) * 0.5f;
  EXPECT_NEAR(centre.x, 270, 0.01f);
  EXPECT_NEAR(centre.y, 480, 0.01f);  // y-down list, same centre
  // 960 / (2 * 10 * 0.577) is about 83 pixels, so the check at distance 20 expects about 42.
  float nearHeight = out.quads[0].max.y - out.quads[0].min.y;
  // One world unit at distance 10 under a 60-degree view of 960 pixels.
  EXPECT_NEAR(nearHeight, 960 / (2 * 10 * std::tan(glm::radians(30.0f))), 0.5f);

  world.Find("Label")->transform()->SetPosition({0, 0, 20});
  // The layout appends, so without this quads[0] would still be the one drawn at distance 10.
  out.Clear();
  WorldLabel::DrawAll(*camera, out);
  EXPECT_NEAR(out.quads[0].max.y - out.quads[0].min.y, nearHeight / 2, 0.5f);
}

TEST_F(WorldLabelTest, HiddenBehindTheCameraOrWhenSwitchedOff) {
  Label("behind", {0, 0, -5});
  Label("off", {0, 0, 5})->visible = false;
  Label("", {0, 0, 5});
  DrawList2D out;
  WorldLabel::DrawAll(*camera, out);
  EXPECT_TRUE(out.quads.empty());
}

// The nearer label is created first, so blue before red in the list shows that distance decides,
// not creation order.
TEST_F(WorldLabelTest, NearerLabelsDrawLast) {
  Label("n", {0, 0, 5})->color = {1, 0, 0, 1};
  Label("f", {0, 0, 15})->color = {0, 0, 1, 1};
  DrawList2D out;
  WorldLabel::DrawAll(*camera, out);
  ASSERT_EQ(out.quads.size(), 2u);
  EXPECT_EQ(out.quads[0].color.b, 1);
  EXPECT_EQ(out.quads[1].color.r, 1);
}

// Labels keep their layout between frames; a new text or colour must still show at once.
TEST_F(WorldLabelTest, ANewTextOrColourShowsAtTheNextDraw) {
  WorldLabel* label = Label("ab", {0, 0, 10});
  DrawList2D out;
  WorldLabel::DrawAll(*camera, out);
  ASSERT_EQ(out.quads.size(), 2u);
  label->text = "abc";
  label->color = {0, 1, 0, 0.5f};
  out.Clear();
  WorldLabel::DrawAll(*camera, out);
  ASSERT_EQ(out.quads.size(), 3u);
  EXPECT_EQ(out.quads[2].color, Color(0, 1, 0, 0.5f));
  // Centring "abc" with the old two-character width would put this about 42 pixels to the right.
  glm::vec2 centre = (out.quads[0].min + out.quads[2].max) * 0.5f;
  EXPECT_NEAR(centre.x, 270, 0.01f);  // centred on its new width
}
