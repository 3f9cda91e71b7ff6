#pragma once

#include "engine/scene/World.h"

namespace engine {

// Makes each frame one batch of the process-wide save store: every write of the frame
// reaches the file in one transaction at its end, so values written together (money paid
// and the record of what it paid for) are never found apart after a kill. A failed commit
// is tried again at the end of every later frame.
class SaveFrameSystem : public WorldSystem {
 public:
  explicit SaveFrameSystem(World&) {}
  ~SaveFrameSystem() override;
  // First in, last out: the batch spans the whole frame, its commit counts as logic time.
  int Order() const override { return -2000; }
  void BeginFrame(World&) override;
  void EndFrame(World&) override;

 private:
  bool open_ = false;
};

}  // namespace engine
