/*
 * Binds method names from scene files to callable methods and runs them when an event is raised.
 * Registration fills one shared list; Serialize and AddCall look a name up there once and keep the
 * Method pointer in the call, so Invoke needs no search. Each call's target is checked against the
 * method's accepts function while binding, which is what lets the invokers cast the target.
 */
#include "engine/serialize/AuthoredEvent.h"

#include <deque>

#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"

namespace engine {
namespace {
MethodRegistry::Method GameObjectSetActive() {
  return {"SetActive", [](Object* o) { return dynamic_cast<GameObject*>(o) != nullptr; },
          [](Object* o, const EventArg& a) {
            // An argument of another type is ignored, which can happen when the event's own value
            // is passed on.
            if (auto* b = std::get_if<bool>(&a)) static_cast<GameObject*>(o)->SetActive(*b);
          },
          static_cast<int>(EventArg(false).index())};
}

// A deque, so the Method pointers bound calls keep stay valid as more are registered.
// GameObject's own methods come first.
std::deque<MethodRegistry::Method>& Methods() {
  static std::deque<MethodRegistry::Method> methods{GameObjectSetActive()};
  return methods;
}
}  // namespace

void MethodRegistry::Add(Method m) {
  Methods().push_back(std::move(m));
}

// The first match in registration order wins. Types may share a method name, since accepts tells
// them apart by target.
const MethodRegistry::Method* MethodRegistry::Find(Object* target, const std::string& name) {
  if (!target) return nullptr;
  for (auto& m : Methods())
    if (m.name == name && m.accepts(target)) return &m;
  return nullptr;
}

void AuthoredEvent::Invoke(const EventArg& value) const {
  auto calls = calls_;  // a call may change the list
  for (auto& c : calls) {
    Object* target = c.target.Get();
    if (!target || !c.bound) continue;
    // A stored argument wins over the event's value. A SetActive call without one, on an event
    // raised with false, deactivates its target.
    c.bound->invoke(target, std::holds_alternative<std::monostate>(c.arg) ? value : c.arg);
  }
  runtime_.Invoke(value);
}

// Looks only at the target itself; unlike Serialize, it does not go on to search a GameObject's
// components.
bool AuthoredEvent::AddCall(Object* target, const std::string& method, EventArg arg) {
  const MethodRegistry::Method* m = MethodRegistry::Find(target, method);
  if (!m) return false;
  calls_.push_back({Ref<Object>(target), method, std::move(arg), m});
  return true;
}

namespace {
struct CallRecord {
  Ref<Object> target;
  std::string method;
  Json arg;
};
}  // namespace

void AuthoredEvent::Serialize(Archive& a) {
  // Stored as {"calls": [{"target": ref, "method": "Name", "arg": value}]} or as the bare array.
  Json& node = a.node();
  if (a.writing()) {
    Json list = Json::array();
    for (auto& c : calls_) {
      Json e;
      e["target"] = a.context().WriteRef(c.target.Get());
      e["method"] = c.method;
      std::visit(
          [&](auto& v) {
            // A call without an argument gets no "arg" key, so that when read back it still takes
            // the event's value.
            if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) e["arg"] = v;
          },
          c.arg);
      list.push_back(std::move(e));
    }
    node = std::move(list);
    return;
  }
  // Reading replaces the persistent calls and leaves run-time listeners alone. A bad entry is
  // reported and skipped, and the rest still load.
  calls_.clear();
  const Json* list = &node;
  if (node.is_object() && node.contains("calls")) list = &node["calls"];
  if (!list->is_array()) {
    a.Problem(a.path(), "expected a list of calls");
    return;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    const Json& e = (*list)[i];
    std::string path = a.path() + "[" + std::to_string(i) + "]";
    if (!e.is_object() || !e.contains("method") || !e["method"].is_string()) {
      a.Problem(path, "expected {\"target\": ..., \"method\": \"Name\"}");
      continue;
    }
    Ref<Object> target;
    // Read as Ref<Object>, so with the default context a bare {"id": N} means the game object
    // itself, not one of its components.
    a.Read(e.value("target", Json(nullptr)), target, path + ".target");
    std::string method = e["method"].get<std::string>();
    if (!target) {
      // A target that was given but not found has already been reported by Read; only an absent or
      // null one is reported here.
      if (!e.contains("target") || e["target"].is_null()) a.Problem(path, "call has no target");
      continue;
    }
    const MethodRegistry::Method* m = MethodRegistry::Find(target.Get(), method);
    // A call aimed at an object goes to the first of its components that has the method.
    if (!m)
      if (auto* g = dynamic_cast<GameObject*>(target.Get()))
        for (auto& c : g->components())
          if ((m = MethodRegistry::Find(c.get(), method))) {
            target = Ref<Object>(c.get());
            break;
          }
    if (!m) {
      a.Problem(path, "no method \"" + method + "\" on the target");
      continue;
    }
    EventArg arg;
    if (auto it = e.find("arg"); it != e.end()) {
      const Json& v = *it;
      // The case numbers are positions in EventArg, so reordering its alternatives means changing
      // them too. A float method accepts 5 as well as 5.0, but an int method refuses 5.0.
      switch (m->argKind) {
        case 1:
          if (v.is_number_integer()) arg = v.get<int>();
          break;
        case 2:
          if (v.is_number()) arg = v.get<float>();
          break;
        case 3:
          if (v.is_boolean()) arg = v.get<bool>();
          break;
        case 4:
          if (v.is_string()) arg = v.get<std::string>();
          break;
        default:
          break;
      }
      // Still empty means the value had the wrong type or the method takes no argument. Binding it
      // anyway would silently pass the event's value instead.
      if (std::holds_alternative<std::monostate>(arg)) {
        a.Problem(path + ".arg", "argument does not fit method \"" + method + "\"");
        continue;
      }
    }
    calls_.push_back({target, method, std::move(arg), m});
  }
}

}  // namespace engine
