#pragma once

#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace Project::Internal {

// Gives a component class one scene-wide instance. The instance is looked up in the loaded
// scene on first use and cached; a destroyed instance compares equal to nothing, so the
// first access after a scene change finds the new scene's one. The base never creates one.
template <class T>
class Singleton : public engine::Component {
 public:
  // The active instance, or nullptr when the scene holds none (then the next call looks again).
  static T* Instance() {
    if (T* cached = instance_.Get()) return cached;
    instance_ = engine::Ref<T>(engine::FindObjectOfType<T>());
    return instance_.Get();
  }

 private:
  static inline engine::Ref<T> instance_;
};

}  // namespace Project::Internal
