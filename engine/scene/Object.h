#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Event.h"

namespace engine {

// Base of everything a scene holds (objects and components). Each has an identity that is
// stable for scene objects loaded from files, and an anchor that handles watch.
class Object {
 public:
  Object() : anchor_(std::make_shared<ObjectAnchor>(ObjectAnchor{this})) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { anchor_->object = nullptr; }

  // False once the object has been destroyed (before its memory is released).
  bool Alive() const { return anchor_->object != nullptr; }
  const std::shared_ptr<ObjectAnchor>& Anchor() const { return anchor_; }

 protected:
  void MarkDestroyed() { anchor_->object = nullptr; }

 private:
  std::shared_ptr<ObjectAnchor> anchor_;
};

inline std::shared_ptr<ObjectAnchor> AnchorOf(const Object* object) {
  return object ? object->Anchor() : nullptr;
}

// A weak handle to an object or component. It compares equal to nullptr once its target
// is destroyed, and never dangles.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : anchor_(target ? AnchorOf(target) : nullptr), ptr_(target) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

  T* Get() const { return anchor_ && anchor_->object ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  operator T*() const { return Get(); }

  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  // Both pointer forms, so comparing with a T* is an exact match rather than a tie
  // with the built-in comparison through operator T*.
  friend bool operator==(const Ref& a, T* b) { return a.Get() == b; }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  std::shared_ptr<ObjectAnchor> anchor_;
  T* ptr_ = nullptr;
};

}  // namespace engine
