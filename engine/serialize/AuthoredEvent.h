#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/base/Event.h"
#include "engine/scene/Object.h"

namespace engine {

class Archive;
using EventArg = std::variant<std::monostate, int, float, bool, std::string>;

// Methods that scene files may bind to authored events, by name, with zero or one argument.
class MethodRegistry {
 public:
  using Invoker = std::function<void(Object*, const EventArg&)>;
  struct Method {
    std::string name;
    bool (*accepts)(Object*);
    Invoker invoke;
    int argKind;  // index of the argument's alternative in EventArg; 0 for none
  };

  template <class T>
  static bool Register(const std::string& name, void (T::*method)()) {
    Add({name, &Accepts<T>,
         [method](Object* o, const EventArg&) { (static_cast<T*>(o)->*method)(); }, 0});
    return true;
  }
  template <class T, class A>
  static bool Register(const std::string& name, void (T::*method)(A)) {
    using V = std::decay_t<A>;
    static_assert(std::is_same_v<V, int> || std::is_same_v<V, float> || std::is_same_v<V, bool> ||
                  std::is_same_v<V, std::string>);
    Add({name, &Accepts<T>,
         [method](Object* o, const EventArg& arg) {
           if (auto* v = std::get_if<V>(&arg)) (static_cast<T*>(dynamic_cast<T*>(o))->*method)(*v);
         },
         static_cast<int>(EventArg(V{}).index())});
    return true;
  }

  // The method of that name that accepts this target; nullptr when there is none.
  static const Method* Find(Object* target, const std::string& name);

 private:
  template <class T>
  static bool Accepts(Object* o) {
    return dynamic_cast<T*>(o) != nullptr;
  }
  static void Add(Method m);
};

// A callback list authored in a scene file (button clicks, toggles, scene hooks), plus
// callbacks added at run time. A persistent call with no argument of its own receives the
// value the event is raised with (a toggle's new state, say).
class AuthoredEvent {
 public:
  struct Call {
    Ref<Object> target;
    std::string method;
    EventArg arg;
    const MethodRegistry::Method* bound = nullptr;
  };

  void Invoke(const EventArg& value = {}) const;
  int AddListener(std::function<void(const EventArg&)> callback) {
    return runtime_.Add(std::move(callback));
  }
  void RemoveListener(int token) { runtime_.Remove(token); }
  void RemoveAllListeners() { runtime_.Clear(); }
  // Adds a persistent call in code; returns false when the target has no such method.
  bool AddCall(Object* target, const std::string& method, EventArg arg = {});

  const std::vector<Call>& calls() const { return calls_; }
  size_t listenerCount() const { return runtime_.Count(); }

  void Serialize(Archive& a);

 private:
  std::vector<Call> calls_;
  Event<const EventArg&> runtime_;
};

}  // namespace engine

// Makes Type::Method bindable from scene files as "Method".
#define MEADOW_METHOD(Type, Method)                                       \
  [[maybe_unused]] static const bool meadow_method_##Type##_##Method##_ = \
      ::engine::MethodRegistry::Register<Type>(#Method, &Type::Method)
