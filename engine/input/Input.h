#pragma once

#include <glm/glm.hpp>
#include <string_view>

#include "engine/input/InputFeed.h"
#include "engine/input/Key.h"
#include "engine/input/Touch.h"

namespace engine {

// The input of this frame, the same for the whole process. Screen positions are pixels with
// the origin at the bottom left and y up.
//
// Axes: "Horizontal" (A/D, left/right arrows) and "Vertical" (S/W, down/up arrows) move
// toward the keys at 3 units a second and snap to 0 when reversed; the first controller's
// left stick feeds them too (dead zone 0.15), and the stronger of keys and stick wins.
// "Mouse X" and "Mouse Y" are the pointer's movement this frame, 0.1 per pixel.
class Input {
 public:
  static float GetAxis(std::string_view name);
  // Without smoothing: -1, 0 or 1 from keys, or the stick past its dead zone.
  static float GetAxisRaw(std::string_view name);

  static bool GetKey(Key key);
  static bool GetKeyDown(Key key);
  static bool GetKeyUp(Key key);
  static bool anyKey();

  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static glm::vec2 mousePosition();
  static glm::vec2 mouseScrollDelta();

  static int touchCount();
  // The touch at an index below touchCount(); an empty Canceled touch otherwise.
  static Touch GetTouch(int index);
  // The first finger also acts as mouse button 0 and moves the mouse position (on by
  // default, so pointer-driven controls work on a touch screen). The mouse never makes
  // touches.
  static bool simulateMouseWithTouches();
  static void SetSimulateMouseWithTouches(bool simulate);

  // Positions are clamped into the screen and flipped to a bottom-left origin with it.
  static void SetScreenSize(int width, int height);
  static glm::ivec2 screenSize();

  // While set, "Horizontal" and "Vertical" read 0 (keys and stick alike): a window that
  // takes the input keeps the keyboard and the controller from walking the world behind it.
  static void SetMoveAxesBlocked(bool blocked);
  static bool moveAxesBlocked();

  static InputFeed& Feed();
};

}  // namespace engine
