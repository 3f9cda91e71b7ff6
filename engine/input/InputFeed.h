#pragma once

#include <glm/glm.hpp>

#include "engine/input/Key.h"

namespace engine {

// What devices (the window layer) and tests tell the input model. Positions are window
// pixels as devices report them: origin at the top left, y down. Events take effect at the
// start of the next frame, in order; a press and its release fed before one frame still
// show as a press in that frame and a release in the next.
class InputFeed {
 public:
  InputFeed& KeyDown(Key key);
  InputFeed& KeyUp(Key key);
  // Buttons 0 (left), 1 (right), 2 (middle).
  InputFeed& PointerDown(int button, glm::vec2 position);
  InputFeed& PointerMove(glm::vec2 position);
  InputFeed& PointerUp(int button, glm::vec2 position);
  InputFeed& Scroll(glm::vec2 delta);
  InputFeed& TouchDown(int fingerId, glm::vec2 position);
  InputFeed& TouchMove(int fingerId, glm::vec2 position);
  InputFeed& TouchUp(int fingerId, glm::vec2 position);
  InputFeed& TouchCancel(int fingerId);
  // The first controller's left stick, each axis in -1..1 with +y up.
  InputFeed& GamepadStick(float x, float y);
  // Forgets every pressed key, button, finger and queued event at once (focus loss, tests).
  void Reset();
};

}  // namespace engine
