/*
 * Checks that a panel copied with Instantiate keeps its settings, and that labels are drawn in the
 * right place. In the first test the references between the panel's children must lead to the
 * copied children, not back to the originals. The second rebuilds the UI's draw list after each
 * change and reads the positions there. Widgets are placed with y up while quads have y down, so
 * expected heights are taken from 1920.
 */
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UIFixture.h"

namespace test {
namespace {

class WidgetCopy : public UIFixture {};

// Copies go through the authored fields, the same path as scene files.
TEST_F(WidgetCopy, InstantiatedPanelKeepsItsFieldsAndInnerReferences) {
  auto* panel = Widget("Settings", {0, 0}, {1080, 1000});
  auto* group = panel->AddComponent<engine::PanelGroup>();
  group->alpha = 0.25f;
  group->blocksInput = false;
  auto* check = Widget("Check", {0, 0}, {100, 100}, panel);
  check->GetComponent<engine::Image>()->sprite = "check";
  auto* toggle = Widget("Sound", {0, 0}, {100, 100}, panel)->AddComponent<engine::Toggle>();
  toggle->graphic = check->GetComponent<engine::Image>();
  // Set after the graphic is assigned, so that turning the toggle off also hides the check mark;
  // the copy must come out with it hidden.
  toggle->SetIsOnWithoutNotify(false);
  auto* fill = Widget("Fill", {0, 200}, {500, 300}, panel);
  auto* slider = Widget("Volume", {0, 200}, {500, 300}, panel)->AddComponent<engine::Slider>();
  // The range comes before the value, because the default range ends at 1 and would not hold the 7
  // set below.
  slider->maxValue = 10;
  slider->wholeNumbers = true;
  slider->fillRect = fill->GetComponent<engine::RectTransform>();
  slider->SetValueWithoutNotify(7);
  auto* label = Widget("Label", {0, 400}, {500, 500}, panel);
  auto* text = label->AddComponent<engine::Text>();
  text->text = "<sprite=0>15";
  text->alignment = engine::Text::Alignment::UpperRight;
  text->spriteSet = 1;

  engine::GameObject* copy = world.Instantiate(panel, canvasObject->transform());
  ASSERT_NE(copy, nullptr);
  auto* g = copy->GetComponent<engine::PanelGroup>();
  EXPECT_FLOAT_EQ(g->alpha, 0.25f);
  EXPECT_FALSE(g->blocksInput);
  // The search starts at the copy, since the original panel still has children with the same
  // names.
  auto* t = copy->transform()->Find("Sound")->gameObject()->GetComponent<engine::Toggle>();
  engine::GameObject* copiedCheck = copy->transform()->Find("Check")->gameObject();
  EXPECT_FALSE(t->isOn());
  // A reference still leading to the original would make the copied toggle show and hide the other
  // panel's check mark.
  EXPECT_EQ(t->graphic.Get(), copiedCheck->GetComponent<engine::Image>());
  EXPECT_FALSE(copiedCheck->GetComponent<engine::Image>()->enabled());
  EXPECT_EQ(copiedCheck->GetComponent<engine::Image>()->sprite, "check");
  auto* s = copy->transform()->Find("Volume")->gameObject()->GetComponent<engine::Slider>();
  EXPECT_EQ(s->value(), 7);
  EXPECT_TRUE(s->wholeNumbers);
  EXPECT_EQ(s->fillRect.Get(),
            copy->transform()->Find("Fill")->gameObject()->GetComponent<engine::RectTransform>());
  auto* l = copy->transform()->Find("Label")->gameObject()->GetComponent<engine::Text>();
  EXPECT_EQ(l->text, "<sprite=0>15");
  EXPECT_EQ(l->alignment, engine::Text::Alignment::UpperRight);
  EXPECT_EQ(l->spriteSet, 1);
  EXPECT_EQ(copy->GetComponent<engine::RectTransform>()->ScreenRectangle().max,
            glm::vec2(1080, 1000));
}

TEST_F(WidgetCopy, LabelsDrawInsideTheirRectByAlignment) {
  auto* label = Widget("Price", {100, 100}, {600, 300});
  // The widget's own image would add a quad; without it the list holds just the icon and two
  // digits.
  label->GetComponent<engine::Image>()->SetEnabled(false);
  auto* text = label->AddComponent<engine::Text>();
  text->text = "<sprite=0>15";
  text->fontSize = 50;
  // The expected corners are computed from this size, so the text and font size have to be set
  // first.
  glm::vec2 size = text->preferredSize();
  struct Case {
    engine::Text::Alignment alignment;
    glm::vec2 topLeft;  // of the icon, in y-down screen pixels
  };
  using A = engine::Text::Alignment;
  // The rectangle spans y 100 to 300 from the bottom, which is 1620 to 1820 from the top with its
  // middle at 1720. Its middle in x is 350.
  for (Case c : {Case{A::UpperLeft, {100, 1620}},
                 Case{A::MiddleCenter, {350 - size.x / 2, 1720 - size.y / 2}},
                 Case{A::LowerRight, {600 - size.x, 1820 - size.y}}}) {
    text->alignment = c.alignment;
    ui.Build();
    // Still three after every pass: a build replaces the quads of the one before instead of adding
    // to them.
    ASSERT_EQ(ui.drawList().quads.size(), 3u);
    EXPECT_NEAR(ui.drawList().quads[0].min.x, c.topLeft.x, 1e-3f);
    EXPECT_NEAR(ui.drawList().quads[0].min.y, c.topLeft.y, 1e-3f);
  }
  // The canvas scale scales the text with everything else.
  ui.SetScreenSize({540, 960});
  // Half the reference size both ways gives a scale of one half. The icon is as tall as the single
  // line, so it shrinks to half the height measured before.
  ui.Build();
  EXPECT_NEAR(ui.drawList().quads[0].max.y - ui.drawList().quads[0].min.y, size.y / 2, 1e-3f);
}

}  // namespace
}  // namespace test
