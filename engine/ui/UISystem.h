#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList2D.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas;

// Draws every canvas of the world into one 2D draw list each frame and routes pointers to
// the widgets. Pointer positions are screen pixels with the origin at the bottom-left of
// the screen and y up (the draw list itself is y down).
class UISystem final : public WorldSystem {
 public:
  explicit UISystem(World& world);
  int Order() const override { return -100; }  // before the renderer reads the list
  // Builds the draw list when a renderer will draw it; headless frames skip the work.
  void EndFrame(World&) override;
  void OnSceneUnload(World&) override { pointers_.clear(); }

  glm::vec2 screenSize() const { return screenSize_; }
  void SetScreenSize(glm::vec2 pixels) { screenSize_ = pixels; }

  // Rebuilds the draw list from the current state of the canvases.
  void Build();
  const DrawList2D& drawList() const { return drawList_; }

  // Down goes to the top-most widget under the pointer that takes it (its object or an
  // ancestor); moves of a pointer that is down drag the widget that took it; up releases
  // it and clicks it when still over the same widget.
  void PointerDown(int pointerId, glm::vec2 screenPos);
  void PointerMove(int pointerId, glm::vec2 screenPos);
  void PointerUp(int pointerId, glm::vec2 screenPos);
  bool IsPointerOverUI(glm::vec2 screenPos);
  // The object of the top-most graphic hit at a point; nullptr when none blocks it.
  GameObject* Raycast(glm::vec2 screenPos);

  // Movement before a press turns into a drag, in screen pixels.
  float dragThreshold = 10;

  // Canvases announce themselves while enabled.
  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);

 private:
  struct Hit {
    Graphic* graphic;
    ScreenRect rect;
    bool interactable;
  };
  struct Pointer {
    glm::vec2 position{0}, pressPosition{0};
    Ref<Component> press, click, drag;
    Ref<GameObject> pressed;
    bool dragging = false;
  };
  struct Inherited {
    RectPlacement placement;
    float alpha = 1;
    bool interactable = true, blocks = true;
    bool clipped = false;
    ScreenRect clip;
  };

  // What a component class is to the interface, worked out once per class.
  enum Role : uint8_t {
    kCanvas = 1,
    kRect = 2,
    kGroup = 4,
    kMask = 8,
    kSelectable = 16,
    kGraphic = 32,
    kKnown = 128,  // the class has been looked at
  };
  uint8_t RoleOf(const Component* c);

  void Collect(DrawList2D* out);
  void Visit(Transform* t, Inherited state, DrawList2D* out);
  const Hit* HitAt(glm::vec2 screenPos);
  PointerEvent MakeEvent(int id, const Pointer& p, glm::vec2 delta, GameObject* hit) const;

  glm::vec2 screenSize_{1080, 1920};
  DrawList2D drawList_;
  std::vector<Hit> hits_;          // draw order: the last is on top
  std::vector<Canvas*> canvases_;  // enabled, in the order they were enabled
  std::vector<Canvas*> sorted_;
  std::vector<uint8_t> roles_;  // by component type id
  std::unordered_map<int, Pointer> pointers_;
};

}  // namespace engine
