// The world: its object table and the frame loop. Sections, in order:
//   objects      creating, finding and naming objects
//   lifecycle    Awake/OnEnable/Start/OnDisable, the update lists and their passes
//   destruction  Destroy, DestroyImmediate, the deferred flush and releasing memory
//   Instantiate  deep copies with references remapped
//   scenes       loading and clearing
//   frame loop   systems, Frame, Step and the broadcasts
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/serialize/Archive.h"

namespace engine {
namespace {
World*& CurrentSlot() {
  static World* current = nullptr;
  return current;
}
// Live worlds in order of creation: the current one falls back to the newest survivor,
// never to a world that is already gone.
std::vector<World*>& LiveWorlds() {
  static std::vector<World*> live;
  return live;
}
}  // namespace

World::World() {
  LiveWorlds().push_back(this);
  CurrentSlot() = this;
}

World::~World() {
  CurrentSlot() = this;
  // Tear down like a scene unload, so OnDisable/OnDestroy run and handles die.
  inFrame_ = false;
  for (auto& s : systems_) s->OnSceneUnload(*this);
  while (!roots_.empty()) DestroyObjectNow(roots_.back()->gameObject());
  objects_.clear();
  systems_.clear();
  auto& live = LiveWorlds();
  live.erase(std::find(live.begin(), live.end(), this));
  if (CurrentSlot() == this) CurrentSlot() = live.empty() ? nullptr : live.back();
}

World* World::Current() {
  return CurrentSlot();
}
void World::MakeCurrent() {
  CurrentSlot() = this;
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
  auto object = std::unique_ptr<GameObject>(new GameObject());
  GameObject* g = object.get();
  g->world_ = this;
  g->name_ = std::move(name);
  g->id_ = nextId_++;
  g->slot_ = objects_.size();
  byId_[g->id_] = g;
  objects_.push_back(std::move(object));
  auto transform = std::unique_ptr<Transform>(new Transform());
  g->transform_ = transform.get();
  g->Attach(std::move(transform), ComponentRegistry::Of<Transform>());
  g->transform_->awoken_ = true;
  if (parent && parent->gameObject() && parent->gameObject()->destroyed_) {
    Log::Warning(Str("CreateObject: ", parent->gameObject()->Path(), " is being destroyed; ",
                     g->name_, " is made a root instead"));
    parent = nullptr;
  }
  if (parent && parent->gameObject()) {
    g->transform_->parent_ = parent;
    parent->children_.push_back(g->transform_);
    g->activeInHierarchy_ = parent->gameObject()->activeInHierarchy();
  } else {
    AddRoot(g->transform_);
  }
  return g;
}

GameObject* World::FindById(uint64_t id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

bool World::AssignId(GameObject* object, uint64_t id) {
  if (!object || id == 0) return false;
  if (auto it = byId_.find(id); it != byId_.end()) return it->second == object;
  byId_.erase(object->id_);
  object->id_ = id;
  byId_[id] = object;
  return true;
}

GameObject* World::Find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view rootName = path.substr(0, slash);
  for (Transform* r : roots_) {
    GameObject* g = r->gameObject();
    if (g->name() != rootName) continue;
    if (slash == std::string_view::npos) {
      if (g->activeInHierarchy()) return g;
      continue;
    }
    Transform* t = r->Find(path.substr(slash + 1));
    if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
  }
  return nullptr;
}

void World::AddRoot(Transform* t) {
  roots_.push_back(t);
}

void World::RemoveRoot(Transform* t) {
  auto it = std::find(roots_.begin(), roots_.end(), t);
  if (it != roots_.end()) roots_.erase(it);
}

// ----- lifecycle -----

void World::AwakeComponent(Component* c) {
  if (batch_ > 0) {
    pendingAwake_.push_back(c->Anchor());
    return;
  }
  Pass pass(*this);
  GameObject* g = c->gameObject();
  if (c->destroyed_ || !g->activeInHierarchy()) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
  }
  if (c->enabled_ && !c->destroyed_ && g->activeInHierarchy()) EnableComponent(c);
}

void World::EnableComponent(Component* c) {
  if (c->enabledCalled_ || c->destroyed_ || c->gameObject()->destroyed_) return;
  Pass pass(*this);
  c->enabledCalled_ = true;
  Register(c);
  c->OnEnable();
}

void World::DisableComponent(Component* c) {
  if (!c->enabledCalled_) return;
  Pass pass(*this);
  c->enabledCalled_ = false;
  Unregister(c);
  c->OnDisable();
}

void World::Register(Component* c) {
  const ComponentType& t = *c->type_;
  auto add = [&](std::vector<Component*>& list, int Component::*slot) {
    if (c->*slot >= 0) return;
    // Back into the place it left this frame, so a pass under way still reaches it once.
    size_t old = static_cast<size_t>(-2 - c->*slot);
    if (c->*slot <= -2 && c->vacatedEpoch_ == listEpoch_ && old < list.size() && !list[old]) {
      list[old] = c;
      c->*slot = static_cast<int>(old);
      return;
    }
    c->*slot = static_cast<int>(list.size());
    list.push_back(c);
  };
  if (t.hasUpdate) add(updaters_, &Component::updateSlot_);
  if (t.hasFixedUpdate) add(fixedUpdaters_, &Component::fixedSlot_);
  if (t.hasLateUpdate) add(lateUpdaters_, &Component::lateSlot_);
  if (!c->started_) add(starters_, &Component::startSlot_);
}

void World::Unregister(Component* c) {
  auto remove = [&](std::vector<Component*>& list, int Component::*slot) {
    if (c->*slot < 0) return;
    list[c->*slot] = nullptr;
    c->*slot = -2 - c->*slot;
    c->vacatedEpoch_ = listEpoch_;
    listsDirty_ = true;
  };
  remove(updaters_, &Component::updateSlot_);
  remove(fixedUpdaters_, &Component::fixedSlot_);
  remove(lateUpdaters_, &Component::lateSlot_);
  remove(starters_, &Component::startSlot_);
}

void World::Compact(std::vector<Component*>& list, int Component::*slot) {
  size_t out = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i]) continue;
    list[i]->*slot = static_cast<int>(out);
    list[out++] = list[i];
  }
  list.resize(out);
}

template <class F>
void World::ForEachComponent(GameObject* g, F&& call) {
  // Hooks may add or remove components of g: each step goes on after the last component
  // visited, found by its attach order, so none is skipped or visited twice. The call
  // returns false to stop.
  auto& list = g->components_;
  int64_t last = -1;
  for (size_t i = 0;;) {
    i = std::min(i, list.size());
    while (i > 0 && list[i - 1]->order_ > last) --i;
    while (i < list.size() && list[i]->order_ <= last) ++i;
    if (i == list.size()) return;
    Component* c = list[i].get();
    last = c->order_;
    if (c != g->transform_ && !call(c)) return;
  }
}

template <class F>
void World::ForEachSystem(F&& call) {
  // By index: no snapshot to allocate on every deactivation.
  for (size_t i = 0; i < systems_.size(); ++i) call(*systems_[i]);
}

void World::RefreshActive(GameObject* g, bool parentActive) {
  bool now = parentActive && g->activeSelf_;
  if (now == g->activeInHierarchy_ || g->destroyed_) return;
  Pass pass(*this);
  g->activeInHierarchy_ = now;
  if (now)
    Activate(g);
  else
    Deactivate(g);
}

void World::Activate(GameObject* g) {
  ForEachComponent(g, [&](Component* c) {
    AwakeComponent(c);
    return g->activeInHierarchy_ && !g->destroyed_;  // a hook may switch it off again
  });
  if (!g->activeInHierarchy_ || g->destroyed_) return;
  auto children = g->transform_->children_;
  for (Transform* child : children)
    if (child->parent_ == g->transform_) RefreshActive(child->gameObject(), g->activeInHierarchy_);
}

void World::Deactivate(GameObject* g) {
  g->deactivations_++;
  ForEachComponent(g, [&](Component* c) {
    DisableComponent(c);
    return !g->destroyed_;  // its teardown disables the rest
  });
  ForEachSystem([&](WorldSystem& s) { s.OnObjectStopped(*this, *g); });
  auto children = g->transform_->children_;
  for (Transform* child : children)
    if (child->parent_ == g->transform_) RefreshActive(child->gameObject(), false);
}

void World::EndBatch() {
  if (batch_ == 0 || --batch_ > 0) return;
  auto pending = std::move(pendingAwake_);
  pendingAwake_.clear();
  for (auto& a : pending)
    if (a->object) AwakeComponent(static_cast<Component*>(a->object));
}

void World::RunStarts() {
  // Components enabled by a Start join the end of this pass, so the pass leaves none.
  for (size_t i = 0; i < starters_.size(); ++i) {
    Component* c = starters_[i];
    if (!c) continue;
    starters_[i] = nullptr;
    c->startSlot_ = -1;
    if (c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->Start();
  }
  starters_.clear();
}

template <class F>
void World::RunList(std::vector<Component*>& list, F&& call) {
  // Components added during the pass wait for the next one.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c && c->started_) call(c);
  }
}

// ----- destruction -----

void World::Destroy(Object* target, float delay) {
  if (!target || !target->Alive()) return;
  if (dynamic_cast<Transform*>(target)) {
    Log::Error("Destroying a Transform is not allowed; destroy its object instead");
    return;
  }
  destroyQueue_.push_back({target->Anchor(), time_.time + std::max(0.0f, delay)});
}

void World::DestroyImmediate(Object* target) {
  if (!target || !target->Alive()) return;
  if (auto* g = dynamic_cast<GameObject*>(target))
    DestroyObjectNow(g);
  else if (auto* c = dynamic_cast<Component*>(target)) {
    if (c == c->gameObject()->transform()) {
      Log::Error("Destroying a Transform is not allowed; destroy its object instead");
      return;
    }
    DestroyComponentNow(c);
  }
}

namespace {
void Collect(GameObject* g, std::vector<GameObject*>& out) {
  out.push_back(g);
  for (Transform* c : g->transform()->children()) Collect(c->gameObject(), out);
}
}  // namespace

void World::DestroyObjectNow(GameObject* g) {
  if (g->destroyed_) return;
  Pass pass(*this);
  std::vector<GameObject*> subtree;
  Collect(g, subtree);
  // Marked before any hook runs: a hook that destroys one of them again does nothing, and
  // the subtree can neither gain nor lose objects while it is torn down.
  for (GameObject* o : subtree) o->destroyed_ = true;
  for (GameObject* o : subtree) {
    if (o->activeInHierarchy_) o->deactivations_++;
    ForEachComponent(o, [&](Component* c) {
      DisableComponent(c);
      return true;
    });
  }
  for (GameObject* o : subtree)
    ForEachComponent(o, [&](Component* c) {
      if (c->destroyed_) return true;  // done by a destroy nested in a hook
      c->destroyed_ = true;
      Unregister(c);
      if (c->awoken_) c->OnDestroy();
      return true;
    });
  // A hook may have destroyed an ancestor, which took this subtree along (or part of it).
  Transform* t = g->transform_;
  if (g->Alive()) {
    if (t->parent_) {
      auto& siblings = t->parent_->children_;
      siblings.erase(std::find(siblings.begin(), siblings.end(), t));
      t->parent_ = nullptr;
    } else {
      RemoveRoot(t);
    }
  }
  for (GameObject* o : subtree) {
    if (!o->Alive()) continue;
    o->transform_->destroyed_ = true;
    for (auto& c : o->components_) c->MarkDestroyed();
    o->MarkDestroyed();
    byId_.erase(o->id_);
    // Swap-remove from the object table; the memory lives on until no pass can touch it.
    size_t slot = o->slot_;
    graveyard_.push_back(std::move(objects_[slot]));
    if (slot != objects_.size() - 1) {
      objects_[slot] = std::move(objects_.back());
      objects_[slot]->slot_ = slot;
    }
    objects_.pop_back();
  }
  for (GameObject* o : subtree)
    ForEachSystem([&](WorldSystem& s) { s.OnObjectStopped(*this, *o); });
}

void World::DestroyComponentNow(Component* c) {
  GameObject* g = c->gameObject();
  if (c->destroyed_ || g->destroyed_) return;  // gone, or going with its object
  Pass pass(*this);
  DisableComponent(c);
  if (c->destroyed_ || g->destroyed_) return;  // its OnDisable destroyed it already
  c->destroyed_ = true;
  Unregister(c);
  if (c->awoken_) c->OnDestroy();
  c->MarkDestroyed();
  auto& list = g->components_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == c) {
      deadComponents_.push_back(std::move(*it));
      list.erase(it);
      break;
    }
  ForEachSystem([&](WorldSystem& s) { s.OnComponentDestroyed(*this, *c); });
}

void World::ReleaseDead() {
  // Moved out first: destructors of what is released may not find these lists mid-clear.
  auto objects = std::move(graveyard_);
  auto components = std::move(deadComponents_);
  graveyard_.clear();
  deadComponents_.clear();
}

void World::FlushDestroys() {
  // Destroys asked by OnDestroy hooks during the flush are due too: they join it, up to a
  // bound, so a chain that never ends still lets the frame end.
  constexpr int kMaxRounds = 64;
  for (int round = 0; round < kMaxRounds && !destroyQueue_.empty(); ++round) {
    destroyDue_.clear();
    size_t kept = 0;
    for (auto& d : destroyQueue_) {
      if (d.at <= time_.time + 1e-9)
        destroyDue_.push_back(std::move(d));
      else if (&d != &destroyQueue_[kept++])
        destroyQueue_[kept - 1] = std::move(d);
    }
    destroyQueue_.resize(kept);
    if (destroyDue_.empty()) break;
    for (auto& d : destroyDue_)
      if (d.target->object) DestroyImmediate(d.target->object);
  }
  destroyDue_.clear();
}

// ----- Instantiate -----

namespace {
// Writes references as entries of a table of the originals' targets, and reads them back
// remapped to the copy: no identity is looked up, so a target outside the copy stays the
// very same object, whichever world is current.
class CopyContext : public ArchiveContext {
 public:
  std::unordered_map<const GameObject*, GameObject*> objects;
  std::unordered_map<const Component*, Component*> components;
  std::vector<Object*> targets;

  Json WriteRef(const Object* target) override {
    if (!target || !target->Alive()) return nullptr;
    targets.push_back(const_cast<Object*>(target));
    return {{"target", targets.size() - 1}};
  }
  bool ReadRef(const Json& value, const RefTarget& target, Object*& out,
               std::string& error) override {
    out = nullptr;
    if (value.is_null()) return true;
    size_t index = value.is_object() ? value.value("target", targets.size()) : targets.size();
    if (index >= targets.size() || !target.accepts(targets[index])) {
      error = "a reference that cannot be copied";
      return false;
    }
    out = targets[index];
    if (auto* g = dynamic_cast<GameObject*>(out)) {
      if (auto it = objects.find(g); it != objects.end()) out = it->second;
    } else if (auto* c = dynamic_cast<Component*>(out); c && objects.contains(c->gameObject())) {
      // Inside the copy: its counterpart, or nothing when that component could not be made.
      auto it = components.find(c);
      out = it == components.end() ? nullptr : it->second;
    }
    return true;  // outside the copy: keep
  }
};

GameObject* CopyTree(World& w, const GameObject* src, Transform* parent, CopyContext& ctx,
                     std::vector<std::pair<Component*, Component*>>& pairs) {
  GameObject* copy = w.CreateObject(src->name(), parent);
  ctx.objects[src] = copy;
  copy->SetActive(src->activeSelf());
  Transform* st = src->transform();
  Transform* ct = copy->transform();
  ct->SetLocalPosition(st->localPosition());
  ct->SetLocalRotation(st->localRotation());
  ct->SetLocalScale(st->localScale());
  ctx.components[st] = ct;
  for (auto& c : src->components()) {
    if (c.get() == st) continue;
    Component* made = copy->AddComponent(c->type());
    if (!made) {
      Log::Error("Instantiate: cannot copy component " + c->TypeName() + " of " + src->Path());
      continue;
    }
    made->SetEnabled(c->enabled());
    ctx.components[c.get()] = made;
    pairs.emplace_back(c.get(), made);
  }
  for (Transform* child : st->children()) CopyTree(w, child->gameObject(), ct, ctx, pairs);
  return copy;
}
}  // namespace

GameObject* World::Instantiate(const GameObject* original, Transform* parent) {
  if (!original || !original->Alive()) {
    Log::Error("Instantiate: the original object is missing");
    return nullptr;
  }
  Pass pass(*this);  // an Awake of the copy may destroy it: look before the memory goes
  BeginBatch();
  CopyContext ctx;
  std::vector<std::pair<Component*, Component*>> pairs;
  GameObject* copy = CopyTree(*this, original, parent, ctx, pairs);
  if (!parent) {
    copy->transform()->SetPosition(original->transform()->position());
    copy->transform()->SetRotation(original->transform()->rotation());
  }
  copy->SetName(original->name() + "(Clone)");
  ctx.strictFields = false;
  for (auto& [from, to] : pairs) {
    Json fields = Json::object();
    Archive writer(Archive::Mode::Write, fields, ctx);
    from->Serialize(writer);
    Archive reader(Archive::Mode::Read, fields, ctx);
    to->Serialize(reader);
  }
  for (auto& e : ctx.errors) Log::Error("Instantiate " + original->Path() + ": " + e);
  EndBatch();
  return copy->Alive() ? copy : nullptr;
}

GameObject* World::Instantiate(const GameObject* original, const glm::vec3& position,
                               const glm::quat& rotation, Transform* parent) {
  // Posed inside the batch, so the copy's Awake already sees where it was put.
  Pass pass(*this);
  BeginBatch();
  GameObject* copy = Instantiate(original, parent);
  if (copy) {
    copy->transform()->SetPosition(position);
    copy->transform()->SetRotation(rotation);
  }
  EndBatch();
  return copy && copy->Alive() ? copy : nullptr;
}

// ----- scenes -----

bool World::LoadScene(const std::string& name) {
  if (inFrame_) {
    pendingScene_ = name;
    return true;
  }
  return LoadSceneNow(name);
}

void World::ClearScene() {
  Pass pass(*this);
  for (auto& s : systems_) s->OnSceneUnload(*this);
  auto roots = roots_;
  for (Transform* r : roots)
    if (!r->gameObject()->survives_) DestroyObjectNow(r->gameObject());
  destroyQueue_.clear();
}

bool World::LoadSceneNow(const std::string& name, std::string* error) {
  std::string message;
  if (!sceneLoader_) {
    message = "no scene loader is installed";
  } else {
    ClearScene();
    sceneChangeExpected_ = false;
    if (sceneLoader_(*this, name, message)) {
      sceneName_ = name;
      return true;
    }
  }
  Log::Error("Scene \"" + name + "\" failed to load: " + message);
  if (error) *error = message;
  return false;
}

// ----- frame loop -----

void World::AddSystem(std::type_index key, std::unique_ptr<WorldSystem> system) {
  systemIndex_[key] = system.get();
  auto at = std::upper_bound(systems_.begin(), systems_.end(), system->Order(),
                             [](int order, const auto& s) { return order < s->Order(); });
  systems_.insert(at, std::move(system));
  systemsChanged_ = true;
}

const std::vector<WorldSystem*>& World::Systems() {
  // A snapshot: a system created inside another's hook joins from the next phase on,
  // and never makes a running phase visit a system twice. Taken again only when the
  // systems changed, so a frame allocates nothing for it.
  if (systemsChanged_) {
    systemSnapshot_.clear();
    for (auto& s : systems_) systemSnapshot_.push_back(s.get());
    systemsChanged_ = false;
  }
  return systemSnapshot_;
}

void World::Frame(float unscaledDelta) {
  World* previous = CurrentSlot();
  CurrentSlot() = this;
  inFrame_ = true;
  TimeState& t = time_;
  t.unscaledDeltaTime = std::max(0.0f, unscaledDelta);
  t.unscaledTime += t.unscaledDeltaTime;
  t.deltaTime = std::min(t.unscaledDeltaTime, t.maximumDeltaTime) * t.timeScale;
  t.time += t.deltaTime;
  t.frameCount++;

  for (WorldSystem* s : Systems()) s->BeginFrame(*this);
  RunStarts();

  // The frame clamp already bounds the scaled time of a frame, so every step that time
  // needs runs; only a backlog from before this frame (a step made shorter) is dropped.
  const int maxSteps =
      t.fixedDeltaTime > 0 ? static_cast<int>(std::ceil(t.deltaTime / t.fixedDeltaTime)) + 1 : 0;
  int steps = 0;
  while (t.fixedTime + t.fixedDeltaTime <= t.time + 1e-7 && t.fixedDeltaTime > 0) {
    if (steps == maxSteps) {
      t.fixedTime = t.time;  // give up the backlog rather than spiral
      break;
    }
    t.fixedTime += t.fixedDeltaTime;
    t.inFixedStep = true;
    RunList(fixedUpdaters_, [](Component* c) { c->FixedUpdate(); });
    for (WorldSystem* s : Systems()) s->FixedStep(*this);
    t.inFixedStep = false;
    ++steps;
    RunStarts();
  }

  RunList(updaters_, [](Component* c) { c->Update(); });
  for (WorldSystem* s : Systems()) s->AfterUpdate(*this);
  RunList(lateUpdaters_, [](Component* c) { c->LateUpdate(); });
  for (WorldSystem* s : Systems()) s->AfterLateUpdate(*this);

  FlushDestroys();
  if (listsDirty_) {
    Compact(updaters_, &Component::updateSlot_);
    Compact(fixedUpdaters_, &Component::fixedSlot_);
    Compact(lateUpdaters_, &Component::lateSlot_);
    Compact(starters_, &Component::startSlot_);
    listsDirty_ = false;
    ++listEpoch_;
  }
  inFrame_ = false;
  if (passes_ == 0) ReleaseDead();
  if (!pendingScene_.empty()) {
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    LoadSceneNow(name);
  }
  for (WorldSystem* s : Systems()) s->EndFrame(*this);
  CurrentSlot() = previous ? previous : this;
}

void World::Step(float seconds, float frameTime) {
  if (seconds <= 0 || frameTime <= 0) return;
  auto frames = std::max<int64_t>(1, std::llround(seconds / frameTime));
  for (int64_t i = 0; i < frames && !quitRequested_; ++i) Frame(frameTime);
}

template <class F>
void World::Broadcast(F&& call) {
  // Inactive objects hear it too (a station saves at pause whatever its state); only
  // components that never woke are left out. The list is taken first and checked on the
  // way, since a hook may destroy other objects.
  std::vector<Ref<Component>> all;
  for (Transform* r : roots_)
    for (Component* c : r->gameObject()->GetComponentsInChildren<Component>(true))
      if (c->awoken_ && c != c->gameObject()->transform()) all.emplace_back(c);
  for (const Ref<Component>& c : all)
    if (c) call(c.Get());
}

void World::BroadcastPause(bool paused) {
  Broadcast([paused](Component* c) { c->OnApplicationPause(paused); });
  ForEachSystem([&](WorldSystem& s) { s.OnApplicationPause(*this, paused); });
}

void World::BroadcastQuit() {
  Broadcast([](Component* c) { c->OnApplicationQuit(); });
  ForEachSystem([&](WorldSystem& s) { s.OnApplicationQuit(*this); });
}

}  // namespace engine
