/*
 * Walks the canvas hierarchy to produce quads for the draw list and hit rectangles in the same
 * order. Collect sorts the root canvases, then Visit descends from each, handing placement,
 * opacity, interactability and clip from parent to child. EndFrame runs the walk with an output
 * list; pointer queries run it again without one, so they see the current state rather than the
 * last drawn frame. The three pointer methods keep one entry per pointer in pointers_ between
 * calls to tell a press, a drag and a click apart.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/IconAtlas.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextLayout.h"

namespace engine {
namespace {

// The first active component implementing I on the object or its ancestors: a click on a
// button's label reaches the button.
template <class I>
Component* FindHandler(GameObject* object) {
  for (Transform* t = object ? object->transform() : nullptr; t; t = t->parent())
    for (auto& c : t->gameObject()->components())
      if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) return c.get();
  return nullptr;
}

// Gives null both for an empty reference and for a component that does not implement I, so callers
// need a single test.
template <class I>
I* As(const Ref<Component>& c) {
  return dynamic_cast<I*>(c.Get());
}

}  // namespace

UISystem::UISystem(World&) {
  TextLayout::Install();
  // Bake the atlases now rather than in the middle of the first frame.
  Font::Default();
  IconAtlas::Names();
}

void UISystem::Build() {
  drawList_.Clear();
  Collect(&drawList_);
}

// A canvas that is already listed is not added again, since a second entry would draw it twice.
void UISystem::AddCanvas(Canvas* canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end())
    canvases_.push_back(canvas);
}

void UISystem::RemoveCanvas(Canvas* canvas) {
  canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), canvas), canvases_.end());
}

void UISystem::EndFrame(World& world) {
  if (const RenderSystem* rs = world.FindSystem<RenderSystem>(); rs && rs->attached()) Build();
}

// Caches the casts in one byte per type id, because Visit asks about every component it meets.
// kKnown tells a class without any role (128) from one not examined yet (0); a class that is only
// a Graphic gives 128 + 32 = 160.
uint8_t UISystem::RoleOf(const Component* c) {
  const size_t id = c->type().id;
  if (id >= roles_.size()) roles_.resize(id + 1, 0);
  uint8_t& r = roles_[id];
  if (!(r & kKnown)) {
    r = kKnown;
    if (dynamic_cast<const Canvas*>(c)) r |= kCanvas;
    if (dynamic_cast<const RectTransform*>(c)) r |= kRect;
    if (dynamic_cast<const PanelGroup*>(c)) r |= kGroup;
    if (dynamic_cast<const RectMask*>(c)) r |= kMask;
    if (dynamic_cast<const Selectable*>(c)) r |= kSelectable;
    if (dynamic_cast<const Graphic*>(c)) r |= kGraphic;
  }
  return r;
}

void UISystem::Collect(DrawList2D* out) {
  // Rebuilding the list invalidates every Hit pointer that HitAt returned earlier.
  hits_.clear();
  sorted_.clear();
  for (Canvas* c : canvases_) {
    Transform* parent = c->transform()->parent();
    // Starting from a nested canvas here as well as reaching it from the outer one would draw and
    // hit-test it twice.
    bool nested = parent && parent->gameObject()->GetComponentInParent<Canvas>();
    if (!nested && c->gameObject()->activeInHierarchy()) sorted_.push_back(c);
  }
  // Stable, in place: std::stable_sort would take a scratch buffer every frame, and there
  // are only a few canvases.
  for (size_t i = 1; i < sorted_.size(); ++i)
    for (size_t j = i; j > 0 && sorted_[j]->sortOrder < sorted_[j - 1]->sortOrder; --j)
      std::swap(sorted_[j], sorted_[j - 1]);
  for (Canvas* c : sorted_) Visit(c->transform(), Inherited{}, out);
}

// The state comes in by value, so what one child changes does not leak to its siblings. Children
// are visited after the object's own graphics and therefore lie on top of them.
void UISystem::Visit(Transform* t, Inherited s, DrawList2D* out) {
  GameObject* o = t->gameObject();
  if (!o->activeInHierarchy()) return;
  const auto& components = o->components();
  uint8_t roles = 0;
  const RectTransform* rect = nullptr;
  const Canvas* canvas = nullptr;
  for (auto& c : components) {
    uint8_t r = RoleOf(c.get());
    roles |= r;
    if (r & kRect) rect = static_cast<const RectTransform*>(c.get());
    if ((r & kCanvas) && c->enabled()) canvas = static_cast<const Canvas*>(c.get());
  }
  // An enabled canvas sets its own placement even when nested; a disabled one is placed by its
  // rect, and an object with neither keeps the parent's placement.
  if (canvas)
    s.placement = canvas->Placement();
  else if (rect)
    s.placement = rect->PlaceIn(s.placement);

  if (roles & kGroup)
    for (auto& c : components) {
      if (!(RoleOf(c.get()) & kGroup) || !c->enabled()) continue;
      auto* g = static_cast<const PanelGroup*>(c.get());
      float a = std::clamp(g->alpha, 0.0f, 1.0f);
      // With an inherited alpha of 0.5 and a group alpha of 0.5, the result is 0.25, or 0.5 when
      // parent groups are ignored. Ignoring them can also make a subtree interactable again under
      // a disabled parent.
      if (g->ignoreParentGroups) {
        s.alpha = a;
        s.interactable = g->interactable;
        s.blocks = g->blocksInput;
      } else {
        s.alpha *= a;
        s.interactable = s.interactable && g->interactable;
        s.blocks = s.blocks && g->blocksInput;
      }
    }

  // Despite its name, onScreen only means that the rectangle is not empty after clipping; the
  // screen bounds are not tested.
  ScreenRect visible = s.clipped ? s.placement.rect.Intersect(s.clip) : s.placement.rect;
  bool onScreen = visible.size().x > 0 && visible.size().y > 0;
  // Tints first: a button's graphic may come before it on the object.
  if (roles & kSelectable)
    for (auto& c : components)
      if (RoleOf(c.get()) & kSelectable)
        static_cast<Selectable*>(c.get())->RefreshTint(s.interactable);
  if (roles & kGraphic)
    for (auto& c : components) {
      if (!(RoleOf(c.get()) & kGraphic) || !c->enabled()) continue;
      auto* g = static_cast<Graphic*>(c.get());
      // Invisible (a clear touch area, a faded panel) and clipped-away graphics cost
      // nothing to draw but still catch pointers where they are on screen.
      bool clear = s.alpha <= 0 || g->color.a * g->tint.a <= 0;
      if (out && !clear && (onScreen || !s.clipped)) {
        UIDrawContext context{out, screenSize_.y, s.placement, s.alpha, s.clipped, s.clip};
        g->Draw(context);
      }
      // A graphic that is not interactable is still recorded: it covers what lies beneath, but
      // PointerDown gives it no handlers.
      if (g->raycastTarget && s.blocks && onScreen) hits_.push_back({g, visible, s.interactable});
    }

  if (roles & kMask)
    for (auto& c : components)
      if ((RoleOf(c.get()) & kMask) && c->enabled()) {
        // Set after the object's own graphics, so a mask clips its descendants and not itself. The
        // rectangle is already cut by the outer clip, so nested masks can only narrow it.
        s.clip = visible;
        s.clipped = true;
      }
  for (Transform* child : t->children()) Visit(child, s, out);
}

// The result points into hits_ and is valid until the next Collect. The search runs backwards
// because the last graphic drawn is on top.
const UISystem::Hit* UISystem::HitAt(glm::vec2 screenPos) {
  Collect(nullptr);
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
    if (it->rect.Contains(screenPos)) return &*it;
  return nullptr;
}

bool UISystem::IsPointerOverUI(glm::vec2 screenPos) {
  return HitAt(screenPos) != nullptr;
}

GameObject* UISystem::Raycast(glm::vec2 screenPos) {
  const Hit* h = HitAt(screenPos);
  return h ? h->graphic->gameObject() : nullptr;
}

PointerEvent UISystem::MakeEvent(int id, const Pointer& p, glm::vec2 delta, GameObject* hit) const {
  PointerEvent e;
  e.pointerId = id;
  e.position = p.position;
  e.delta = delta;
  e.pressPosition = p.pressPosition;
  e.pressed = p.pressed;
  e.hit = hit;
  e.dragging = p.dragging;
  return e;
}

void UISystem::PointerDown(int pointerId, glm::vec2 screenPos) {
  // A second down without an up (a lost release) lets the first press go without a click.
  if (auto old = pointers_.find(pointerId); old != pointers_.end()) {
    // Copied and erased before the handler runs, so a handler that calls back in finds this
    // pointer already up.
    Pointer lost = old->second;
    pointers_.erase(old);
    if (auto* h = As<IPointerUpHandler>(lost.press)) {
      PointerEvent e = MakeEvent(pointerId, lost, {0, 0}, nullptr);
      h->OnPointerUp(e);
    }
  }
  const Hit* hit = HitAt(screenPos);
  GameObject* hitObject = hit ? hit->graphic->gameObject() : nullptr;
  Pointer p;
  p.position = p.pressPosition = screenPos;
  if (hit && hit->interactable) {
    // Each role is looked up separately, so one touch can press a button and also drag the scroll
    // view around it.
    p.press = FindHandler<IPointerDownHandler>(hitObject);
    p.click = FindHandler<IPointerClickHandler>(hitObject);
    p.drag = FindHandler<IDragHandler>(hitObject);
    Component* owner = p.press ? p.press.Get() : p.click.Get();
    p.pressed = owner ? owner->gameObject() : nullptr;
  }
  pointers_[pointerId] = p;
  if (auto* h = As<IPointerDownHandler>(p.press)) {
    PointerEvent e = MakeEvent(pointerId, p, {0, 0}, hitObject);
    h->OnPointerDown(e);
  }
}

void UISystem::PointerMove(int pointerId, glm::vec2 screenPos) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  Pointer& p = it->second;
  glm::vec2 delta = screenPos - p.position;
  p.position = screenPos;
  Ref<Component> releasedPress;
  // Distance is measured from the press point, not the last position. At a threshold of 10, a move
  // from (0, 0) to (6, 8) is exactly 10 long and starts the drag.
  if (!p.dragging && p.drag && glm::length(screenPos - p.pressPosition) >= dragThreshold) {
    p.dragging = true;
    // Dragging something else (the scroll view under a button) lets the press go: the
    // button is released and will not be clicked.
    if (p.press != p.drag) {
      releasedPress = p.press;
      p.press = nullptr;
    }
    // When the click and drag handlers sit on the same object, the click survives the drag and can
    // still fire on release.
    if (p.click && p.click->gameObject() != p.drag->gameObject()) p.click = nullptr;
  }
  Pointer snapshot = p;  // handlers may release this pointer
  if (auto* h = As<IPointerUpHandler>(releasedPress)) {
    PointerEvent e = MakeEvent(pointerId, snapshot, delta, nullptr);
    h->OnPointerUp(e);
  }
  // The first OnDrag carries only this move's delta, not the whole distance since the press.
  if (auto* h = snapshot.dragging ? As<IDragHandler>(snapshot.drag) : nullptr) {
    PointerEvent e = MakeEvent(pointerId, snapshot, delta, nullptr);
    h->OnDrag(e);
  }
}

void UISystem::PointerUp(int pointerId, glm::vec2 screenPos) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  // The last stretch is delivered as a move first, so a quick flick can still become a drag and
  // lose its click. Handlers run by that move may drop the pointer, hence the second lookup.
  if (it->second.position != screenPos) {
    PointerMove(pointerId, screenPos);
    it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
  }
  Pointer p = it->second;
  pointers_.erase(it);
  const Hit* hit = HitAt(screenPos);
  Ref<GameObject> hitObject(hit ? hit->graphic->gameObject() : nullptr);
  bool overInteractable = hit && hit->interactable;
  PointerEvent e = MakeEvent(pointerId, p, {0, 0}, hitObject.Get());
  if (auto* h = As<IPointerUpHandler>(p.press)) h->OnPointerUp(e);
  if (!p.click || !hitObject || !overInteractable) return;
  // The release must lead to the same click handler as the press: going from a button's label to
  // its icon still clicks, while ending on another button does not.
  if (FindHandler<IPointerClickHandler>(hitObject.Get()) != p.click.Get()) return;
  if (auto* h = As<IPointerClickHandler>(p.click)) h->OnPointerClick(e);
}

}  // namespace engine
