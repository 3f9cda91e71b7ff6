/*
 * Drives a toggle and a slider both by pointer and by their setters, and records what their change
 * events carry. A value that really changes is reported once, a repeated one is not, and the
 * setters without notify change the state silently. Widget units equal screen pixels here, so
 * press positions can be read straight off the rectangles.
 */
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UIFixture.h"

using engine::EventArg;

namespace test {
namespace {

class ToggleSlider : public UIFixture {};

TEST_F(ToggleSlider, ToggleReportsEachChangeOnceAndSilentSetsStaySilent) {
  auto* check = Widget("Check", {0, 0}, {100, 100});
  auto* toggle = Widget("Sound", {0, 0}, {100, 100})->AddComponent<engine::Toggle>();
  toggle->graphic = check->GetComponent<engine::Image>();
  std::vector<bool> seen;
  toggle->onValueChanged.AddListener([&](const EventArg& v) { seen.push_back(std::get<bool>(v)); });

  Click({50, 50});
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(check->GetComponent<engine::Image>()->enabled());
  toggle->SetIsOn(false);  // no change, no event
  Click({50, 50});
  // The toggle starts on: the first click reports false, the repeated SetIsOn(false) nothing, the
  // second click true.
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));

  toggle->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(check->GetComponent<engine::Image>()->enabled());
  // The toggle is off at this point, so a click that got through would turn it on and add a third
  // event.
  toggle->interactable = false;
  Click({50, 50});
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_FALSE(toggle->isOn());
}

TEST_F(ToggleSlider, SliderSnapsClampsAndReportsEachChangeOnce) {
  auto* slider = Widget("Volume", {0, 0}, {1000, 100})->AddComponent<engine::Slider>();
  slider->minValue = 0;
  slider->maxValue = 10;
  slider->wholeNumbers = true;
  std::vector<float> seen;
  slider->onValueChanged.AddListener(
      [&](const EventArg& v) { seen.push_back(std::get<float>(v)); });

  struct Case {
    float set, expected;
  };
  // The cases build on one another: an event depends on the value left by the case before, so
  // their order fixes the list expected below.
  for (Case c : {Case{3.4f, 3}, Case{3.6f, 4}, Case{4.2f, 4}, Case{-5, 0}, Case{99, 10}}) {
    slider->SetValue(c.set);
    EXPECT_EQ(slider->value(), c.expected) << c.set;
  }
  EXPECT_EQ(seen, (std::vector<float>{3, 4, 0, 10}));  // 4.2 snapped to the value it had
  slider->SetValueWithoutNotify(5);
  EXPECT_EQ(slider->value(), 5);
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(ToggleSlider, PressingAndDraggingAlongTheTrackSetsTheValue) {
  auto* track = Widget("Track", {0, 0}, {1000, 100});
  auto* fill = Widget("Fill", {0, 0}, {0, 100}, track)->GetComponent<engine::RectTransform>();
  // With no size of its own the fill covers exactly what its anchors span, so its right edge is
  // anchorMax.x times the track's 1000 pixels.
  fill->sizeDelta = glm::vec2(0);
  auto* slider = track->AddComponent<engine::Slider>();
  slider->fillRect = fill;
  std::vector<float> seen;
  slider->onValueChanged.AddListener(
      [&](const EventArg& v) { seen.push_back(std::get<float>(v)); });

  // The range is the default 0 to 1, so 250 of 1000 pixels gives 0.25. Only x counts; the later
  // moves change y without effect.
  ui.PointerDown(0, {250, 50});
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  ui.PointerMove(0, {750, 60});
  ui.PointerMove(0, {1500, 60});  // beyond the end
  ui.PointerUp(0, {1500, 60});
  // The move to 1500 is clamped to 1, and the release at the same spot adds no fourth event.
  EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.75f, 1}));
  EXPECT_FLOAT_EQ(fill->anchorMax.x, 1);
  EXPECT_EQ(fill->ScreenRectangle().size().x, 1000);
  slider->SetValue(0.5f);
  EXPECT_EQ(fill->ScreenRectangle().max.x, 500);
}

}  // namespace
}  // namespace test
