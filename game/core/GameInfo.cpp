/*
 * Gives the title constant a function that callers can link to.
 */
#include "game/core/GameInfo.h"

namespace Game {

const char* Title() {
  return kTitle;
}

}  // namespace Game
