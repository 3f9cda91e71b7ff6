#pragma once

#include <string>

#include "engine/serialize/Asset.h"
#include "game/core/ObjectType.h"

// The authored definition of one good, shared by every item, station and order of that
// kind. Two items are of the same good when they point to the same asset.
class ObjectSettings : public engine::Asset {
 public:
  Utils::ObjectType type = Utils::ObjectType::Rose;
  int cost = 0;
  std::string image;  // icon name in the icon atlas

  void Serialize(engine::Archive& a) override;
};
