#include "engine/platform/Application.h"

#include <cmath>
#include <csignal>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/save/SaveStore.h"
#include "engine/serialize/SceneFiles.h"

namespace engine {
namespace {

volatile std::sig_atomic_t quitSignal = 0;

extern "C" void OnQuitSignal(int) {
  quitSignal = 1;
}

// Installs the quit handlers for the life of a run and puts the old ones back after.
class QuitSignals {
 public:
  QuitSignals() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &oldInt_);
    sigaction(SIGTERM, &action, &oldTerm_);
  }
  ~QuitSignals() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
  }
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

 private:
  struct sigaction oldInt_ {
  }, oldTerm_{};
};

}  // namespace

void Application::RequestQuit() {
  quitSignal = 1;
}
bool Application::quitRequested() {
  return quitSignal != 0;
}

int Application::Run(World& world) {
  world.MakeCurrent();
  Random::Seed(options_.seed);
  // Without --save-dir the store opens its default directory on first use.
  if (!options_.saveDir.empty()) {
    std::string error;
    if (!SaveStore::OpenMain(options_.saveDir, &error)) {
      // Playing on would lose the progress the player asked to keep there.
      std::fprintf(stderr, "meadow: cannot use the save directory: %s\n", error.c_str());
      return 1;
    }
  }
  SceneFiles::Install(world, options_.contentDir);
  // A scene that fails to load later on (the loader moving to the main scene, say) ends
  // the run as a failure instead of leaving an empty world running.
  world.SetSceneLoader(
      [this, root = options_.contentDir](World& w, const std::string& name, std::string& error) {
        if (SceneFiles::Load(w, root, name, error)) return true;
        sceneFailed_ = true;
        return false;
      });
  return options_.headless ? RunHeadless(world) : RunWindowed(world);
}

int Application::RunWindowed(World&) {
  std::fprintf(stderr, "meadow: this build has no window yet; run with --headless\n");
  return 2;
}

int Application::RunHeadless(World& world) {
  QuitSignals signals;
  quitSignal = 0;
  // The world logs a failure with every problem of the file.
  if (!world.LoadSceneNow(options_.scene)) return 1;
  Log::Info("Running scene \"" + options_.scene + "\" headless");

  // A simulated clock: fixed frames, as fast as the CPU allows, the same every run.
  int64_t frames = -1;  // no limit
  if (options_.seconds && *options_.seconds / kFrameTime < 1e15)
    frames = std::llround(*options_.seconds / kFrameTime);
  int64_t done = 0;
  while ((frames < 0 || done < frames) && !quitSignal && !world.quitRequested() && !sceneFailed_) {
    world.Frame(kFrameTime);
    ++done;
  }
  // Whatever survived still gets its quit hooks, so nothing it holds is lost.
  world.BroadcastQuit();
  if (sceneFailed_) return 1;
  Log::Info(Str("Quit after ", done, " frames (", done * static_cast<double>(kFrameTime),
                " s); quit hooks ran"));
  return 0;
}

void Application::OnFocusLost(World& world) {
  if (paused_) return;
  paused_ = true;
  world.BroadcastPause(true);
}

void Application::OnFocusGained(World& world) {
  if (!paused_) return;
  paused_ = false;
  world.BroadcastPause(false);
}

}  // namespace engine
