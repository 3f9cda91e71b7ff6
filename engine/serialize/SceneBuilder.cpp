/*
 * Turns a scene's JSON into objects in a world, in passes that share queues: the build pass makes
 * objects and components and queues ids and component fields, the next gives out ids, and the last
 * reads the fields. Prefab uses are built in place under a scope of their own, while a reference
 * to a prefab loads a template during the last pass, which queues further reads. Problems found on
 * the way are gathered rather than ending the load, and a single one undoes it. The queues are not
 * emptied, so a builder serves one load.
 */
#include "engine/serialize/SceneBuilder.h"

#include <algorithm>

#include "engine/serialize/PrefabTemplates.h"
#include "engine/serialize/SceneFiles.h"

namespace engine {
namespace {

// The scene's roots are at depth 0 and depth 64 still passes. A prefab use takes a level of its
// own, because the prefab's root is built one deeper than the use.
constexpr int kMaxDepth = 64;
constexpr size_t kMaxReported = 50;

// Stops at the first key outside the list, so a node with several bad keys reports one of them per
// load. The node must be an object, since the library's iterators have no key() for anything else.
bool CheckKeys(const Json& node, std::initializer_list<const char*> allowed, std::string& unknown) {
  for (auto it = node.begin(); it != node.end(); ++it) {
    const std::string& key = it.key();
    if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; })) {
      unknown = key;
      return false;
    }
  }
  return true;
}

// The first component of the object whose type is registered under `typeName`.
Component* ComponentNamed(const GameObject& object, const std::string& typeName) {
  for (auto& c : object.components())
    if (c->TypeName() == typeName) return c.get();
  return nullptr;
}

}  // namespace

// Resolves {"ref": path}, {"prefab": name} and asset names while fields are read.
class SceneBuilder::RefContext : public ArchiveContext {
 public:
  RefContext(SceneBuilder& builder, const Scope& scope) : builder_(builder), scope_(scope) {}

  // Finds the object first, then the part of it the field wants: the named component if one is
  // given, otherwise whatever the field's target picks. `out` is cleared at the start and set at
  // the very end, so it stays null on failure.
  bool ReadRef(const Json& value, const RefTarget& target, Object*& out,
               std::string& error) override {
    out = nullptr;
    if (value.is_null()) return true;
    // Exactly one of the two keys must be there: with both or neither the two contains() calls
    // agree, and the value is refused.
    if (!value.is_object() || value.contains("ref") == value.contains("prefab")) {
      error = R"(expected a reference {"ref": "Root/Child"}, {"prefab": "Name"} or null)";
      return false;
    }
    std::string unknown;
    if (!CheckKeys(value, {"ref", "prefab", "component"}, unknown)) {
      error = "unknown key \"" + unknown + "\" in a reference";
      return false;
    }
    GameObject* object = nullptr;
    if (auto it = value.find("ref"); it != value.end()) {
      if (!it->is_string()) {
        error = "\"ref\" must be a path, got " + Archive::TypeOf(*it);
        return false;
      }
      // The path is looked up in the scope of the file that wrote it, so the same text can mean
      // one object in the scene and another in each copy of a prefab.
      object = builder_.Resolve(scope_, it->get<std::string>());
      if (!object) {
        error = "no object at \"" + it->get<std::string>() + "\"" +
                (scope_.prefab.empty() ? "" : " in prefab " + scope_.prefab);
        return false;
      }
    } else {
      const Json& name = value["prefab"];
      if (!name.is_string()) {
        error = "\"prefab\" must be a prefab name, got " + Archive::TypeOf(name);
        return false;
      }
      // This may build a whole template in the middle of the read pass and add to the queue that
      // ReadFields is walking.
      object = builder_.Template(name.get<std::string>(), error);
      if (!object) return false;
    }
    Object* found = nullptr;
    if (auto it = value.find("component"); it != value.end()) {
      if (!it->is_string()) {
        error = "\"component\" must be a type name, got " + Archive::TypeOf(*it);
        return false;
      }
      found = ComponentNamed(*object, it->get_ref<const std::string&>());
      if (!found) {
        error = "object \"" + builder_.PathOf(object) + "\" has no component \"" +
                it->get<std::string>() + "\"";
        return false;
      }
      // A component named outright skips the target's own choice, so its type has to be checked
      // against the field here.
      if (!target.accepts(found)) {
        error = "component \"" + it->get<std::string>() + "\" does not fit this field";
        return false;
      }
    } else {
      found = target.pick(object);
      if (!found) {
        error = "object \"" + builder_.PathOf(object) + "\" has no " + target.kind +
                " of this field's type";
        return false;
      }
    }
    out = found;
    return true;
  }

 private:
  SceneBuilder& builder_;
  const Scope& scope_;
};

SceneBuilder::SceneBuilder(World& world, std::string contentRoot)
    : world_(world),
      contentRoot_(std::move(contentRoot)),
      templates_(world.System<PrefabTemplates>()) {}

// A scene file that cannot be read, or is not a list, returns before the batch opens, so there is
// nothing to undo. After BeginBatch both ways out must end the batch: success does it here,
// failure inside Rollback.
bool SceneBuilder::LoadScene(const std::string& name, std::string& error) {
  scene_ = name;
  Json doc;
  std::string file;
  if (!SceneFiles::ReadFile(contentRoot_, "scene", name, doc, file, error)) return false;
  if (!doc.is_array()) {
    error = file + ": expected a list of root objects, got " + Archive::TypeOf(doc);
    return false;
  }
  // The null root marks this scope as the scene's, which makes Resolve search the scene's roots.
  Scope& scope = scopes_.emplace_back(Scope{file, {}, nullptr});
  world_.BeginBatch();
  for (const Json& node : doc) Build(node, nullptr, {}, scope, nullptr, true, 0);
  AssignIds();
  ReadFields();
  if (!problems_.empty()) {
    // The report needs only the texts kept in problems_, so it can still be made after the objects
    // are gone.
    Rollback();
    error = Report(file);
    return false;
  }
  world_.EndBatch();
  return true;
}

// Three roots named Crate get the paths "Crate", "Crate#1" and "Crate#2". The count is kept per
// parent transform, so a child that a prefab use adds goes on from the prefab's own children: a
// second Wheel becomes "Wheel#1".
std::string SceneBuilder::ChildPath(const Transform* parent, const std::string& parentPath,
                                    const std::string& name) {
  // Same-named siblings are told apart by their rank among themselves, so adding an
  // object elsewhere does not change anyone's path (or identity).
  int rank = siblings_[parent][name]++;
  std::string path = parentPath.empty() ? name : parentPath + "/" + name;
  if (rank > 0) path += "#" + std::to_string(rank);
  return path;
}

// Returns nullptr, with a problem recorded, when the node itself cannot be made, and its children
// are then skipped. Lesser faults, such as an unknown key, are recorded while building goes on, so
// one load can list many. A given `name` wins over the node's own.
GameObject* SceneBuilder::Build(const Json& node, Transform* parent, const std::string& parentPath,
                                const Scope& scope, const std::string* name, bool withIds,
                                int depth) {
  std::string where = parentPath.empty() ? "(root list)" : parentPath;
  if (depth > kMaxDepth) {
    Fail(scope, where + ": objects nested deeper than " + std::to_string(kMaxDepth));
    return nullptr;
  }
  if (!node.is_object()) {
    Fail(scope, where + ": expected an object, got " + Archive::TypeOf(node));
    return nullptr;
  }
  if (node.contains("prefab"))
    return BuildInstance(node, parent, parentPath, scope, name, withIds, depth);
  std::string ownName;
  if (auto it = node.find("name"); it != node.end() && it->is_string()) {
    ownName = it->get<std::string>();
  } else if (!name) {
    Fail(scope, where + ": an object needs a \"name\" string");
    return nullptr;
  }
  // Prefabs holding copies of prefabs multiply: ten levels of ten make ten billion.
  if (created_ >= SceneFiles::kMaxObjects) {
    // Only the first object over the limit meets the equality and reports; the increment then
    // moves the count past it, so later ones are dropped without a message each.
    if (created_++ == SceneFiles::kMaxObjects)
      Fail(scope, where + ": the scene makes more than " + std::to_string(SceneFiles::kMaxObjects) +
                      " objects (prefabs holding copies of prefabs multiply)");
    return nullptr;
  }
  ++created_;
  const std::string& objectName = name ? *name : ownName;
  std::string path = ChildPath(parent, parentPath, objectName);
  GameObject* object = world_.CreateObject(objectName, parent);
  paths_[object] = path;
  // Templates are built under the holder and so have a parent, which keeps them out of the scene's
  // roots.
  if (!parent) roots_.push_back(object);

  std::string unknown;
  if (!CheckKeys(node, {"name", "id", "active", "transform", "components", "children"}, unknown))
    Fail(scope, path + ": unknown key \"" + unknown + "\"");
  // The queue keeps a pointer into the scene's document, which lives in LoadScene until the ids
  // are assigned. Objects of a template are built with withIds false and queue no id.
  if (auto it = node.find("id"); it != node.end()) {
    if (!scope.prefab.empty())
      Fail(scope, path +
                      ": a prefab cannot fix ids (each copy needs its own); give the id on the "
                      "prefab's use in the scene");
    else
      ids_.push_back({object, path, &*it, &scope});
  } else if (withIds) {
    ids_.push_back({object, path, nullptr, &scope});
  }
  BuildParts(node, object, path, scope, false, withIds, depth);
  return object;
}

// Builds the prefab's content in the prefab's own scope, then lays the parts written at the use
// over it in the scope of the using file. References on each side thus resolve where they were
// written.
GameObject* SceneBuilder::BuildInstance(const Json& node, Transform* parent,
                                        const std::string& parentPath, const Scope& scope,
                                        const std::string* outerName, bool withIds, int depth) {
  std::string where = parentPath.empty() ? "(root list)" : parentPath;
  const Json& prefab = node["prefab"];
  // The name must pass this test before it is used to find a file.
  if (!prefab.is_string() || !SceneFiles::IsPlainName(prefab.get<std::string>())) {
    Fail(scope, where + ": prefab: expected a plain prefab name, got " +
                    (prefab.is_string() ? "\"" + prefab.get<std::string>() + "\""
                                        : Archive::TypeOf(prefab)));
    return nullptr;
  }
  std::string prefabName = prefab.get<std::string>();
  std::string unknown;
  if (!CheckKeys(
          node,
          {"prefab", "name", "id", "active", "transform", "overrides", "components", "children"},
          unknown))
    Fail(scope, where + ": use of prefab " + prefabName + ": unknown key \"" + unknown + "\"");
  // building_ holds the prefabs now open, so meeting one again means a cycle: A using B using A is
  // reported as "A > B > A". Using a prefab twice side by side is fine, as each is popped when
  // done.
  if (std::find(building_.begin(), building_.end(), prefabName) != building_.end()) {
    std::string chain;
    for (auto& b : building_) chain += b + " > ";
    Fail(scope, where + ": prefab " + prefabName + " contains itself (" + chain + prefabName + ")");
    return nullptr;
  }
  std::string error;
  const PrefabFile* file = Prefab(prefabName, error);
  if (!file) {
    Fail(scope, where + ": " + error);
    return nullptr;
  }
  // A prefab whose root is a use of another prefab: the name written where the outer one
  // is used comes first, then this use's own, then the inner prefab's.
  std::string name;
  // If the scene calls its use "Boss", prefab A's root uses B as "Guard" and B's object is
  // "Enemy", the result is "Boss"; without the scene's name it is "Guard", and without both
  // "Enemy".
  const std::string* rename = outerName;
  if (auto it = node.find("name"); it != node.end()) {
    if (it->is_string()) {
      name = it->get<std::string>();
      if (!rename) rename = &name;
    } else {
      Fail(scope, where + ": name: expected a string, got " + Archive::TypeOf(*it));
    }
  }
  // Queued reads and ids keep pointers to scopes, so scopes_ is a deque, whose elements stay in
  // place when more are appended.
  Scope& inner = scopes_.emplace_back(Scope{file->file, prefabName, nullptr});
  // An index rather than a pointer, because building the prefab appends to the vector and may move
  // it.
  size_t firstId = ids_.size();
  building_.push_back(prefabName);
  GameObject* root = Build(file->json, parent, parentPath, inner, rename, withIds, depth + 1);
  building_.pop_back();
  if (!root) return nullptr;
  // Set once the root exists but before any field is read; with a null root, Resolve would take
  // the prefab's references for paths among the scene's roots.
  inner.root = root;
  std::string path = paths_[root];

  // The root's entry is queued ahead of its children's, so it sits at firstId, and an id on the
  // use turns that entry from derived to explicit. If the root queued none, an entry is inserted
  // at the same place.
  if (auto it = node.find("id"); it != node.end()) {
    if (!scope.prefab.empty())
      Fail(scope, path + ": a prefab cannot fix ids (each copy needs its own)");
    else if (firstId < ids_.size() && ids_[firstId].object == root)
      ids_[firstId].explicitId = &*it;
    else
      ids_.insert(ids_.begin() + static_cast<ptrdiff_t>(firstId), {root, path, &*it, &scope});
  }
  BuildParts(node, root, path, scope, true, withIds, depth);
  return root;
}

// Runs once for a plain object, and again for each prefab use around it. Components come before
// overrides, so a use can override one it adds itself; children come after, so overrides do not
// reach children added by the same use. Overrides on a plain object are skipped here, as Build has
// already reported the key as unknown.
void SceneBuilder::BuildParts(const Json& node, GameObject* object, const std::string& path,
                              const Scope& scope, bool instance, bool withIds, int depth) {
  if (auto it = node.find("active"); it != node.end()) {
    if (it->is_boolean())
      object->SetActive(it->get<bool>());
    else
      Fail(scope, path + ": active: expected a boolean, got " + Archive::TypeOf(*it));
  }
  if (auto it = node.find("transform"); it != node.end()) ReadTransform(*it, object, path, scope);
  if (auto it = node.find("components"); it != node.end())
    BuildComponents(*it, object, path, scope);
  if (auto it = node.find("overrides"); instance && it != node.end())
    ApplyOverrides(*it, object, path, scope);
  if (auto it = node.find("children"); it != node.end()) {
    if (!it->is_array()) {
      Fail(scope, path + ": children: expected an array, got " + Archive::TypeOf(*it));
    } else {
      // The scope of the file that names them, even under a prefab's root.
      for (const Json& child : *it)
        Build(child, object->transform(), path, scope, nullptr, withIds, depth + 1);
    }
  }
}

// Creates the components now and queues their fields, so that a reference can name an object or
// component from later in the file. A bad entry is reported by its index and the rest still go on.
void SceneBuilder::BuildComponents(const Json& list, GameObject* object, const std::string& path,
                                   const Scope& scope) {
  if (!list.is_array()) {
    Fail(scope, path + ": components: expected an array, got " + Archive::TypeOf(list));
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& entry = list[i];
    std::string at = path + ": components[" + std::to_string(i) + "]";
    // The order of these tests matters: indexing a const object with a missing key is undefined in
    // the JSON library, so contains() has to come first.
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
      Fail(scope, at + ": expected {\"type\": \"Name\", ...fields}");
      continue;
    }
    std::string typeName = entry["type"].get<std::string>();
    if (typeName == "Transform") {
      Fail(scope, at + ": the transform is given by the object's \"transform\"");
      continue;
    }
    const ComponentType* type = ComponentRegistry::Find(typeName);
    if (!type) {
      Fail(scope, at + ": unknown component type \"" + typeName + "\"");
      continue;
    }
    Component* component = object->AddComponent(*type);
    if (!component) {
      Fail(scope, at + ": component type \"" + typeName + "\" cannot be created");
      continue;
    }
    // "type" and "enabled" are handled here and taken out of a copy, which leaves just the
    // component's own fields for Serialize and the unknown-key check.
    Json fields = entry;
    fields.erase("type");
    if (auto it = fields.find("enabled"); it != fields.end()) {
      if (it->is_boolean())
        component->SetEnabled(it->get<bool>());
      else
        Fail(scope, at + ": enabled: expected a boolean, got " + Archive::TypeOf(*it));
      fields.erase(it);
    }
    reads_.push_back({component, std::move(fields), path + ": " + typeName, &scope});
  }
}

// With nested uses the outermost override is queued last: if prefab B sets a field to 10, A
// overrides it with 20 and the scene with 30, the reads run in that order and 30 stays. The key ""
// or "." means the prefab's root, other keys are paths below it.
void SceneBuilder::ApplyOverrides(const Json& overrides, GameObject* root, const std::string& path,
                                  const Scope& scope) {
  if (!overrides.is_object()) {
    Fail(scope, path + ": overrides: expected an object, got " + Archive::TypeOf(overrides));
    return;
  }
  for (auto& [childPath, parts] : overrides.items()) {
    GameObject* target = root;
    if (!childPath.empty() && childPath != ".") {
      Transform* t = root->transform()->Find(childPath);
      target = t ? t->gameObject() : nullptr;
    }
    std::string at = path + ": overrides[\"" + childPath + "\"]";
    if (!target) {
      Fail(scope, at + ": no such object in the prefab");
      continue;
    }
    if (!parts.is_object()) {
      Fail(scope, at + ": expected {\"ComponentType\": {fields}}, got " + Archive::TypeOf(parts));
      continue;
    }
    std::string targetPath = PathOf(target);
    for (auto& [typeName, fields] : parts.items()) {
      // "active" stands among the component names but takes a boolean, so it has to be handled
      // before the lookup by type.
      if (typeName == "active") {
        if (fields.is_boolean())
          target->SetActive(fields.get<bool>());
        else
          Fail(scope, at + ": active: expected a boolean, got " + Archive::TypeOf(fields));
        continue;
      }
      if (typeName == "Transform") {
        // Applied at once, unlike component fields. The prefab's own transform was read while it
        // was built, so this one still comes later and wins.
        ReadTransform(fields, target, targetPath, scope);
        continue;
      }
      Component* component = ComponentNamed(*target, typeName);
      if (!component) {
        Fail(scope, at + ": no component \"" + typeName + "\" to override");
        continue;
      }
      if (!fields.is_object()) {
        Fail(scope, at + "." + typeName + ": expected an object of fields, got " +
                        Archive::TypeOf(fields));
        continue;
      }
      // Read after the prefab's own fields, so the override wins.
      reads_.push_back({component, fields, targetPath + ": " + typeName, &scope});
    }
  }
}

// Reads straight away with a plain ArchiveContext, so nothing here goes through Resolve or
// Template. The archive works on a copy, which leaves the prefab's cached JSON unchanged for its
// next use.
void SceneBuilder::ReadTransform(const Json& fields, GameObject* object, const std::string& path,
                                 const Scope& scope) {
  if (!fields.is_object()) {
    Fail(scope, path + ": transform: expected an object, got " + Archive::TypeOf(fields));
    return;
  }
  ArchiveContext context;
  Json copy = fields;
  Archive archive(Archive::Mode::Read, copy, context, path + ": transform");
  object->transform()->Serialize(archive);
  archive.ReportUnknown();
  for (auto& e : context.errors) Fail(scope, e);
}

void SceneBuilder::AssignIds() {
  // Explicit ids first, so a derived one never takes an id the file asks for.
  for (const PendingId& p : ids_) {
    if (!p.explicitId) continue;
    const Json& j = *p.explicitId;
    uint64_t id = 0;
    // Zero marks a value that gave no id. So 7 is taken as it is and "door" is hashed as
    // "id:door", while 0, -3, 2.5 and "" end in the message below.
    if (j.is_number_unsigned() && j.get<uint64_t>() > 0 && j.get<uint64_t>() < SceneFiles::kIdLimit)
      id = j.get<uint64_t>();
    else if (j.is_string() && !j.get<std::string>().empty())
      id = SceneFiles::DerivedId("id:" + j.get<std::string>());
    if (id == 0) {
      Fail(*p.scope, p.path + ": id: expected a name or a whole number from 1 to " +
                         std::to_string(SceneFiles::kIdLimit - 1) + ", got " + j.dump());
      continue;
    }
    // A refused id is reported with the object that holds it, which may be one the world had
    // before this load.
    if (!world_.AssignId(p.object, id)) {
      GameObject* owner = world_.FindById(id);
      Fail(*p.scope, p.path + ": id " + j.dump() + " is already used by \"" +
                         (owner ? PathOf(owner) : std::string("?")) + "\"");
    }
  }
  for (const PendingId& p : ids_) {
    if (p.explicitId) continue;
    // The object at "Yard/Crate#1" in scene Level1 gets the key "Level1:Yard/Crate#1", so its id
    // stays the same between loads until it is renamed or moved. If that id is taken, the suffixes
    // "#1" to "#15" are tried, 16 attempts in all.
    std::string key = scene_ + ":" + p.path;
    bool assigned = false;
    for (int attempt = 0; attempt < 16 && !assigned; ++attempt)
      assigned = world_.AssignId(
          p.object, SceneFiles::DerivedId(attempt ? key + "#" + std::to_string(attempt) : key));
    if (!assigned) Fail(*p.scope, p.path + ": no free identity");
  }
}

void SceneBuilder::ReadFields() {
  // Reading a reference to a prefab may load its template, which queues more reads.
  for (size_t i = 0; i < reads_.size(); ++i) {
    // This reference must survive reads queued during Serialize. Appending to a deque leaves its
    // elements in place but invalidates iterators, hence the index in the loop.
    PendingRead& read = reads_[i];
    RefContext context(*this, *read.scope);
    Archive archive(Archive::Mode::Read, read.fields, context, read.path);
    // An exception from a component becomes a problem like the others; if it escaped, LoadScene
    // would reach neither EndBatch nor Rollback.
    try {
      read.component->Serialize(archive);
      archive.ReportUnknown();
    } catch (const std::exception& e) {
      context.errors.push_back(read.path + ": " + e.what());
    }
    for (auto& e : context.errors) Fail(*read.scope, e);
  }
}

void SceneBuilder::Rollback() {
  // Switched off first, so that ending the batch wakes none of it.
  for (GameObject* root : roots_) root->SetActive(false);
  world_.EndBatch();
  for (GameObject* root : roots_) world_.DestroyImmediate(root);
  // A holder made by this load goes as a whole. An older one may carry templates of earlier loads,
  // so just the new ones are destroyed.
  if (madeHolder_)
    world_.DestroyImmediate(templates_.Holder()->gameObject());
  else
    for (GameObject* t : newTemplates_) world_.DestroyImmediate(t);
}

// The returned pointer stays good while other prefabs are added, since an unordered_map does not
// move its elements when it grows. A failed read is not kept, so each use of a missing prefab
// reports its own problem.
const SceneBuilder::PrefabFile* SceneBuilder::Prefab(const std::string& name, std::string& error) {
  if (auto it = prefabs_.find(name); it != prefabs_.end()) return &it->second;
  PrefabFile prefab;
  if (!SceneFiles::ReadFile(contentRoot_, "prefab", name, prefab.json, prefab.file, error))
    return nullptr;
  return &prefabs_.emplace(name, std::move(prefab)).first->second;
}

GameObject* SceneBuilder::Template(const std::string& name, std::string& error) {
  // A template from an earlier load is reused as it is, without reading its file again.
  if (GameObject* t = templates_.Find(name)) return t;
  if (!SceneFiles::IsPlainName(name)) {
    error = "\"" + name + "\" is not a plain prefab name";
    return nullptr;
  }
  if (std::find(building_.begin(), building_.end(), name) != building_.end()) {
    error = "prefab " + name + " refers to its own template while being built";
    return nullptr;
  }
  const PrefabFile* file = Prefab(name, error);
  if (!file) return nullptr;
  // Must be noted before Holder() is called, which makes the holder and would hide that this load
  // caused it.
  if (!templates_.HasHolder()) madeHolder_ = true;
  Transform* holder = templates_.Holder();
  Scope& scope = scopes_.emplace_back(Scope{file->file, name, nullptr});
  size_t problemsBefore = problems_.size();
  building_.push_back(name);
  // Starts with an empty path and depth 0, and without ids. A null result means the root could not
  // be made; faults further down still give a root, but they are in problems_ and fail the load at
  // the end.
  GameObject* root = Build(file->json, holder, {}, scope, nullptr, false, 0);
  building_.pop_back();
  if (!root) {
    error = "prefab " + name + " cannot be loaded";
    if (problems_.size() > problemsBefore) error += " (see " + file->file + ")";
    return nullptr;
  }
  scope.root = root;
  // Its fields are queued but not yet read, so a field inside the template that refers to the same
  // prefab finds this root instead of loading it again.
  templates_.Add(name, root);
  newTemplates_.push_back(root);
  return root;
}

// In a prefab the path starts below the root, as in "Gate/Lock"; in a scene it starts with a
// root's name, so "Yard/Gate/Lock" looks for "Gate/Lock" under Yard.
GameObject* SceneBuilder::Resolve(const Scope& scope, const std::string& path) const {
  if (scope.root) {
    if (path.empty() || path == ".") return scope.root;
    Transform* t = scope.root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
  size_t slash = path.find('/');
  std::string first = path.substr(0, slash);
  // Several roots may share the name: a bare name gives the first in file order, while a longer
  // path goes on to the next such root until one has the rest.
  for (GameObject* root : roots_) {
    if (root->name() != first) continue;
    if (slash == std::string::npos) return root;
    if (Transform* t = root->transform()->Find(std::string_view(path).substr(slash + 1)))
      return t->gameObject();
  }
  return nullptr;
}

// paths_ knows just the objects this load built; others, such as the older owner of an id, give
// their own path.
std::string SceneBuilder::PathOf(const GameObject* object) const {
  auto it = paths_.find(object);
  return it != paths_.end() ? it->second : object->Path();
}

void SceneBuilder::Fail(const Scope& scope, std::string text) {
  problems_.push_back({scope.file, std::move(text)});
}

// One problem is a single line under its own file. More get a heading with the count and a line
// each, naming a file only where it differs from the scene's: 53 problems list 50 and end with
// "... and 3 more".
std::string SceneBuilder::Report(const std::string& file) const {
  auto line = [&](const Problem& p) { return (p.file == file ? "" : p.file + ": ") + p.text; };
  if (problems_.size() == 1) {
    const Problem& p = problems_.front();
    return p.file + ": " + p.text;
  }
  std::string out = file + ": " + std::to_string(problems_.size()) + " problems";
  for (size_t i = 0; i < problems_.size() && i < kMaxReported; ++i)
    out += "\n  " + line(problems_[i]);
  if (problems_.size() > kMaxReported)
    out += "\n  ... and " + std::to_string(problems_.size() - kMaxReported) + " more";
  return out;
}

}  // namespace engine
