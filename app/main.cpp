#include <cstdio>

#include "game/core/GameInfo.h"

int main() {
  std::printf("%s\n", Game::Title());
  return 0;
}
