#include "engine/platform/Application.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/audio/AudioDevice.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/Input.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/BrowserPage.h"
#include "engine/platform/DesktopNotifier.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/InputBridge.h"
#include "engine/platform/Notifications.h"
#include "engine/platform/Window.h"
#include "engine/render/Bitmaps.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/save/SaveStore.h"
#include "engine/serialize/SceneFiles.h"
#include "engine/ui/IconAtlas.h"
#include "engine/ui/UIPointerInput.h"
#include "engine/ui/UISystem.h"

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

Application::RunSummary& SummaryHook() {
  static Application::RunSummary hook;
  return hook;
}

// The window's events: input goes to the model, the rest to the application and world.
class AppEvents : public InputBridge {
 public:
  AppEvents(World& world, std::function<void(bool)> pause, std::function<void(int, int)> resize,
            int height)
      : InputBridge(height), world_(world), pause_(std::move(pause)), resize_(std::move(resize)) {}
  void OnQuit() override { world_.RequestQuit(); }
  void OnPause(bool paused) override {
    InputBridge::OnPause(paused);
    pause_(paused);
  }
  void OnResize(int w, int h) override {
    InputBridge::OnResize(w, h);
    resize_(w, h);
  }

 private:
  World& world_;
  std::function<void(bool)> pause_;
  std::function<void(int, int)> resize_;
};

// What a paused window shows: the last frame's UI under a dimming veil, and why it stands
// still.
void BuildPausedOverlay(const DrawList2D& ui, int width, int height, DrawList2D& out) {
  out.quads = ui.quads;
  Quad2D veil;
  veil.min = {0, 0};
  veil.max = {float(width), float(height)};
  veil.color = Color(0.05f, 0.07f, 0.1f, 0.55f);
  out.quads.push_back(veil);
  TextStyle style;
  style.alignX = 0.5f;
  const float unit = std::min(float(width) / 540.0f, float(height) / 960.0f);
  float y = height * 0.42f;
  for (auto [text, size] :
       {std::pair{"<b>Paused</b>", 64.0f}, std::pair{"Click the window to play on", 28.0f}}) {
    style.pixelSize = size * unit;
    glm::vec2 extent = LayoutText(text, style, {0, 0}, nullptr);
    LayoutText(text, style, {(float(width) - extent.x) / 2, y}, &out);
    y += extent.y + 12 * unit;
  }
}

}  // namespace

void Application::RequestQuit() {
  quitSignal = 1;
}
bool Application::quitRequested() {
  return quitSignal != 0;
}

void Application::SetRunSummary(RunSummary summary) {
  SummaryHook() = std::move(summary);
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
  // Pointers reach the UI in every mode, so scripted headless input can press buttons.
  world.System<UIPointerInput>();
#ifdef __EMSCRIPTEN__
  if (options_.screenshot.empty() && !options_.headless) return RunBrowser(world);
#endif
  int status = !options_.screenshot.empty() ? RunScreenshot(world)
               : options_.headless             ? RunHeadless(world)
                                               : RunWindowed(world);
  // Checked after the quit hooks wrote: a run whose progress did not reach the save must
  // not look like a clean one.
  if (const std::string& problem = SaveStore::MainProblem(); !problem.empty() && status == 0) {
    std::fprintf(stderr, "meadow: progress could not be saved: %s\n", problem.c_str());
    status = kSaveFailed;
  }
  return status;
}

std::string Application::SceneLabel() const {
  return options_.scene.empty() ? "built-in scene" : "scene \"" + options_.scene + "\"";
}

bool Application::LoadFirstScene(World& world) {
  // The world logs a failure with every problem of the file.
  return options_.scene.empty() || world.LoadSceneNow(options_.scene);
}

void Application::ApplySize(World& world, int width, int height) {
  if (width < 1 || height < 1) return;                        // minimised
  world.System<RenderSystem>().SetTargetSize(width, height);  // also the Screen size
  Input::SetScreenSize(width, height);
  world.System<UISystem>().SetScreenSize({float(width), float(height)});
}

bool Application::StepHeadless(World& world, int64_t& done) {
  // A simulated clock: fixed frames, as fast as the CPU allows, the same every run.
  int64_t frames = -1;  // no limit
  if (options_.seconds && *options_.seconds / kFrameTime < 1e15)
    frames = std::llround(*options_.seconds / kFrameTime);
  // A line every game hour, so a long run shows its pace and a watcher can sample it.
  const int64_t hour = std::llround(3600 / kFrameTime);
  while ((frames < 0 || done < frames) && !quitSignal && !world.quitRequested() && !sceneFailed_) {
    world.Frame(kFrameTime);
    if (++done % hour == 0) Log::Info(Str("Game hour ", done / hour, " done"));
  }
  return !sceneFailed_;
}

int Application::RunHeadless(World& world) {
  QuitSignals signals;
  quitSignal = 0;
  // A phone-sized screen, so scripted pointers, the UI and world-to-screen maths agree.
  ApplySize(world, options_.width, options_.height);
  // Nobody is there to close an ad card: ads answer at once and play to their end.
  world.System<AdNetwork>().SetInstant(true);
  if (!LoadFirstScene(world)) return 1;
  Log::Info("Running " + SceneLabel() + " headless");
  int64_t done = 0;
  bool ok = StepHeadless(world, done);
  // Whatever survived still gets its quit hooks, so nothing it holds is lost.
  world.BroadcastQuit();
  if (!ok) return 1;
  Log::Info(Str("Quit after ", done, " frames (", done * static_cast<double>(kFrameTime),
                " s); quit hooks ran"));
  PrintSummary(world, done);
  return 0;
}

int Application::RunScreenshot(World& world) {
  QuitSignals signals;
  quitSignal = 0;
  // The scene is laid out for the picture's size from its first frame on.
  ApplySize(world, options_.width, options_.height);
  if (!LoadFirstScene(world)) return 1;
  // Without --seconds the picture is of the first frame the player would see: a loader
  // scene is played through to the first frame of the scene it hands over to. One frame
  // always runs, so the layout and the UI's draw list exist.
  const bool untilShown = !options_.seconds;
  if (untilShown) options_.seconds = 0;
  int64_t done = 0;
  bool ok = StepHeadless(world, done);
  if (ok && done == 0) {
    world.Frame(kFrameTime);
    ++done;
    ok = !sceneFailed_;
  }
  if (untilShown) {
    const int64_t limit = done + std::llround(kLoaderWait / kFrameTime);
    while (ok && world.sceneChangeExpected() && done < limit) {
      world.Frame(kFrameTime);
      ++done;
      ok = !sceneFailed_;
    }
    if (ok && world.sceneChangeExpected()) {
      std::fprintf(stderr, "meadow: %s did not move on to another scene within %g s\n",
                   SceneLabel().c_str(), double(kLoaderWait));
      ok = false;
    } else if (ok && world.sceneName() != options_.scene) {
      world.Frame(kFrameTime);  // the new scene's first frame: started and laid out
      ++done;
      ok = !sceneFailed_;
    }
  }
  // The picture needs no sound, and the mixer must be closed before SDL shuts down with
  // the screenshot's own window.
  AudioDevice::Get().Close();
  std::string error;
  if (ok) {
    RenderSystem& rs = world.System<RenderSystem>();
    UISystem& ui = world.System<UISystem>();
    ui.Build();  // headless frames leave the draw list alone
    rs.SetOverlay(&ui.drawList());
    ok = Screenshot::Capture(world, options_.screenshot, options_.width, options_.height, error);
    rs.SetOverlay(nullptr);
    if (!ok) std::fprintf(stderr, "meadow: cannot take the screenshot: %s\n", error.c_str());
  }
  world.BroadcastQuit();
  if (!ok) return 1;
  std::printf("meadow: wrote %s (%dx%d) after %lld frames\n", options_.screenshot.c_str(),
              options_.width, options_.height, static_cast<long long>(done));
  return 0;
}

std::string Application::PlacementFile() const {
  std::filesystem::path dir = options_.saveDir.empty() ? SaveStore::DefaultDirectory()
                                                       : std::filesystem::path(options_.saveDir);
  return dir.empty() ? std::string() : (dir / "window.json").string();
}

void Application::SavePlacement(const Window& window) const {
  const std::string file = PlacementFile();
  if (file.empty() || window.placement().width <= 0) return;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
  if (!window.placement().Save(file)) Log::Warning("Cannot remember the window's place in " + file);
}

int Application::RunWindowed(World& world) {
  Window::Options wo;
  wo.width = options_.width;
  wo.height = options_.height;
  // The player's last size and place, unless the command line asked for a size.
  if (const std::string file = PlacementFile(); !options_.windowSizeGiven && !file.empty())
    wo.placement = WindowPlacement::Load(file);
  wo.iconSize = IconAtlas::Pixels("app", wo.icon);
  std::string error;
  std::unique_ptr<Window> window = Window::Create(wo, error);
  if (!window) {
    std::fprintf(stderr, "meadow: %s\n", error.c_str());
    return 2;
  }
  RenderSystem& rs = world.System<RenderSystem>();
  if (!rs.AttachContext(error)) {
    std::fprintf(stderr, "meadow: %s; run with --headless\n", error.c_str());
    return 2;
  }
  // Undone in reverse before the window goes (and with it SDL): GPU objects need the
  // context, and the mixer must close before SDL shuts down.
  struct Teardown {
    RenderSystem& rs;
    ~Teardown() {
      Window::SetConnectionLostHandler({});
      rs.SetOverlay(nullptr);
      rs.DetachContext();
      Haptics::SetRumbleOutput({});
      Notifications::SetBackend(nullptr);
      AudioDevice::Get().Close();
    }
  } teardown{rs};
  // Reminders reach the desktop only from a game in a window (in front or minimised);
  // those that came due while it was closed are stale now.
#ifndef __EMSCRIPTEN__
  Notifications::SetBackend(std::make_unique<DesktopNotifier>("Meadow Market", "meadow"));
#endif
  Notifications::BeginSession();
  Window* w = window.get();
  Haptics::SetRumbleOutput([w](float low, float high, int ms) { w->Rumble(low, high, ms); });
  rs.SetOverlay(&world.System<UISystem>().drawList());
  ApplySize(world, w->drawableWidth(), w->drawableHeight());
  AppEvents events(
      world, [&](bool paused) { paused ? OnFocusLost(world) : OnFocusGained(world); },
      [&](int width, int height) {
        ApplySize(world, width, height);
        pausedOverlay_.quads.clear();  // laid out again for the new size
      },
      w->drawableHeight());

  // The display going away mid-run (its server, or a client killing ours) leaves no way to
  // go on: save as a quit would, then end.
  Window::SetConnectionLostHandler([this, &world, w] {
    world.BroadcastQuit();
    SavePlacement(*w);
    Log::Info("The display went away; quit hooks ran");
    const std::string problem = SaveStore::MainProblem();
    if (!problem.empty())
      std::fprintf(stderr, "meadow: progress could not be saved: %s\n", problem.c_str());
    SaveStore::Main().Close();
    std::fflush(nullptr);
    std::_Exit(problem.empty() ? 0 : kSaveFailed);
  });

  QuitSignals signals;
  quitSignal = 0;
  if (!LoadFirstScene(world)) return 1;
  Log::Info("Running " + SceneLabel() + " in a window");

  using clock = std::chrono::steady_clock;
  const double limit = options_.seconds ? *options_.seconds : -1;
  double elapsed = 0;  // real seconds run, for --seconds
  int64_t frames = 0;
  auto last = clock::now();
  while (!quitSignal && !world.quitRequested() && !sceneFailed_) {
    w->PumpEvents(&events);
    if (world.quitRequested()) break;
    Notifications::Poll();  // paused and minimised too
    auto now = clock::now();
    float delta = std::chrono::duration<float>(now - last).count();
    last = now;
    elapsed += delta;  // --seconds in a window is real time, paused or not
    if (limit >= 0 && elapsed >= limit) break;
    if (w->minimized() || paused_) {
      // The game stands still: nothing to show when minimised, the paused frame when the
      // focus is elsewhere. Wait without spinning.
      if (!w->minimized()) {
        if (pausedOverlay_.quads.empty())
          BuildPausedOverlay(world.System<UISystem>().drawList(), w->drawableWidth(),
                             w->drawableHeight(), pausedOverlay_);
        rs.SetOverlay(&pausedOverlay_);
        rs.Render();
        rs.SetOverlay(&world.System<UISystem>().drawList());
        w->Present();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }
    pausedOverlay_.quads.clear();
    world.Frame(std::min(delta, kMaxFrameDelta));
    ++frames;
    // A scene without a frame rate of its own (the loader) runs at the display's rate,
    // not as fast as the CPU can draw.
    const int rate = world.time().targetFrameRate;
    w->Present(rate > 0 ? rate : w->refreshRate());
  }
  world.BroadcastQuit();
  SavePlacement(*w);
  if (sceneFailed_) return 1;
  Log::Info(Str("Quit after ", frames, " frames (", elapsed, " s); quit hooks ran"));
  PrintSummary(world, frames);
  return 0;
}

void Application::PrintSummary(World& world, int64_t frames) {
  if (!options_.summary) return;
  if (SummaryHook()) {
    SummaryHook()(world);
  } else {
    std::printf(
        "Run summary: %lld frames, %.1f s of game time, %zu objects alive, %d warnings, "
        "%d errors\n",
        static_cast<long long>(frames), world.time().time, world.objectCount(),
        Log::Count(LogLevel::Warning), Log::Count(LogLevel::Error));
  }
  std::fflush(stdout);
}

void Application::OnFocusLost(World& world) {
  if (paused_) return;
  paused_ = true;
  AudioDevice::Get().HoldAll(true);
  world.BroadcastPause(true);
}

void Application::OnFocusGained(World& world) {
  if (!paused_) return;
  paused_ = false;
  AudioDevice::Get().HoldAll(false);
  world.BroadcastPause(false);
}

}  // namespace engine

#ifdef __EMSCRIPTEN__
namespace engine {
namespace {

// Everything the browser's frames use. The page calls the frame after Run has returned
// (main's stack is gone by then), so this lives on the heap for the life of the page.
struct BrowserLoop {
  Application* app = nullptr;
  World* world = nullptr;
  std::unique_ptr<Window> window;
  std::unique_ptr<AppEvents> events;
  std::chrono::steady_clock::time_point last;
  float sinceFlush = 0;
  bool shown = false;
  bool ended = false;
};
BrowserLoop* activeLoop = nullptr;

// Every committed write into the save's one file, then the page copies it to IndexedDB.
void StoreSave() {
  SaveStore& store = SaveStore::Main();
  if (store.isOpen()) {
    store.Flush();
    store.Checkpoint();
  }
  BrowserPage::FlushSave();
}

}  // namespace

int Application::RunBrowser(World& world) {
  // The page mounted the save's directory and loaded it from IndexedDB before main ran.
  if (options_.saveDir.empty()) {
    std::string error;
    if (!SaveStore::OpenMain(BrowserPage::kSaveDir, &error)) {
      std::fprintf(stderr, "meadow: cannot use the save directory: %s\n", error.c_str());
      return 1;
    }
  }
  auto* loop = new BrowserLoop();
  loop->app = this;
  loop->world = &world;
  Window::Options wo;
  wo.width = options_.width;
  wo.height = options_.height;
  std::string error;
  loop->window = Window::Create(wo, error);
  if (!loop->window) {
    std::fprintf(stderr, "meadow: %s\n", error.c_str());
    return 2;
  }
  RenderSystem& rs = world.System<RenderSystem>();
  if (!rs.AttachContext(error)) {
    std::fprintf(stderr, "meadow: %s\n", error.c_str());
    return 2;
  }
  Window* w = loop->window.get();
  Haptics::SetRumbleOutput([](float low, float high, int ms) {
    if (low > 0 || high > 0) BrowserPage::Vibrate(ms);
  });
  rs.SetOverlay(&world.System<UISystem>().drawList());
  ApplySize(world, w->drawableWidth(), w->drawableHeight());
  // The page pauses on being hidden, not on the canvas losing the keyboard's focus.
  loop->events = std::make_unique<AppEvents>(
      world, [](bool) {},
      [this, &world](int width, int height) { ApplySize(world, width, height); },
      w->drawableHeight());
  if (!LoadFirstScene(world)) return 1;
  Log::Info("Running " + SceneLabel() + " in the page");
  loop->last = std::chrono::steady_clock::now();
  activeLoop = loop;
  emscripten_set_main_loop_arg(
      [](void* arg) { static_cast<BrowserLoop*>(arg)->app->BrowserFrame(arg); }, loop, 0, 1);
  return 0;  // not reached: the page calls the frames from here on
}

void Application::BrowserFrame(void* state) {
  auto& loop = *static_cast<BrowserLoop*>(state);
  World& world = *loop.world;
  if (loop.ended) return;
  loop.window->PumpEvents(loop.events.get());
  const auto now = std::chrono::steady_clock::now();
  float delta = std::chrono::duration<float>(now - loop.last).count();
  loop.last = now;
  if (world.quitRequested() || sceneFailed_) {
    // Nothing to close in a page: the game stops where it is, its progress stored.
    loop.ended = true;
    world.BroadcastQuit();
    StoreSave();
    emscripten_cancel_main_loop();
    return;
  }
  if (paused_) return;
  world.Frame(std::min(delta, kMaxFrameDelta));
  loop.sinceFlush += delta;
  if (loop.sinceFlush >= kSaveCopyInterval) {
    loop.sinceFlush = 0;
    StoreSave();
  }
  if (!loop.shown) {
    loop.shown = true;
    BrowserPage::FirstFrameShown();
  }
}

void Application::OnPageVisibility(bool hidden) {
  if (!activeLoop || activeLoop->ended) return;
  World& world = *activeLoop->world;
  if (hidden) {
    OnFocusLost(world);  // the game's pause hooks write what they keep
    StoreSave();
  } else {
    OnFocusGained(world);
    activeLoop->last = std::chrono::steady_clock::now();
  }
}

}  // namespace engine

// Called by the page's script (web/page.js) on visibility changes and when it goes away.
extern "C" {
EMSCRIPTEN_KEEPALIVE void meadow_page_visibility(int hidden) {
  if (engine::activeLoop) engine::activeLoop->app->OnPageVisibility(hidden != 0);
}
EMSCRIPTEN_KEEPALIVE void meadow_page_hide() {
  engine::StoreSave();
}
}
#endif
