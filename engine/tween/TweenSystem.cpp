#include "engine/tween/TweenSystem.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

namespace engine {

Tween TweenSystem::Add(std::shared_ptr<TweenState> state) {
  state->bornFrame = world_.time().frameCount;
  Tween handle{std::weak_ptr<TweenState>(state)};
  pending_.push_back(std::move(state));
  return handle;
}

void TweenSystem::AfterUpdate(World&) {
  const TimeState& t = world_.time();
  size_t keep = 0;
  for (size_t i = 0; i < pending_.size(); ++i) {
    if (pending_[i]->bornFrame < t.frameCount)
      active_.push_back(std::move(pending_[i]));
    else if (keep != i)
      pending_[keep++] = std::move(pending_[i]);
    else
      ++keep;
  }
  pending_.resize(keep);

  // Callbacks may add tweens (they go to pending_) or kill any (they are only flagged),
  // so the list stays put during the pass.
  const size_t n = active_.size();
  for (size_t i = 0; i < n; ++i) {
    TweenState& s = *active_[i];
    if (s.dead) continue;
    if (!s.TargetAlive()) {
      s.dead = true;  // dies with its target, silently
      continue;
    }
    s.Advance(s.realtime ? t.unscaledDeltaTime : t.deltaTime);
  }
  std::erase_if(active_, [](const auto& s) { return s->dead; });
}

int TweenSystem::Kill(const Object* target, bool complete) {
  if (!target) return 0;
  // An object's tweens are those of the object itself, its transform and its renderers.
  std::vector<const ObjectAnchor*> anchors{target->Anchor().get()};
  if (auto* object = dynamic_cast<const GameObject*>(target)) {
    anchors.push_back(object->transform()->Anchor().get());
    for (const Renderer* r : object->GetComponents<Renderer>()) anchors.push_back(r->Anchor().get());
  }
  std::vector<std::shared_ptr<TweenState>> hits;
  for (auto* list : {&active_, &pending_})
    for (auto& s : *list)
      if (!s->dead && std::find(anchors.begin(), anchors.end(), s->target.get()) != anchors.end())
        hits.push_back(s);
  for (auto& s : hits) s->Kill(complete);
  return static_cast<int>(hits.size());
}

size_t TweenSystem::activeCount() const {
  size_t n = 0;
  for (auto* list : {&active_, &pending_})
    for (auto& s : *list) n += s->Active();
  return n;
}

}  // namespace engine
