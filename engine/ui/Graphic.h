#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Component.h"
#include "engine/ui/UIDrawContext.h"

namespace engine {

// Base of everything a canvas draws. A raycast target is what pointers hit.
class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
  // Multiplies the colour while drawing (button states); not authored.
  Color tint = Color::White();

  virtual void Draw(const UIDrawContext& context) = 0;

  void Serialize(Archive& a) override;

 protected:
  Color DrawColor(const UIDrawContext& context) const;
};

}  // namespace engine
