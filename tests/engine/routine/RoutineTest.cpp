/*
 * Drives routines, coroutines that a component owns, through a world whose frames are stepped by
 * hand, and checks when they resume, when they stop and when their frames are freed. Host supplies
 * most of the routines and records their progress in counters or as text with the frame number, so
 * a test can compare the order and timing of a whole run at once. The tests start a routine on an
 * owner, advance the world in frames of 0.1 s, and then read the host's records, the handle or the
 * system's live count. Probes inside the coroutine frames show when these are destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/base/Log.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineSystem.h"

using namespace engine;

namespace {

// Sets a flag when the coroutine frame holding it is destroyed.
struct FrameProbe {
  // Points outside the frame, since the flag is read after the frame is gone; it must outlive the
  // routine.
  bool* destroyed;
  ~FrameProbe() { *destroyed = true; }
};

// Collects warnings and errors while alive.
struct LogCapture {
  std::vector<std::string> lines;
  LogCapture() {
    Log::SetSink([this](LogLevel level, const std::string& text) {
      if (level != LogLevel::Info) lines.push_back(text);
    });
  }
  ~LogCapture() { Log::SetSink({}); }
};

class Host : public Component {
 public:
  std::vector<std::string> events;
  int64_t wokeAt = -1;
  int ticks = 0;

  int64_t frame() const { return world().time().frameCount; }
  void Note(const std::string& e) { events.push_back(e + "@" + std::to_string(frame())); }

  Routine WaitScaled(float s) {
    co_await WaitForSeconds{s};
    wokeAt = frame();
  }
  Routine WaitReal(float s) {
    co_await WaitForSecondsRealtime{s};
    wokeAt = frame();
  }
  Routine WaitFrame() {
    co_await NextFrame{};
    wokeAt = frame();
  }
  // The name is taken by value: the coroutine frame keeps its own copy, while a reference would
  // dangle once the caller's temporary string is gone during the wait.
  Routine Named(std::string name, float s) {
    co_await WaitForSeconds{s};
    Note(name);
  }
  // Counts once at the start and once per resume, so five frames after the start ticks is 6.
  Routine Tick() {
    for (;;) {
      ++ticks;
      co_await NextFrame{};
    }
  }
  Routine Child(bool* destroyed) {
    FrameProbe probe{destroyed};
    Note("child begins");
    co_await WaitForSeconds{0.2f};
    Note("child ends");
  }
  // Ends without waiting: the awaiting routine goes on in the same frame.
  Routine Quick(int* count) {
    ++*count;
    co_return;
  }
  // Adds depth + 1 to the count: Deep(2000) counts at 2000 down to 0, which makes 2001.
  Routine Deep(int depth, int* count) {
    ++*count;
    if (depth > 0) co_await Deep(depth - 1, count);
  }
  Routine ManyQuick(int n, int* count) {
    for (int i = 0; i < n; ++i) co_await Quick(count);
    co_await Deep(2000, count);
    Note("many done");
  }
  // Started at frame 0 with 0.1 s frames, the child's 0.2 s wait ends at frame 2, the parent goes
  // on in that same frame, and its own NextFrame lets it end at frame 3.
  Routine Parent(bool* childDestroyed) {
    Note("parent begins");
    co_await Child(childDestroyed);
    Note("parent continues");
    co_await NextFrame{};
    Note("parent ends");
  }
  RoutineHandle self;
  Routine StopsItself() {
    co_await NextFrame{};  // the handle is stored once the start returns
    Note("before stop");
    self.Stop();
    Note("after stop");  // runs on to the next wait, which never ends
    co_await NextFrame{};
    Note("resumed");
  }
  Routine Throws() {
    co_await NextFrame{};
    throw std::runtime_error("bed missing");
  }
};

// Starts a routine from Update on its first frame, as game code usually does.
class UpdateStarter : public Host {
 public:
  bool started = false;
  void Update() override {
    if (started) return;
    started = true;
    StartRoutine(this, WaitFrame());
    startedAt = frame();
  }
  int64_t startedAt = -1;
};

class Routines : public ::testing::Test {
 protected:
  World world;
  Host* host = world.CreateObject("host")->AddComponent<Host>();
};

struct WakeCase {
  const char* name;
  RoutineWait::Clock clock;
  float seconds;
  float timeScale;
  int64_t frame;  // frame that resumes it at 0.1 s per frame; -1: not within 20 frames
};

class RoutineWake : public Routines, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(RoutineWake, ResumesAtFirstFrameThatReachesTheWait) {
  const WakeCase& c = GetParam();
  world.time().timeScale = c.timeScale;
  Routine r = c.clock == RoutineWait::Clock::Scaled     ? host->WaitScaled(c.seconds)
              : c.clock == RoutineWait::Clock::Realtime ? host->WaitReal(c.seconds)
                                                        : host->WaitFrame();
  RoutineHandle h = StartRoutine(host, std::move(r));
  EXPECT_TRUE(h.running());
  for (int i = 0; i < 20 && host->wokeAt < 0; ++i) world.Frame(0.1f);
  EXPECT_EQ(host->wokeAt, c.frame);
  EXPECT_EQ(h.running(), c.frame < 0);
}

using Clock = RoutineWait::Clock;
INSTANTIATE_TEST_SUITE_P(
    Clocks, RoutineWake,
    ::testing::Values(WakeCase{"scaled", Clock::Scaled, 0.25f, 1, 3},
                      WakeCase{"scaledExact", Clock::Scaled, 0.3f, 1, 3},
                      WakeCase{"scaledHalfSpeed", Clock::Scaled, 0.25f, 0.5f, 5},
                      WakeCase{"scaledFrozen", Clock::Scaled, 0.25f, 0, -1},
                      WakeCase{"zeroIsNextFrame", Clock::Scaled, 0, 1, 1},
                      WakeCase{"zeroWhileFrozen", Clock::Scaled, 0, 0, 1},
                      WakeCase{"negativeIsNextFrame", Clock::Scaled, -0.5f, 1, 1},
                      WakeCase{"nanIsNextFrame", Clock::Scaled, std::nanf(""), 1, 1},
                      WakeCase{"realtime", Clock::Realtime, 0.25f, 1, 3},
                      WakeCase{"realtimeWhileFrozen", Clock::Realtime, 0.25f, 0, 3},
                      WakeCase{"nextFrame", Clock::NextFrame, 0, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// All four wake at frame 2, since 0.15 s is also first reached at 0.2 s. The early one still goes
// first although it was started third, so the order follows the due time before the start.
TEST_F(Routines, WakeInTimeOrderThenStartOrder) {
  StartRoutine(host, host->Named("a", 0.2f));
  StartRoutine(host, host->Named("b", 0.2f));
  StartRoutine(host, host->Named("early", 0.15f));
  StartRoutine(host, host->Named("c", 0.2f));
  world.Step(0.3f, 0.1f);
  EXPECT_EQ(host->events, (std::vector<std::string>{"early@2", "a@2", "b@2", "c@2"}));
}

TEST_F(Routines, StartedInUpdateWaitsForTheNextFrame) {
  auto* starter = world.CreateObject("starter")->AddComponent<UpdateStarter>();
  world.Frame(0.1f);
  EXPECT_EQ(starter->wokeAt, -1) << "resumed in the frame that started it";
  world.Frame(0.1f);
  EXPECT_EQ(starter->wokeAt, starter->startedAt + 1);
}

TEST_F(Routines, RunsSynchronouslyToItsFirstWait) {
  StartRoutine(host, host->Tick());
  EXPECT_EQ(host->ticks, 1);
  world.Step(0.5f, 0.1f);
  EXPECT_EQ(host->ticks, 6);
}

TEST_F(Routines, DeactivationStopsForGoodEvenIfReactivatedAtOnce) {
  RoutineHandle h = StartRoutine(host, host->Tick());
  world.Frame(0.1f);
  host->gameObject()->SetActive(false);
  // No frame runs between the two calls, so a check of the active state once per frame would miss
  // the pause; the stop has to happen at the deactivation itself.
  host->gameObject()->SetActive(true);
  EXPECT_FALSE(h.running());
  world.Step(0.5f, 0.1f);
  EXPECT_EQ(host->ticks, 2);
}

// The host's own active flag is untouched here; it goes inactive through its parent, and that has
// to stop its routines too. The one tick is from the start.
TEST_F(Routines, DeactivatingAParentStopsRoutinesOfChildren) {
  GameObject* parent = world.CreateObject("parent");
  host->transform()->SetParent(parent->transform());
  RoutineHandle h = StartRoutine(host, host->Tick());
  parent->SetActive(false);
  parent->SetActive(true);
  world.Step(0.3f, 0.1f);
  EXPECT_FALSE(h.running());
  EXPECT_EQ(host->ticks, 1);
}

TEST_F(Routines, DestroyingTheOwnerStopsItsRoutines) {
  for (bool immediate : {false, true}) {
    Host* h = world.CreateObject("doomed")->AddComponent<Host>();
    bool childGone = false;
    RoutineHandle handle = StartRoutine(h, h->Parent(&childGone));
    if (immediate)
      world.DestroyImmediate(h->gameObject());
    else
      world.Destroy(h->gameObject());
    world.Step(0.5f, 0.1f);  // no resume may touch the destroyed component
    EXPECT_FALSE(handle.running());
    EXPECT_TRUE(childGone) << "the frames of a stopped routine are released";
  }
  EXPECT_EQ(world.System<RoutineSystem>().liveCount(), 0u);
}

TEST_F(Routines, InactiveOwnerWarnsAndRunsNothing) {
  LogCapture log;
  host->gameObject()->SetActive(false);
  // Calling Tick() only creates the coroutine; its body waits for StartRoutine to run it, which is
  // why ticks can stay 0.
  RoutineHandle h = StartRoutine(host, host->Tick());
  EXPECT_FALSE(h.running());
  EXPECT_EQ(host->ticks, 0);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("host is inactive"), std::string::npos);
  h.Stop();  // an empty handle is harmless
  RoutineHandle().Stop();
  StartRoutine(nullptr, host->Tick());
  EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(Routines, AwaitingARoutineRunsItToItsEnd) {
  bool childGone = false;
  RoutineHandle h = StartRoutine(host, host->Parent(&childGone));
  world.Step(0.5f, 0.1f);
  EXPECT_EQ(host->events,
            (std::vector<std::string>{"parent begins@0", "child begins@0", "child ends@2",
                                      "parent continues@2", "parent ends@3"}));
  EXPECT_TRUE(childGone);
  EXPECT_FALSE(h.running());
}

// Each hand-over between a routine and one it awaits returns to the routine system, so
// a long run of routines that end at once, or a deep chain of them, never deepens the stack.
TEST_F(Routines, AwaitedRoutinesThatEndAtOnceRunInTheSameFrame) {
  int count = 0;
  StartRoutine(host, host->ManyQuick(200000, &count));
  EXPECT_EQ(count, 200000 + 2001);
  EXPECT_EQ(host->events, (std::vector<std::string>{"many done@0"}));
}

TEST_F(Routines, StoppingTheParentStopsTheNestedRoutine) {
  bool childGone = false;
  RoutineHandle h = StartRoutine(host, host->Parent(&childGone));
  world.Frame(0.1f);
  // The child is one frame into its 0.2 s wait, so the flag checked next can come from the stop
  // alone.
  h.Stop();
  EXPECT_TRUE(childGone);
  world.Step(0.5f, 0.1f);
  EXPECT_EQ(host->events, (std::vector<std::string>{"parent begins@0", "child begins@0"}));
}

TEST_F(Routines, ARoutineMayStopItself) {
  host->self = StartRoutine(host, host->StopsItself());
  world.Frame(0.1f);
  EXPECT_FALSE(host->self.running());
  world.Step(0.3f, 0.1f);
  EXPECT_EQ(host->events, (std::vector<std::string>{"before stop@1", "after stop@1"}));
  EXPECT_EQ(world.System<RoutineSystem>().liveCount(), 0u);
}

// Two routines due in the same frame: the first one stops the second and starts another.
class Rival : public Host {
 public:
  RoutineHandle victim;
  Routine Killer() {
    co_await WaitForSeconds{0.1f};
    victim.Stop();
    StartRoutine(this, Tick());
  }
};

TEST_F(Routines, ARoutineMayStopAndStartOthersWhileRunning) {
  auto* rival = world.CreateObject("rival")->AddComponent<Rival>();
  // Killer starts first, so with equal waits it also resumes first, at frame 1, and stops the
  // other while that is due. It reads victim after its wait, so setting the handle later is early
  // enough.
  StartRoutine(rival, rival->Killer());
  rival->victim = StartRoutine(rival, rival->WaitScaled(0.1f));
  // The new Tick counts once when started in frame 1 and then in frames 2 to 5, which gives 5; a
  // second tick in frame 1 would give 6.
  world.Step(0.5f, 0.1f);
  EXPECT_EQ(rival->wokeAt, -1);
  EXPECT_EQ(rival->ticks, 5) << "started during the pass, ticking every frame after";
}

TEST_F(Routines, StopAllRoutinesStopsOnlyThatOwner) {
  auto* other = world.CreateObject("other")->AddComponent<Host>();
  RoutineHandle a = StartRoutine(host, host->Tick());
  RoutineHandle b = StartRoutine(host, host->WaitScaled(1));
  RoutineHandle c = StartRoutine(other, other->Tick());
  StopAllRoutines(host);
  world.Step(0.2f, 0.1f);
  EXPECT_FALSE(a.running());
  EXPECT_FALSE(b.running());
  EXPECT_TRUE(c.running());
  EXPECT_EQ(host->ticks, 1);
  EXPECT_EQ(other->ticks, 3);
}

TEST_F(Routines, AnErrorEndsTheRoutineAndIsLogged) {
  LogCapture log;
  RoutineHandle h = StartRoutine(host, host->Throws());
  world.Step(0.2f, 0.1f);
  EXPECT_FALSE(h.running());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("bed missing"), std::string::npos);
}

// Awaits a routine of another component, directly or through its handle.
class Awaiter : public Host {
 public:
  // The awaited coroutine runs on the other component, so it belongs to that one; when it is
  // stopped, there is no result to hand back and this routine ends with it.
  Routine Direct(Host* other) {
    Note("awaits");
    co_await other->WaitScaled(1);
    Note("continues");
  }
  // Starts a separate routine on the other component and waits on its handle, so this one survives
  // a stop and learns of it through the bool.
  Routine ByHandle(Host* other, float seconds) {
    bool finished = co_await StartRoutine(other, other->WaitScaled(seconds));
    Note(finished ? "finished" : "stopped");
  }
  Routine ByEmptyHandle() {
    bool finished = co_await RoutineHandle{};
    Note(finished ? "finished" : "stopped");
  }
};

class AwaitingOthers : public Routines {
 protected:
  Awaiter* awaiter = world.CreateObject("awaiter")->AddComponent<Awaiter>();
  Host* other = world.CreateObject("other")->AddComponent<Host>();
};

TEST_F(AwaitingOthers, AnAwaitedRoutineStopsWithItsOwnOwner) {
  for (bool destroy : {true, false}) {
    SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
    awaiter->events.clear();
    other = world.CreateObject("other")->AddComponent<Host>();
    // The world's time runs on between the two passes, so the expected frame number is taken
    // afresh.
    std::string begun = "awaits@" + std::to_string(world.time().frameCount);
    RoutineHandle h = StartRoutine(awaiter, awaiter->Direct(other));
    world.Frame(0.1f);
    if (destroy)
      world.Destroy(other->gameObject());
    else
      other->gameObject()->SetActive(false);
    world.Step(2, 0.1f);  // must not resume inside the destroyed component
    EXPECT_FALSE(h.running());
    EXPECT_EQ(awaiter->events, std::vector<std::string>{begun});
  }
  EXPECT_EQ(world.System<RoutineSystem>().liveCount(), 0u);
}

TEST_F(AwaitingOthers, AHandleTellsWhetherTheRoutineFinishedOrWasStopped) {
  StartRoutine(awaiter, awaiter->ByHandle(other, 0.2f));
  world.Step(0.5f, 0.1f);
  EXPECT_EQ(awaiter->events, (std::vector<std::string>{"finished@2"}))
      << "resumes in the frame the awaited routine ends";
  EXPECT_EQ(other->wokeAt, 2);

  awaiter->events.clear();
  // The first part ended at frame 5. This routine starts there, frame 6 runs, the owner is
  // destroyed, and the awaiter resumes at frame 7 with false, well before the 1 s wait would be
  // over.
  StartRoutine(awaiter, awaiter->ByHandle(other, 1));
  world.Frame(0.1f);
  world.DestroyImmediate(other->gameObject());
  world.Step(2, 0.1f);
  EXPECT_EQ(awaiter->events, (std::vector<std::string>{"stopped@7"}));

  awaiter->events.clear();
  StartRoutine(awaiter, awaiter->ByEmptyHandle());
  ASSERT_EQ(awaiter->events.size(), 1u) << "an empty handle is over at once";
  EXPECT_TRUE(awaiter->events[0].starts_with("stopped@"));
  EXPECT_EQ(world.System<RoutineSystem>().liveCount(), 0u);
}

// Holds a probe in its frame for a long wait.
class Holder : public Host {
 public:
  Routine Hold(bool* released) {
    FrameProbe probe{released};
    co_await WaitForSeconds{100};
  }
  // Needs room for two flags: the first for this frame, the second for the nested one on the other
  // holder.
  Routine HoldThrough(Holder* other, bool* released) {
    FrameProbe probe{released};
    co_await other->Hold(released + 1);
  }
};

// Each pass ends the holder in a different way. The 100 s waits cannot run out in two frames, so a
// set flag means the frame was freed by the stop. The second chain starts on other, which stays
// alive, yet must go as well because its inner frame belongs to holder.
TEST_F(Routines, StoppedRoutinesReleaseTheirFramesAtOnce) {
  enum class End { Destroy, DestroyImmediate, DestroyComponent, Deactivate, ParentOff };
  for (End end : {End::Destroy, End::DestroyImmediate, End::DestroyComponent, End::Deactivate,
                  End::ParentOff}) {
    SCOPED_TRACE(static_cast<int>(end));
    GameObject* parent = world.CreateObject("parent");
    Holder* holder = world.CreateObject("holder", parent->transform())->AddComponent<Holder>();
    Holder* other = world.CreateObject("other")->AddComponent<Holder>();
    bool released[2] = {false, false};
    bool nested[2] = {false, false};
    StartRoutine(holder, holder->Hold(released));
    StartRoutine(other, other->HoldThrough(holder, nested));  // runs a frame owned by holder
    world.Frame(0.1f);
    switch (end) {
      case End::Destroy:
        world.Destroy(holder->gameObject());
        break;
      case End::DestroyImmediate:
        world.DestroyImmediate(holder->gameObject());
        break;
      case End::DestroyComponent:
        world.DestroyImmediate(holder);
        break;
      case End::Deactivate:
        holder->gameObject()->SetActive(false);
        break;
      case End::ParentOff:
        parent->SetActive(false);
        break;
    }
    world.Frame(0.1f);
    EXPECT_TRUE(released[0]);
    EXPECT_TRUE(nested[0] && nested[1]) << "the whole awaiting chain is released";
    world.DestroyImmediate(parent);
    world.DestroyImmediate(other->gameObject());
  }
  EXPECT_EQ(world.System<RoutineSystem>().liveCount(), 0u);
}

// The handle and the flag are declared outside the block so they can be read after the world is
// gone. One 0.1 s frame leaves the child in its 0.2 s wait, so its release comes from the world's
// destruction.
TEST(RoutineLifetime, HandlesOutliveTheWorldAndFramesAreReleased) {
  RoutineHandle h;
  bool childGone = false;
  {
    World world;
    Host* host = world.CreateObject("host")->AddComponent<Host>();
    host->gameObject()->DontDestroyOnLoad();
    h = StartRoutine(host, host->Parent(&childGone));
    world.Frame(0.1f);
  }
  EXPECT_TRUE(childGone);
  EXPECT_FALSE(h.running());
  h.Stop();
}

}  // namespace
