#pragma once

#include <memory>
#include <string>

#include "engine/render/GpuRenderer.h"
#include "engine/scene/World.h"

namespace engine {

// Draws the world at the end of every frame once a GL context is attached; without one
// (headless runs) it does nothing and the simulation is unaffected.
class RenderSystem : public WorldSystem {
 public:
  explicit RenderSystem(World& world) : world_(world) {}

  int Order() const override { return 1000; }  // after every other system's end of frame
  void EndFrame(World& world) override;

  // Creates the GPU side in the current GL context; false with a message on failure.
  bool AttachContext(std::string& error);
  // Releases the GPU side; call while the context is still current.
  void DetachContext() { gpu_.reset(); }
  bool attached() const { return gpu_ != nullptr; }

  // The size of the framebuffer drawn into; also sets the Screen size.
  void SetTargetSize(int width, int height);
  // The UI's draw list, drawn last over everything. Not owned; nullptr for none.
  void SetOverlay(const DrawList2D* overlay) { overlay_ = overlay; }
  // Screenshots render by hand once the frame is over.
  void SetAutoRender(bool on) { autoRender_ = on; }

  // Draws now into the bound framebuffer; false when no context is attached.
  bool Render();
  GpuRenderer::Stats stats() const { return gpu_ ? gpu_->stats() : GpuRenderer::Stats{}; }

 private:
  World& world_;
  std::unique_ptr<GpuRenderer> gpu_;
  const DrawList2D* overlay_ = nullptr;
  int width_ = 0, height_ = 0;
  bool autoRender_ = true;
};

}  // namespace engine
