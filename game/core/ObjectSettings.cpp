/*
 * Registers the asset type and archives a good's three fields.
 */
#include "game/core/ObjectSettings.h"

MEADOW_ASSET(ObjectSettings);

void ObjectSettings::Serialize(engine::Archive& a) {
  a("type", type)("cost", cost)("image", image);
}
