#pragma once

#include <string>

#include "engine/serialize/Archive.h"

namespace engine {

class World;

// Writes references as the identity of their target and resolves them in one world:
// {"$id": objectId} for an object, plus "$component": type name and "$nth" (the how-manieth
// component of that type, omitted when 0) for a component. The type name survives
// components being added to or removed from the object, which a plain index does not.
class SaveRefContext : public ArchiveContext {
 public:
  explicit SaveRefContext(World* world);

  Json WriteRef(const Object* target) override;
  bool ReadRef(const Json& value, const RefTarget& target, Object*& out,
               std::string& error) override;

  // Replaces every stored reference in `node` whose target is gone by an empty one, with a
  // warning naming the key and the field, so that loading empties the field instead of
  // leaving a stale value in it.
  void ClearMissing(Json& node, const std::string& key, const std::string& path = {}) const;

 private:
  // The object or component a stored reference names; nullptr with a message if none.
  Object* Resolve(const Json& value, std::string& error) const;

  World* world_;
};

}  // namespace engine
