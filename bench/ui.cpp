// Building the interface's draw list each frame for a shop-sized canvas: ~300 widgets,
// a third of them labels with money tags, some inside a scrolled list.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace {

using namespace engine;

GameObject* Node(World& w, Transform* parent, glm::vec2 pos, glm::vec2 size) {
  GameObject* o = w.CreateObject("W", parent);
  auto* r = o->AddComponent<RectTransform>();
  r->anchoredPosition = pos;
  r->sizeDelta = size;
  return o;
}

// Returns the number of widgets built.
int BuildShopCanvas(World& w) {
  GameObject* canvas = w.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  int widgets = 0;
  // Ten panels of rows: a background, an icon, a button with a price label, a bar.
  for (int p = 0; p < 10; ++p) {
    GameObject* panel = Node(w, canvas->transform(), {0, p * 150.0f - 700}, {1000, 140});
    panel->AddComponent<PanelGroup>()->alpha = 0.9f;
    panel->AddComponent<Image>();
    for (int r = 0; r < 6; ++r) {
      Node(w, panel->transform(), {r * 160.0f - 420, 0}, {60, 60})->AddComponent<Image>()->sprite =
          "rose";
      GameObject* button = Node(w, panel->transform(), {r * 160.0f - 380, 0}, {100, 60});
      button->AddComponent<Image>();
      button->AddComponent<Button>();
      Node(w, button->transform(), {0, 0}, {100, 60})->AddComponent<Text>()->text =
          "<sprite=0>" + std::to_string(150 + p * 10 + r);
      auto* fill =
          Node(w, panel->transform(), {r * 160.0f - 400, -50}, {140, 10})->AddComponent<Image>();
      fill->type = Image::Type::Filled;
      fill->fillAmount = 0.5f;
      widgets += 4;
    }
    widgets += 1;
  }
  // A scrolled list whose rows are mostly out of view.
  GameObject* view = Node(w, canvas->transform(), {0, 600}, {1000, 400});
  view->AddComponent<Image>();
  GameObject* content = Node(w, view->transform(), {0, 0}, {1000, 2000});
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->content = content->GetComponent<RectTransform>();
  for (int i = 0; i < 20; ++i) {
    GameObject* row = Node(w, content->transform(), {0, 950 - i * 100.0f}, {1000, 90});
    row->AddComponent<Image>();
    Node(w, row->transform(), {0, 0}, {600, 80})->AddComponent<Text>()->text =
        "Worker " + std::to_string(i) + " <b>MAX</b>";
    widgets += 2;
  }
  return widgets;
}

void BM_BuildDrawList(benchmark::State& state) {
  World world;
  auto& ui = world.System<UISystem>();
  ui.SetScreenSize({1080, 1920});
  int widgets = BuildShopCanvas(world);
  ui.Build();  // bakes the font and the icons once
  for (auto _ : state) {
    ui.Build();
    benchmark::DoNotOptimize(ui.drawList().quads.data());
  }
  state.counters["widgets"] = widgets;
  state.counters["quads"] = double(ui.drawList().quads.size());
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

// A click rebuilds the hit list twice (down and up) without drawing.
void BM_PointerClick(benchmark::State& state) {
  World world;
  auto& ui = world.System<UISystem>();
  ui.SetScreenSize({1080, 1920});
  BuildShopCanvas(world);
  for (auto _ : state) {
    ui.PointerDown(0, {400, 900});
    ui.PointerUp(0, {400, 900});
  }
}
BENCHMARK(BM_PointerClick)->Unit(benchmark::kMicrosecond);

}  // namespace
