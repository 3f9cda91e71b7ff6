/*
 * Turns object and component pointers into JSON references that outlive a run, and back. WriteRef
 * and Resolve mirror each other: both use the same keys, the same id limit and the same way of
 * counting components, so a change to one must be made to the other. ReadRef adds the check
 * against the field's type, while ClearMissing walks a stored tree and uses Resolve to blank the
 * references that name nothing.
 */
#include "engine/save/SaveRefContext.h"

#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "engine/serialize/SceneFiles.h"

namespace engine {

namespace {
bool IsStoredRef(const Json& node) {
  return node.is_object() && node.contains("$id");
}
// Identities from here on are handed out at run time, in creation order, so the same id
// names another object in the next run: only scene identities are worth storing.
bool IsRunTimeId(uint64_t id) {
  return id >= SceneFiles::kIdLimit;
}
}  // namespace

SaveRefContext::SaveRefContext(World* world) : world_(world) {
  strictFields = false;
  strictTypes = false;
}

Json SaveRefContext::WriteRef(const Object* target) {
  if (!target || !target->Alive()) return nullptr;
  auto* g = dynamic_cast<const GameObject*>(target);
  auto* c = dynamic_cast<const Component*>(target);
  if (!g && c) g = c->gameObject();
  if (!g) return nullptr;
  if (IsRunTimeId(g->id())) {
    errors.push_back("a reference to " + g->Path() +
                     ", an object created at run time, is stored as nothing: its identity "
                     "is not kept from one run to the next");
    return nullptr;
  }
  if (!c) return {{"$id", g->id()}};
  // Counts only living components of the same type, as Resolve does. With components A, B, B the
  // second B gets 1; Resolve skips A, passes the first B as its count drops from 1 to 0, and
  // returns the second.
  int nth = 0;
  for (auto& other : c->gameObject()->components()) {
    if (other.get() == c) break;
    if (other->Alive() && other->TypeName() == c->TypeName()) ++nth;
  }
  Json ref = {{"$id", c->gameObject()->id()}, {"$component", c->TypeName()}};
  if (nth > 0) ref["$nth"] = nth;
  return ref;
}

// The value must already have passed IsStoredRef: looking up a missing key in a const Json is
// undefined.
Object* SaveRefContext::Resolve(const Json& value, std::string& error) const {
  const Json& id = value["$id"];
  if (!id.is_number_unsigned()) {
    error = "malformed reference " + value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return nullptr;
  }
  if (IsRunTimeId(id.get<uint64_t>())) {
    error = "id " + id.dump() + " was given at run time in an earlier run; it names nothing now";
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

// `out` is null on every failure. A stored null is a valid empty reference, so it succeeds.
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

// Walks objects and arrays and builds the field name for the warning as it goes, such as
// items[2].owner. Only the existence of the target is tested here; whether it suits the field's
// type is left to ReadRef.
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
