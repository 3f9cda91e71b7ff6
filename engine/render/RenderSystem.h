#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/GpuRenderer.h"
#include "engine/scene/World.h"

namespace engine {

class Light;
class MeshRenderer;
class ParticleSystem;
class WorldLabel;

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

  // What there is to draw, registered by the components while they are active and enabled
  // (in the order they were enabled), so a frame never searches the scene for them.
  void Register(MeshRenderer* r) { Add(renderers_, r); }
  void Unregister(MeshRenderer* r) { std::erase(renderers_, r); }
  void Register(WorldLabel* l) { Add(labels_, l); }
  void Unregister(WorldLabel* l) { std::erase(labels_, l); }
  void Register(ParticleSystem* p) { Add(particleSystems_, p); }
  void Unregister(ParticleSystem* p) { std::erase(particleSystems_, p); }
  void Register(Light* l) { Add(lights_, l); }
  void Unregister(Light* l) { std::erase(lights_, l); }
  const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
  const std::vector<WorldLabel*>& labels() const { return labels_; }
  const std::vector<ParticleSystem*>& particleSystems() const { return particleSystems_; }
  const std::vector<Light*>& lights() const { return lights_; }

 private:
  template <class T>
  static void Add(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
  }

  World& world_;
  std::unique_ptr<GpuRenderer> gpu_;
  const DrawList2D* overlay_ = nullptr;
  int width_ = 0, height_ = 0;
  bool autoRender_ = true;
  std::vector<MeshRenderer*> renderers_;
  std::vector<WorldLabel*> labels_;
  std::vector<ParticleSystem*> particleSystems_;
  std::vector<Light*> lights_;
};

}  // namespace engine
