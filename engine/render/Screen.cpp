/*
 * Keeps one drawing size for the whole process, replaced only when both new sides are at least 1.
 */
#include "engine/render/Screen.h"

namespace engine {

namespace {
int gWidth = Screen::kDefaultWidth;
int gHeight = Screen::kDefaultHeight;
}  // namespace

int Screen::width() {
  return gWidth;
}
int Screen::height() {
  return gHeight;
}

void Screen::SetSize(int width, int height) {
  if (width < 1 || height < 1) return;
  gWidth = width;
  gHeight = height;
}

}  // namespace engine
