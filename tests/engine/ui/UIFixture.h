/*
 * Sets up a world with one canvas and gives UI tests helpers to place widgets and press on them.
 * Presses go into the UISystem, which passes them to the components under the pointer; the results
 * end up in the clicks list or in a PointerProbe's counters. The test framework builds a new
 * fixture for each test, so nothing carries over.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace test {

// Records the pointer events it receives.
class PointerProbe : public engine::Component,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler,
                     public engine::IDragHandler {
 public:
  void OnPointerDown(engine::PointerEvent&) override { ++downs; }
  void OnPointerUp(engine::PointerEvent&) override { ++ups; }
  void OnDrag(engine::PointerEvent& e) override {
    ++drags;
    // The sum is the whole distance dragged, however many moves it was split into.
    dragged += e.delta;
  }
  int downs = 0, ups = 0, drags = 0;
  glm::vec2 dragged{0};
};

// A 1080x1920 screen with a canvas of the same reference size (one pixel per unit), and
// widgets placed by their screen rectangle (bottom-left origin, y up).
class UIFixture : public ::testing::Test {
 protected:
  UIFixture() {
    ui.SetScreenSize({1080, 1920});
    canvasObject = world.CreateObject("Canvas");
    canvas = canvasObject->AddComponent<engine::Canvas>();
  }

  // Both corners are screen positions even when a parent is given, and the parent needs a
  // RectTransform. A widget at (150, 120) in a parent whose corner is at (100, 100) gets the
  // anchored position (50, 20).
  engine::GameObject* Widget(const std::string& name, glm::vec2 min, glm::vec2 max,
                             engine::GameObject* parent = nullptr) {
    auto* o = world.CreateObject(name, (parent ? parent : canvasObject)->transform());
    auto* r = o->AddComponent<engine::RectTransform>();
    // Anchored at the parent's bottom-left, so positions are relative to the parent.
    r->anchorMin = r->anchorMax = r->pivot = glm::vec2(0);
    glm::vec2 origin = parent ? parent->GetComponent<engine::RectTransform>()->ScreenRectangle().min
                              : glm::vec2(0);
    // Subtracting pixels from pixels gives units only while one unit is one pixel, so widgets are
    // placed before a test changes the screen size.
    r->anchoredPosition = min - origin;
    r->sizeDelta = max - min;
    o->AddComponent<engine::Image>();
    return o;
  }

  engine::Button* ButtonAt(const std::string& name, glm::vec2 min, glm::vec2 max,
                           engine::GameObject* parent = nullptr) {
    auto* b = Widget(name, min, max, parent)->AddComponent<engine::Button>();
    // The name is copied into the listener because it is used long after this call has returned.
    b->onClick.AddListener([this, name](const engine::EventArg&) { clicks.push_back(name); });
    return b;
  }

  void Click(glm::vec2 p) {
    ui.PointerDown(0, p);
    ui.PointerUp(0, p);
  }

  engine::World world;
  // Taken from the world, so it must be declared after it: members are initialised in the order of
  // declaration.
  engine::UISystem& ui = world.System<engine::UISystem>();
  engine::GameObject* canvasObject;
  engine::Canvas* canvas;
  std::vector<std::string> clicks;
};

}  // namespace test
