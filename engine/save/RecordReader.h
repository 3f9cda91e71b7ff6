#pragma once

#include <string>
#include <string_view>

#include "engine/serialize/Archive.h"

namespace engine {

class Component;

// Reads component records as the save store keeps them: the stored text, then its fields
// into a component. Stored text is outside data: a hand-edited or damaged save may hold
// anything.
class RecordReader {
 public:
  // A record is a JSON object nested no deeper than other outside JSON; false with the
  // reason otherwise.
  static bool Parse(std::string_view text, Json& out, std::string& error);

  // Stored fields replace the component's, others keep their values; mistyped fields are
  // skipped and references to objects gone from the scene load empty, each with a warning
  // naming the key.
  static void Apply(const Json& record, std::string_view key, Component& component);
};

}  // namespace engine
