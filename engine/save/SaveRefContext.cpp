#include "engine/save/SaveRefContext.h"

#include "engine/base/Log.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
bool IsStoredRef(const Json& node) {
  return node.is_object() && node.contains("$id");
}
}  // namespace

SaveRefContext::SaveRefContext(World* world) : world_(world) {
  strictFields = false;
  strictTypes = false;
}

Json SaveRefContext::WriteRef(const Object* target) {
  if (!target || !target->Alive()) return nullptr;
  if (auto* g = dynamic_cast<const GameObject*>(target)) return {{"$id", g->id()}};
  auto* c = dynamic_cast<const Component*>(target);
  if (!c || !c->gameObject()) return nullptr;
  int nth = 0;
  for (auto& other : c->gameObject()->components()) {
    if (other.get() == c) break;
    if (other->Alive() && other->TypeName() == c->TypeName()) ++nth;
  }
  Json ref = {{"$id", c->gameObject()->id()}, {"$component", c->TypeName()}};
  if (nth > 0) ref["$nth"] = nth;
  return ref;
}

Object* SaveRefContext::Resolve(const Json& value, std::string& error) const {
  const Json& id = value["$id"];
  if (!id.is_number_unsigned()) {
    error = "malformed reference " + value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return nullptr;
  }
  GameObject* object = world_ ? world_->FindById(id.get<uint64_t>()) : nullptr;
  if (!object || !object->Alive()) {
    error = "no object with id " + id.dump() + " in the scene";
    return nullptr;
  }
  auto type = value.find("$component");
  if (type == value.end()) return object;
  auto nthField = value.find("$nth");
  if (!type->is_string() || (nthField != value.end() && !nthField->is_number_unsigned())) {
    error = "malformed reference " + value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return nullptr;
  }
  const std::string& name = type->get_ref<const std::string&>();
  uint64_t nth = nthField == value.end() ? 0 : nthField->get<uint64_t>();
  for (auto& c : object->components()) {
    if (!c->Alive() || c->TypeName() != name) continue;
    if (nth-- == 0) return c.get();
  }
  error = "object " + object->Path() + " has no component " + name;
  return nullptr;
}

bool SaveRefContext::ReadRef(const Json& value, const RefTarget& target, Object*& out,
                             std::string& error) {
  out = nullptr;
  if (value.is_null()) return true;
  if (!IsStoredRef(value)) {
    error = "expected a reference, got " + Archive::TypeOf(value);
    return false;
  }
  Object* found = Resolve(value, error);
  if (!found) return false;
  if (!target.accepts(found)) {
    // A whole object stands for its first component of the wanted kind.
    auto* g = dynamic_cast<GameObject*>(found);
    found = g ? target.pick(g) : nullptr;
    if (!found) {
      error = std::string("the stored target is not a ") + target.kind + " of the field's type";
      return false;
    }
  }
  out = found;
  return true;
}

void SaveRefContext::ClearMissing(Json& node, const std::string& key,
                                  const std::string& path) const {
  if (IsStoredRef(node)) {
    std::string error;
    if (!Resolve(node, error)) {
      Log::Warning(Str("save: record \"", key, "\", field ", path.empty() ? "(root)" : path, ": ",
                       error, "; loaded as an empty reference"));
      node = nullptr;
    }
    return;
  }
  if (node.is_object()) {
    for (auto& [name, child] : node.items())
      ClearMissing(child, key, path.empty() ? name : path + "." + name);
  } else if (node.is_array()) {
    for (size_t i = 0; i < node.size(); ++i)
      ClearMissing(node[i], key, path + "[" + std::to_string(i) + "]");
  }
}

}  // namespace engine
