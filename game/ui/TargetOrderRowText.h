#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// The one row of an order bubble: the good's icon and "taken/wanted".
class TargetOrderRowText : public engine::Component {
 public:
  engine::Ref<engine::Text> orderText;
  engine::Ref<engine::Image> orderImage;

  void ShowText(int total, int current, const std::string& sprite);
  void RemoveRow();

  void Serialize(engine::Archive& a) override;
};
