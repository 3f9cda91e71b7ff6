#pragma once

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/base/TimeHistogram.h"
#include "engine/scene/World.h"

// Times the logic of every frame with a steady clock: from before the input is read to the
// start of the frame's last phase, so rendering is left out. The times go into a histogram
// of fixed size, so a run of days holds no more than a run of a minute.
class FrameTimer : public engine::WorldSystem {
 public:
  explicit FrameTimer(engine::World&) {}
  int Order() const override { return -1000; }
  void BeginFrame(engine::World&) override;
  void EndFrame(engine::World&) override;

  const engine::TimeHistogram& frameTimes() const { return frameTimes_; }

 private:
  std::chrono::steady_clock::time_point start_{};
  bool open_ = false;
  engine::TimeHistogram frameTimes_;
};

// The end-of-run snapshot: wallet, station records, carried goods, log counts, frame times.
namespace RunReport {
nlohmann::json Snapshot(engine::World& world);
// Prints a short account of a snapshot.
void Print(const nlohmann::json& report);
// False with a message when the file cannot be written.
bool Write(engine::World& world, const std::string& path, std::string& error);
// Prints a short account of a report file; returns the process exit code.
int Summarize(const std::string& path);
}  // namespace RunReport
