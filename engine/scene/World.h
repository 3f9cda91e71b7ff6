#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace engine {

class World;

// A service of the world with hooks at fixed points of the frame (physics, routines,
// tweens, navigation, rendering). Systems are created on first use and run in order.
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  // Lower runs first within a phase.
  virtual int Order() const { return 0; }
  virtual void BeginFrame(World&) {}       // input
  virtual void FixedStep(World&) {}        // after every FixedUpdate pass: physics, triggers
  virtual void AfterUpdate(World&) {}      // routines, tweens, navigation
  virtual void AfterLateUpdate(World&) {}  // after LateUpdate, before destroys
  virtual void EndFrame(World&) {}         // after destroys: rendering
  virtual void OnSceneUnload(World&) {}
  // After every component heard the pause or the quit (what they reported then is included).
  virtual void OnApplicationPause(World&, bool /*paused*/) {}
  virtual void OnApplicationQuit(World&) {}
  // The object stopped being active in the hierarchy, or is destroyed (its anchors already
  // dead); its timed work ends here rather than when it would next have run.
  virtual void OnObjectStopped(World&, GameObject&) {}
  // A component was destroyed on its own (its anchor already dead).
  virtual void OnComponentDestroyed(World&, Component&) {}
};

// Loads a scene by name into a world; returns false with a message on failure.
using SceneLoader = std::function<bool(World&, const std::string& name, std::string& error)>;

// One simulated world: the object table, the clock, the frame loop and its systems.
// The most recently created live world is the current one (Time, Find and friends use it).
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World* Current();
  void MakeCurrent();

  // Objects.
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  // Finds an object by its identity; nullptr when there is none.
  GameObject* FindById(uint64_t id) const;
  // Gives an object an identity (scene files fix them); returns false when taken.
  bool AssignId(GameObject* object, uint64_t id);
  // Finds an active object by path ("Shop/Vitrine") from a root.
  GameObject* Find(std::string_view path) const;
  const std::vector<Transform*>& roots() const { return roots_; }
  size_t objectCount() const { return objects_.size(); }

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Transform* r : roots_)
      if (T* t = r->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Transform* r : roots_)
      for (T* t : r->gameObject()->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
  }

  // Deep copy of an object with its children and components. References inside the
  // copied hierarchy point to the copies; references outside stay as they are.
  GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
  GameObject* Instantiate(const GameObject* original, const glm::vec3& position,
                          const glm::quat& rotation, Transform* parent = nullptr);

  // Destroy takes effect at the end of the frame (or after a delay in scaled seconds);
  // one asked by an OnDestroy during that flush joins it. Destroying is idempotent: an
  // object's hooks may destroy it, its parent or its children again, and each is torn
  // down once. Nothing can be created under, or moved into or out of, an object being
  // destroyed (a new object is made a root instead).
  void Destroy(Object* target, float delay = 0);
  void DestroyImmediate(Object* target);

  // Holds Awake/OnEnable of new objects until the batch ends, so that every object of a
  // loaded scene (or an Instantiate copy) has all its fields before any Awake runs.
  void BeginBatch() { ++batch_; }
  void EndBatch();

  // Scenes. LoadScene replaces every loaded object not marked to survive, at the end of
  // the current frame (at once when called outside a frame).
  void SetSceneLoader(SceneLoader loader) { sceneLoader_ = std::move(loader); }
  bool LoadScene(const std::string& name);
  // Loads at once; false with the loader's message when the scene cannot be loaded.
  bool LoadSceneNow(const std::string& name, std::string* error = nullptr);
  const std::string& sceneName() const { return sceneName_; }
  // A scene that hands over to another after a while (a loader) says so, and offscreen
  // pictures wait for the scene the player will see. Every load clears it.
  void ExpectSceneChange() { sceneChangeExpected_ = true; }
  bool sceneChangeExpected() const { return sceneChangeExpected_; }
  // Destroys every object that does not survive scene loads.
  void ClearScene();

  // Frame loop.
  void Frame(float unscaledDelta);
  // Runs headless frames of frameTime until `seconds` of real time have passed.
  void Step(float seconds, float frameTime = 1.0f / 60.0f);
  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }
  bool inFrame() const { return inFrame_; }

  // Reach every component that has woken, on active and inactive objects alike.
  void BroadcastPause(bool paused);
  void BroadcastQuit();
  bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

  template <class T>
  T& System() {
    auto key = std::type_index(typeid(T));
    if (auto it = systemIndex_.find(key); it != systemIndex_.end())
      return static_cast<T&>(*it->second);
    auto sys = std::make_unique<T>(*this);
    T& ref = *sys;
    AddSystem(key, std::move(sys));
    return ref;
  }
  template <class T>
  T* FindSystem() const {
    auto it = systemIndex_.find(std::type_index(typeid(T)));
    return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
  }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  struct PendingDestroy {
    std::shared_ptr<ObjectAnchor> target;
    double at;
  };
  // Held by every engine pass that runs hooks: destroyed objects and components keep their
  // memory until the last pass ends (outside a frame) or the frame ends, so no pass ever
  // touches freed memory whatever its hooks destroy.
  class Pass {
   public:
    explicit Pass(World& w) : w_(w) { ++w_.passes_; }
    ~Pass() {
      if (--w_.passes_ == 0 && !w_.inFrame_) w_.ReleaseDead();
    }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

   private:
    World& w_;
  };

  void AddSystem(std::type_index key, std::unique_ptr<WorldSystem> system);
  const std::vector<WorldSystem*>& Systems();
  void AddRoot(Transform* t);
  void RemoveRoot(Transform* t);
  void Activate(GameObject* object);    // became active in hierarchy
  void Deactivate(GameObject* object);  // stopped being active in hierarchy
  void RefreshActive(GameObject* object, bool parentActive);
  void AwakeComponent(Component* c);
  void EnableComponent(Component* c);
  void DisableComponent(Component* c);
  void Register(Component* c);
  void Unregister(Component* c);
  void RunStarts();
  void DestroyObjectNow(GameObject* object);
  void DestroyComponentNow(Component* c);
  void FlushDestroys();
  void ReleaseDead();
  template <class F>
  void ForEachComponent(GameObject* g, F&& call);
  template <class F>
  void ForEachSystem(F&& call);
  void Compact(std::vector<Component*>& list, int Component::*slot);
  template <class F>
  void RunList(std::vector<Component*>& list, F&& call);
  // Calls every awoken component but the transforms, over a snapshot of the roots.
  template <class F>
  void Broadcast(F&& call);

  TimeState time_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<std::unique_ptr<GameObject>> graveyard_;
  std::vector<std::unique_ptr<Component>> deadComponents_;
  std::unordered_map<uint64_t, GameObject*> byId_;
  uint64_t nextId_ = 1ull << 40;  // ids below this are left to scene files
  std::vector<Transform*> roots_;
  std::vector<Component*> updaters_, fixedUpdaters_, lateUpdaters_, starters_;
  bool listsDirty_ = false;
  uint32_t listEpoch_ = 0;  // bumped by every compaction of the update lists
  int passes_ = 0;
  // Anchors, so a component destroyed inside a batch is simply skipped.
  std::vector<std::shared_ptr<ObjectAnchor>> pendingAwake_;
  int batch_ = 0;
  std::vector<PendingDestroy> destroyQueue_, destroyDue_;
  std::vector<std::unique_ptr<WorldSystem>> systems_;
  std::vector<WorldSystem*> systemSnapshot_;  // what a phase walks; see Systems()
  bool systemsChanged_ = false;
  std::unordered_map<std::type_index, WorldSystem*> systemIndex_;
  SceneLoader sceneLoader_;
  std::string sceneName_;
  std::string pendingScene_;
  bool sceneChangeExpected_ = false;
  bool inFrame_ = false;
  bool quitRequested_ = false;
};

// Shorthands on the current world, for game code.
inline void Destroy(Object* target, float delay = 0) {
  World::Current()->Destroy(target, delay);
}
inline GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr) {
  return World::Current()->Instantiate(original, parent);
}
inline GameObject* Instantiate(const GameObject* original, const glm::vec3& position,
                               const glm::quat& rotation, Transform* parent = nullptr) {
  return World::Current()->Instantiate(original, position, rotation, parent);
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  World* w = World::Current();
  return w ? w->FindObjectOfType<T>(includeInactive) : nullptr;
}

}  // namespace engine
