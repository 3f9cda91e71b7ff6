/*
 * Holds the good, the wanted and the current count, and a completed flag, and passes all four
 * through the archive by name.
 */
#pragma once

#include "engine/serialize/Archive.h"
#include "game/core/ObjectSettings.h"

// One line of a customer's order.
struct WantedResource {
  int count = 0;
  int currentCount = 0;
  ObjectSettings* type = nullptr;
  bool orderCompleted = false;

  WantedResource() = default;
  // Progress keeps its defaults: nothing counted, order still open.
  WantedResource(ObjectSettings* type_, int count_) : count(count_), type(type_) {}

  void Serialize(engine::Archive& a) {
    a("count", count)("currentCount", currentCount)("type", type)("orderCompleted", orderCompleted);
  }
};
