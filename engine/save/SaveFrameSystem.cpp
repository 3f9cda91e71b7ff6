#include "engine/save/SaveFrameSystem.h"

#include "engine/save/SaveStore.h"

namespace engine {

SaveFrameSystem::~SaveFrameSystem() {
  if (open_) SaveStore::Main().CommitBatch();
}

void SaveFrameSystem::BeginFrame(World&) {
  SaveStore::Main().BeginBatch();
  open_ = true;
}

void SaveFrameSystem::EndFrame(World&) {
  // A system created during the frame opened no batch.
  if (!open_) return;
  open_ = false;
  SaveStore::Main().CommitBatch();
}

}  // namespace engine
