#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

// What the engine knows about a component class: its name in scene files, how to make
// one, and which per-frame hooks it overrides (only those are called every frame).
struct ComponentType {
  std::string name;
  // Dense, in the order the classes became known: services index tables of their own by it.
  size_t id = 0;
  std::function<std::unique_ptr<Component>()> create;
  bool hasUpdate = false;
  bool hasFixedUpdate = false;
  bool hasLateUpdate = false;
};

class ComponentRegistry {
 public:
  // The type record of T, created on first use under its registered name (or a
  // placeholder for unregistered classes, e.g. test components).
  template <class T>
  static const ComponentType& Of() {
    static const ComponentType* type = &Intern<T>(DefaultName<T>());
    return *type;
  }

  template <class T>
  static bool Register(const std::string& name) {
    static_assert(std::is_base_of_v<Component, T>);
    Intern<T>(name);
    return true;
  }

  // Looks a type up by its scene-file name; nullptr when unknown.
  static const ComponentType* Find(const std::string& name);
  static std::vector<std::string> Names();

 private:
  template <class T>
  static std::string DefaultName() {
    auto& byIndex = ByIndex();
    auto it = byIndex.find(std::type_index(typeid(T)));
    return it != byIndex.end() ? it->second->name : typeid(T).name();
  }

  template <class T>
  static ComponentType& Intern(const std::string& name) {
    auto& byIndex = ByIndex();
    auto key = std::type_index(typeid(T));
    auto it = byIndex.find(key);
    if (it != byIndex.end()) {
      if (it->second->name != name && !name.empty()) {
        ByName().erase(it->second->name);
        it->second->name = name;
        ByName()[name] = it->second.get();
      }
      return *it->second;
    }
    auto type = std::make_unique<ComponentType>();
    type->name = name;
    type->id = byIndex.size();
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      type->create = [] { return std::unique_ptr<Component>(new T()); };
    // A class overrides a hook when the name found in it is not Component's own.
    type->hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    type->hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    type->hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    ComponentType& ref = *type;
    ByName()[name] = type.get();
    byIndex.emplace(key, std::move(type));
    return ref;
  }

  static std::unordered_map<std::type_index, std::unique_ptr<ComponentType>>& ByIndex();
  static std::unordered_map<std::string, ComponentType*>& ByName();
};

}  // namespace engine

// Registers a component class under its own name for scene files; place once in its .cpp.
#define MEADOW_COMPONENT(Type)                                     \
  [[maybe_unused]] static const bool meadow_registered_##Type##_ = \
      ::engine::ComponentRegistry::Register<Type>(#Type)
