/*
 * Keeps the component type records in two tables, one owning them by C++ type and one pointing at
 * them by name; each is a function-local static, so registrations run during static initialization
 * find it already built.
 */
#include "engine/scene/ComponentType.h"

#include <algorithm>

#include "engine/scene/Transform.h"

namespace engine {

MEADOW_COMPONENT(Transform);

std::unordered_map<std::type_index, std::unique_ptr<ComponentType>>& ComponentRegistry::ByIndex() {
  static std::unordered_map<std::type_index, std::unique_ptr<ComponentType>> map;
  return map;
}

std::unordered_map<std::string, ComponentType*>& ComponentRegistry::ByName() {
  static std::unordered_map<std::string, ComponentType*> map;
  return map;
}

const ComponentType* ComponentRegistry::Find(const std::string& name) {
  auto it = ByName().find(name);
  return it == ByName().end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> out;
  for (auto& [name, _] : ByName()) out.push_back(name);
  // The hash map has no defined order; sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace engine
