/*
 * Sends pointer presses, moves and releases to the UI and checks which widget reacts. The topmost
 * hit widget takes the press and keeps that pointer until release, while a click also depends on
 * where the release happens, on the button's state and on the panel groups above it. Buttons made
 * by ButtonAt append their names to the fixture's clicks list, so its contents and order show who
 * was clicked. PointerProbe counts raw downs, ups and drags instead. Coordinates have y up, and a
 * draw list is only current after Build.
 */
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UIFixture.h"

using engine::PanelGroup;
using Strings = std::vector<std::string>;

namespace test {
namespace {

class PointerRouting : public UIFixture {};

// A scene-bound click target.
class ClickCounter : public engine::Component {
 public:
  void Count() { ++count; }
  int count = 0;
};
// Makes Count known by name, which AddCall needs because it is given the method as a string.
MEADOW_METHOD(ClickCounter, Count);

TEST_F(PointerRouting, ButtonListenersComeAndGoWhileSceneBindingsStay) {
  auto* button = ButtonAt("Buy", {0, 0}, {100, 100});
  auto* counter = world.CreateObject("Shop")->AddComponent<ClickCounter>();
  ASSERT_TRUE(button->onClick.AddCall(counter, "Count"));
  int extra = 0;
  // The token is the only way to take this one lambda off again without touching the other
  // listeners.
  int token = button->onClick.AddListener([&](const engine::EventArg&) { ++extra; });

  ui.PointerDown(0, {50, 50});
  // The tint shows up in the draw list only after a rebuild, hence a Build after the press and
  // another after the release.
  ui.Build();
  EXPECT_EQ(ui.drawList().quads[0].color, button->pressedColor);  // pressed tint
  ui.PointerUp(0, {50, 50});
  ui.Build();
  EXPECT_EQ(ui.drawList().quads[0].color, button->normalColor);
  // Three clicks follow one another with fewer listeners each time. The first reaches all three,
  // the second the fixture and the counter, the third only the counter, which gives 1, 2 and 3
  // calls.
  button->onClick.RemoveListener(token);
  Click({50, 50});
  button->onClick.RemoveAllListeners();
  Click({50, 50});
  EXPECT_EQ(extra, 1);
  EXPECT_EQ(clicks, (Strings{"Buy", "Buy"}));  // the fixture's listener went with the rest
  EXPECT_EQ(counter->count, 3);
}

TEST_F(PointerRouting, TopMostWidgetUnderThePointerTakesTheClick) {
  ButtonAt("Below", {100, 100}, {500, 500});
  auto* above = ButtonAt("Above", {300, 300}, {700, 700});
  Click({400, 400});  // both overlap here; the later sibling is drawn on top
  Click({200, 200});  // only the first one is here
  Click({900, 900});  // nothing
  EXPECT_EQ(clicks, (Strings{"Above", "Below"}));

  // A child is drawn after its parent, so it is on top of it.
  Widget("Cover", {0, 0}, {800, 800}, above->gameObject());
  // Cover takes the hit but does not handle clicks itself, so the click passes up to its parent
  // button.
  Click({400, 400});
  EXPECT_EQ(clicks, (Strings{"Above", "Below", "Above"}));
}

TEST_F(PointerRouting, ClickOnALabelReachesTheButtonItSitsOn) {
  auto* button = ButtonAt("Buy", {100, 100}, {500, 300});
  auto* label = world.CreateObject("Label", button->transform());
  // Fills the whole button, so the click lands where the label lies on top.
  label->AddComponent<engine::RectTransform>()->Stretch();
  label->AddComponent<engine::Text>()->text = "<sprite=0>15";
  Click({300, 200});
  EXPECT_EQ(clicks, (Strings{"Buy"}));
}

TEST_F(PointerRouting, ReleaseElsewhereOrDisabledButtonDoesNotClick) {
  auto* a = ButtonAt("A", {0, 0}, {100, 100});
  ButtonAt("B", {200, 0}, {300, 100});
  ui.PointerDown(0, {50, 50});
  // Released over B after a press on A: A loses its click and B does not gain one, since both
  // halves must fall on the same button.
  ui.PointerUp(0, {250, 50});
  EXPECT_TRUE(clicks.empty());

  a->interactable = false;
  Click({50, 50});
  EXPECT_TRUE(clicks.empty());
  // A disabled button still covers what is below it.
  ButtonAt("Under", {0, 0}, {100, 100})->transform()->SetSiblingIndex(0);
  Click({50, 50});
  EXPECT_TRUE(clicks.empty());
}

// How a panel group covering a button below it changes a click on the overlap.
struct GroupCase {
  // Also used as the test's name suffix, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  float alpha;
  bool interactable, blocksInput;
  Strings clicked;  // of "Inside" (a button in the panel) and "Below" (an unrelated one)
};

class PanelGroupRouting : public UIFixture, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(PanelGroupRouting, GroupFlagsDecideWhoGetsTheClick) {
  const GroupCase& c = GetParam();
  // Covers the full canvas, so it gets each click that the panel lets through.
  ButtonAt("Below", {0, 0}, {1080, 1920});
  auto* panel = Widget("Panel", {100, 100}, {900, 900});
  auto* group = panel->AddComponent<PanelGroup>();
  group->alpha = c.alpha;
  group->interactable = c.interactable;
  group->blocksInput = c.blocksInput;
  ButtonAt("Inside", {200, 200}, {400, 400}, panel);

  // Lies within all three: the panel, Inside and Below.
  Click({300, 300});
  EXPECT_EQ(clicks, c.clicked);
  clicks.clear();
  Click({1000, 1500});  // outside the panel the unrelated button always works
  EXPECT_EQ(clicks, (Strings{"Below"}));
}

// Alpha plays no part in routing: an invisible panel with its flags on still takes clicks. Without
// blocksInput the click falls through the panel and its button to Below. Blocking without
// interactable swallows the click, so nobody gets it.
INSTANTIATE_TEST_SUITE_P(Cases, PanelGroupRouting,
                         ::testing::Values(GroupCase{"Open", 1, true, true, {"Inside"}},
                                           GroupCase{"NotBlocking", 1, true, false, {"Below"}},
                                           GroupCase{"NotInteractable", 1, false, true, {}},
                                           GroupCase{"ClosedPanel", 0, false, false, {"Below"}},
                                           GroupCase{
                                               "InvisibleButOpen", 0, true, true, {"Inside"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PointerRouting, NestedGroupsCombineUnlessTheyIgnoreTheirParents) {
  auto* outer = Widget("Outer", {0, 0}, {1080, 1920});
  // Switches off the buttons in the whole subtree, including Deep two levels down.
  outer->AddComponent<PanelGroup>()->interactable = false;
  auto* inner = Widget("Inner", {0, 0}, {500, 500}, outer);
  ButtonAt("Deep", {0, 0}, {100, 100}, inner);
  Click({50, 50});
  EXPECT_TRUE(clicks.empty());
  // Cuts the chain at Inner, so the outer group's interactable = false no longer reaches Deep.
  inner->AddComponent<PanelGroup>()->ignoreParentGroups = true;
  Click({50, 50});
  EXPECT_EQ(clicks, (Strings{"Deep"}));
}

TEST_F(PointerRouting, DragGoesToTheWidgetThatTookThePointer) {
  auto* first = Widget("First", {0, 0}, {300, 300})->AddComponent<PointerProbe>();
  auto* second = Widget("Second", {500, 0}, {800, 300})->AddComponent<PointerProbe>();
  ui.PointerDown(3, {100, 100});
  ui.PointerMove(3, {150, 100});
  ui.PointerMove(3, {600, 120});  // now over the second widget
  ui.PointerUp(3, {650, 120});
  EXPECT_EQ(first->downs, 1);
  EXPECT_EQ(first->ups, 1);
  // Two moves and the release make three drags, because the release also delivers the distance
  // covered since the last move.
  EXPECT_EQ(first->drags, 3);
  // The steps add up: (50, 0) + (450, 20) + (50, 0) = (550, 20).
  EXPECT_EQ(first->dragged, glm::vec2(550, 20));
  EXPECT_EQ(second->downs + second->ups + second->drags, 0);
  // Moves of a pointer that is not down go nowhere.
  ui.PointerMove(3, {100, 100});
  EXPECT_EQ(first->drags, 3);
}

TEST_F(PointerRouting, TwoPointersAreRoutedIndependently) {
  auto* left = Widget("Left", {0, 0}, {300, 300})->AddComponent<PointerProbe>();
  auto* right = Widget("Right", {500, 0}, {800, 300})->AddComponent<PointerProbe>();
  ui.PointerDown(0, {100, 100});
  ui.PointerDown(1, {600, 100});
  ui.PointerMove(1, {700, 100});
  ui.PointerUp(0, {100, 100});
  EXPECT_EQ(left->ups, 1);
  // Pointer 0 is released where it was pressed, so its release adds no drag; the other pointer's
  // move must not count here.
  EXPECT_EQ(left->drags, 0);
  EXPECT_EQ(right->drags, 1);
  // Pointer 1 is still down; lifting pointer 0 must not release it.
  EXPECT_EQ(right->ups, 0);
}

TEST_F(PointerRouting, DraggingTheScrollViewUnderAButtonCancelsTheClick) {
  auto* view = Widget("View", {0, 0}, {500, 500});
  // Twice as tall as the view, with the tops aligned, so there is something to scroll.
  auto* content = Widget("Content", {0, -500}, {500, 500}, view);
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->content = content->GetComponent<engine::RectTransform>();
  auto* button = ButtonAt("Row", {0, 300}, {500, 400}, content);
  ui.PointerDown(0, {250, 350});
  EXPECT_TRUE(button->pressed());
  // A 50 px move counts as a drag. The scroll view takes it over and the button loses its press,
  // so the release cannot click. The 2 px wobble further down stays a click.
  ui.PointerMove(0, {250, 300});
  ui.PointerUp(0, {250, 300});
  EXPECT_FALSE(button->pressed());
  EXPECT_TRUE(clicks.empty());
  // A small wobble below the drag threshold still clicks.
  ui.PointerDown(0, {250, 320});
  ui.PointerUp(0, {252, 322});
  EXPECT_EQ(clicks, (Strings{"Row"}));
}

TEST_F(PointerRouting, PointerOverUIAndAWidgetDestroyedWhilePressed) {
  auto* button = ButtonAt("Gone", {0, 0}, {100, 100});
  EXPECT_TRUE(ui.IsPointerOverUI({50, 50}));
  EXPECT_FALSE(ui.IsPointerOverUI({500, 500}));
  // Without raycastTarget the image is still there but pointers pass through it.
  button->gameObject()->GetComponent<engine::Image>()->raycastTarget = false;
  EXPECT_FALSE(ui.IsPointerOverUI({50, 50}));
  button->gameObject()->GetComponent<engine::Image>()->raycastTarget = true;

  ui.PointerDown(0, {50, 50});
  // The pressed widget disappears between press and release, so the two events that follow must
  // find no receiver rather than reach a freed object.
  world.DestroyImmediate(button->gameObject());
  ui.PointerMove(0, {80, 80});
  ui.PointerUp(0, {50, 50});
  EXPECT_TRUE(clicks.empty());
  EXPECT_FALSE(ui.IsPointerOverUI({50, 50}));
}

TEST_F(PointerRouting, InactiveObjectsAreNeitherDrawnNorHit) {
  auto* b = ButtonAt("Hidden", {0, 0}, {100, 100});
  // Must hide the button from both the hit test and the draw list, which are checked separately
  // below.
  b->gameObject()->SetActive(false);
  Click({50, 50});
  ui.Build();
  EXPECT_TRUE(clicks.empty());
  EXPECT_TRUE(ui.drawList().quads.empty());
}

// A see-through touch area (a joystick's) costs no drawing, yet still takes the pointer;
// a transparent panel hides what it holds the same way.
TEST_F(PointerRouting, ClearGraphicsAreNotDrawnButStillTakePointers) {
  auto* area = Widget("TouchArea", {0, 0}, {1080, 1920});
  area->AddComponent<PointerProbe>();
  area->GetComponent<engine::Image>()->color = engine::Color(1, 1, 1, 0);
  auto* panel = Widget("Panel", {100, 100}, {300, 300});
  panel->AddComponent<engine::PanelGroup>()->alpha = 0;
  Widget("Icon", {120, 120}, {200, 200}, panel)->GetComponent<engine::Image>()->raycastTarget =
      false;
  ui.Build();
  EXPECT_TRUE(ui.drawList().quads.empty());
  // This point lies outside the panel, so it is the clear touch area itself that takes the press.
  ui.PointerDown(0, {500, 500});
  EXPECT_EQ(area->GetComponent<PointerProbe>()->downs, 1);
}

}  // namespace
}  // namespace test
