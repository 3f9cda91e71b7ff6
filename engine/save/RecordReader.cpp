/*
 * Parsing accepts only objects; applying clears missing references in a copy before the component
 * reads it, leaving the stored record untouched.
 */
#include "engine/save/RecordReader.h"

#include "engine/base/Log.h"
#include "engine/save/SaveRefContext.h"
#include "engine/scene/World.h"
#include "engine/serialize/JsonFile.h"

namespace engine {

bool RecordReader::Parse(std::string_view text, Json& out, std::string& error) {
  if (!ParseJson(text, out, error)) return false;
  if (out.is_object()) return true;
  error = "expected a record object, got " + Archive::TypeOf(out);
  return false;
}

void RecordReader::Apply(const Json& stored, std::string_view key, Component& component) {
  // A component without a game object resolves its references in the current world.
  World* world = component.gameObject() ? &component.gameObject()->world() : World::Current();
  SaveRefContext context(world);
  Json record = stored;
  context.ClearMissing(record, std::string(key));
  Archive reader(Archive::Mode::Read, record, context, std::string(key));
  component.Serialize(reader);
  // Problems gather in the context during both steps above, so they are logged last.
  for (const std::string& problem : context.errors)
    Log::Warning("save: record \"" + std::string(key) + "\": " + problem + " (skipped)");
}

}  // namespace engine
