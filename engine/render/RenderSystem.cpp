/*
 * Keeps the target size and the GPU renderer, and turns the end of a frame into a draw unless auto
 * render is off or no context is attached.
 */
#include "engine/render/RenderSystem.h"

#include "engine/render/Screen.h"

namespace engine {

bool RenderSystem::AttachContext(std::string& error) {
  gpu_ = GpuRenderer::Create(error);
  return gpu_ != nullptr;
}

void RenderSystem::SetTargetSize(int width, int height) {
  width_ = width;
  height_ = height;
  Screen::SetSize(width, height);
}

void RenderSystem::EndFrame(World&) {
  if (autoRender_) Render();
}

bool RenderSystem::Render() {
  if (!gpu_) return false;
  // Each side falls back to the Screen size until a positive target size is set.
  int w = width_ > 0 ? width_ : Screen::width();
  int h = height_ > 0 ? height_ : Screen::height();
  gpu_->Render(world_, overlay_, w, h);
  return true;
}

}  // namespace engine
