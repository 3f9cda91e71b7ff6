/*
 * Checks the order bubble shown above a customer: its row text, its desk icons, its fades and its
 * position on the screen. The maker produces a bubble from a template, Initialize ties it to an
 * order line and a customer, and later calls update the row, swap it for an icon or fade the
 * bubble out. Positions are compared with the camera's own projection of the customer, so no
 * screen coordinates are written into the tests.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/serialize/Asset.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/MainInfoUI.h"
#include "tests/game/GameWorld.h"

namespace {

// A canvas with the bubble maker, a hidden bubble template (desk icons, a faded panel group)
// and a hidden row template beside it; a camera looking down on a customer marker.
class OrderBubbleTest : public test::GameWorld {
 protected:
  void SetUp() override {
    auto* cam = Object("camera");
    cam->transform()->SetPosition({0, 10, -10});
    cam->transform()->LookAt({0, 0, 0});
    camera = cam->AddComponent<engine::Camera>();
    camera->main = true;

    auto* canvas = Object("canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::RectTransform>()->Stretch();
    auto* info = Object("orders", canvas);
    info->AddComponent<engine::RectTransform>()->Stretch();
    maker = info->AddComponent<MainInfoUI>();
    // Handed on to each bubble as its offset, the distance in screen units between the customer's
    // projected point and the bubble.
    maker->YOffset = 40;

    auto* bubble = Object("bubble", canvas);
    bubble->AddComponent<engine::RectTransform>();
    auto* group = bubble->AddComponent<engine::PanelGroup>();
    group->alpha = 0;
    auto* t = bubble->AddComponent<TargetOrderUI>();
    t->mainCanvasGroup = group;
    t->cassaImage = Icon("cassa", bubble);
    t->wrappImage = Icon("wrapp", bubble);
    auto* row = Object("row", canvas);
    row->AddComponent<engine::RectTransform>();
    auto* r = row->AddComponent<TargetOrderRowText>();
    r->orderText = Object("text", row)->AddComponent<engine::Text>();
    r->orderImage = Object("image", row)->AddComponent<engine::Image>();
    t->rowText = r;
    // Both templates are switched off, yet the bubble that GetOrderUI returns has to be active.
    row->SetActive(false);
    bubble->SetActive(false);
    maker->orderPrefab = t;

    // The database takes ownership of the settings and hands back a pointer to the base type,
    // hence the cast.
    rose = static_cast<ObjectSettings*>(
        engine::AssetDatabase::Add("bubble-test-rose", std::make_unique<ObjectSettings>()));
    rose->image = "rose";
    customer = Object("customer")->transform();
  }
  engine::GameObject* Icon(const std::string& name, engine::GameObject* parent) {
    auto* g = Object(name, parent);
    g->AddComponent<engine::RectTransform>();
    g->AddComponent<engine::Image>();
    g->SetActive(false);
    return g;
  }
  void Seconds(float s) {
    // Frames here are 1/60 s, so 0.15 s is 9 frames. Adding 0.5 rounds to the nearest count, so a
    // product just below a whole number does not lose a frame.
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) Frame();
  }
  glm::vec2 Expected(const TargetOrderUI* b) const {
    // The offset is added after the projection, so it stays the same on screen however far away
    // the customer is.
    glm::vec3 p = camera->WorldToScreenPoint(customer->position());
    return {p.x, p.y + b->offset};
  }
  static glm::vec2 At(const TargetOrderUI* b) {
    return b->gameObject()->GetComponent<engine::RectTransform>()->screenPosition();
  }
  static std::string Row(const TargetOrderUI* b) { return b->row()->orderText->text; }

  engine::Camera* camera = nullptr;
  MainInfoUI* maker = nullptr;
  ObjectSettings* rose = nullptr;
  engine::Transform* customer = nullptr;
};

TEST_F(OrderBubbleTest, ShowsTheLineAndFollowsTheCustomerWhileItFadesInAndOut) {
  TargetOrderUI* b = maker->GetOrderUI();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->transform()->parent(), maker->transform());
  EXPECT_TRUE(b->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(b->offset, 40);

  // A new line starts with nothing taken, which gives the "0/3" below.
  WantedResource line(rose, 3);
  b->Initialize(line, customer);
  EXPECT_EQ(Row(b), "0/3");
  EXPECT_EQ(b->row()->orderImage->sprite, "rose");
  // Exactly one row may exist under the bubble.
  EXPECT_EQ(b->gameObject()->GetComponentsInChildren<TargetOrderRowText>().size(), 1u);
  std::vector<std::string> counts;
  for (int taken = 1; taken <= 3; ++taken) {
    line.currentCount = taken;
    // The changed line is passed in again for each update, and the row text is compared after
    // every call.
    b->ActualizeRow(line);
    counts.push_back(Row(b));
  }
  EXPECT_EQ(counts, (std::vector<std::string>{"1/3", "2/3", "3/3"}));

  // Hidden for half a second, fully shown 0.2 s later; following all along.
  Seconds(0.45f);
  EXPECT_FLOAT_EQ(b->mainCanvasGroup->alpha, 0);
  // The customer moves while the bubble is still invisible, so the position check after the
  // fade-in shows that it was followed during the delay too.
  customer->SetPosition({2, 0, 1});
  // Brings the total to 0.75 s, just past the 0.5 s delay and the 0.2 s fade.
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(b->mainCanvasGroup->alpha, 1);
  EXPECT_NEAR(glm::distance(At(b), Expected(b)), 0, 0.5f);

  b->DisableAll();
  customer->SetPosition({-2, 0, 2});
  // Stops in the middle of the fade-out, so alpha must lie strictly between 0 and 1 while the
  // position still follows the customer.
  Seconds(0.15f);
  EXPECT_GT(b->mainCanvasGroup->alpha, 0);
  EXPECT_LT(b->mainCanvasGroup->alpha, 1);
  EXPECT_NEAR(glm::distance(At(b), Expected(b)), 0, 0.5f) << "follows while fading out";
  Seconds(0.2f);
  EXPECT_FLOAT_EQ(b->mainCanvasGroup->alpha, 0);
  EXPECT_TRUE(b->gameObject()->activeSelf()) << "the customer destroys it, not the fade";
}

TEST_F(OrderBubbleTest, DeskIconsReplaceTheRow) {
  TargetOrderUI* b = maker->GetOrderUI();
  b->Initialize(WantedResource(rose, 1), customer);
  b->EnableWrapp();
  EXPECT_FALSE(b->row()->gameObject()->activeSelf());
  EXPECT_TRUE(b->wrappImage->activeSelf());
  EXPECT_FALSE(b->cassaImage->activeSelf());
  // Called with the other icon still showing, so this also checks that the two icons replace each
  // other and that the row stays hidden.
  b->EnableCassa();
  EXPECT_FALSE(b->row()->gameObject()->activeSelf());
  EXPECT_FALSE(b->wrappImage->activeSelf());
  EXPECT_TRUE(b->cassaImage->activeSelf());
}

TEST_F(OrderBubbleTest, AFadeOutBeforeTheDelayedFadeInWins) {
  TargetOrderUI* b = maker->GetOrderUI();
  b->Initialize(WantedResource(rose, 1), customer);
  // Still inside the half-second delay, so the fade-in has not begun when the fade-out is asked
  // for.
  Seconds(0.2f);
  b->DisableAll();
  // Runs well past the time at which the fade-in would have finished; if it were still pending,
  // alpha would be 1 here.
  Seconds(1);
  EXPECT_FLOAT_EQ(b->mainCanvasGroup->alpha, 0);
}

TEST_F(OrderBubbleTest, NoTemplateMakesNoBubble) {
  // Without a template the maker returns null, so a caller has to check the result before using
  // it.
  maker->orderPrefab = nullptr;
  EXPECT_EQ(maker->GetOrderUI(), nullptr);
}

}  // namespace
