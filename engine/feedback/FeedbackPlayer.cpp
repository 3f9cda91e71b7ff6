/*
 * Plays a list of steps, each starting after its own delay: scale punches and colour flashes
 * animate over several frames, the other kinds fire once. Play records the starting scales and
 * colours in runs_, which matches steps index by index, and calls Evaluate to begin the steps
 * already due. Update then advances the clock and evaluates again until nothing is pending. Stop
 * restores whatever an unfinished step has changed and raises generation_, which tells a running
 * Evaluate that its runs are gone.
 */
#include "engine/feedback/FeedbackPlayer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/platform/Haptics.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"

namespace engine {

MEADOW_COMPONENT(FeedbackPlayer);
MEADOW_METHOD(FeedbackPlayer, Play);
MEADOW_METHOD(FeedbackPlayer, Stop);

namespace {

// The kinds that animate over their duration. A haptic step also reads its duration, but as the
// length of the pulse, so it does not hold the sequence open.
bool Timed(FeedbackKind kind) {
  return kind == FeedbackKind::ScalePunch || kind == FeedbackKind::ColorFlash;
}

// Accepts a game object or one of its components; null or anything else gives null.
GameObject* ObjectOf(Object* target) {
  if (auto* g = dynamic_cast<GameObject*>(target)) return g;
  if (auto* c = dynamic_cast<Component*>(target)) return c->gameObject();
  return nullptr;
}

Renderer* RendererOf(Object* target) {
  if (auto* r = dynamic_cast<Renderer*>(target)) return r;
  GameObject* g = ObjectOf(target);
  return g ? g->GetComponent<Renderer>() : nullptr;
}

// The "Play" of a named component, or of the first component on a named object that has
// one (sounds and other sequences have their own steps, so they are passed over).
void PlayParticles(Object* target) {
  if (dynamic_cast<Component*>(target)) {
    if (auto* m = MethodRegistry::Find(target, "Play")) m->invoke(target, {});
    return;
  }
  GameObject* g = ObjectOf(target);
  if (!g) return;
  for (auto& c : g->components()) {
    if (!c->Alive() || dynamic_cast<FeedbackPlayer*>(c.get()) ||
        dynamic_cast<AudioSource*>(c.get()))
      continue;
    if (auto* m = MethodRegistry::Find(c.get(), "Play")) {
      m->invoke(c.get(), {});
      return;
    }
  }
}

}  // namespace

// The latest end, not a sum: a punch with delay 0.2 and duration 0.5 beside a sound at 1.0 gives
// 1.0.
float FeedbackPlayer::TotalDuration() const {
  float total = 0;
  for (auto& s : steps) total = std::max(total, s.delay + (Timed(s.kind) ? s.duration : 0));
  return total;
}

void FeedbackPlayer::Play() {
  // Stopping comes first so that a replay in the middle of a punch reads the resting scale below,
  // not the swollen one.
  Stop();
  if (!isActiveAndEnabled()) return;
  runs_.assign(steps.size(), Run{});
  // Starting values are taken now, so a step that starts later still returns to them.
  for (size_t i = 0; i < steps.size(); ++i) {
    Object* target = steps[i].target.Get();
    if (steps[i].kind == FeedbackKind::ScalePunch) {
      if (GameObject* g = ObjectOf(target)) {
        runs_[i].transform = g->transform();
        runs_[i].baseScale = g->transform()->localScale();
      }
    } else if (steps[i].kind == FeedbackKind::ColorFlash) {
      if (Renderer* r = RendererOf(target)) {
        runs_[i].renderer = r;
        runs_[i].property = Renderer::PropertyToID(steps[i].property);
        runs_[i].baseColor = r->GetColor(runs_[i].property);
      }
    }
  }
  playing_ = true;
  elapsed_ = 0;
  // Update skips this frame, since its delta covers time from before the call to Play.
  playFrame_ = world().time().frameCount;
  Evaluate();
}

void FeedbackPlayer::Stop() {
  ++generation_;
  // Waiting steps have changed nothing yet and finished ones are already restored, so neither is
  // written again.
  for (size_t i = 0; i < runs_.size(); ++i)
    if (runs_[i].started && !runs_[i].finished) Restore(i);
  runs_.clear();
  playing_ = false;
}

void FeedbackPlayer::Update() {
  if (!playing_ || world().time().frameCount == playFrame_) return;
  // Unscaled time keeps the feedback moving while game time is slowed or stopped.
  elapsed_ += realtime ? world().time().unscaledDeltaTime : world().time().deltaTime;
  Evaluate();
}

void FeedbackPlayer::Evaluate() {
  // Begin can call into other code that ends up in Stop or Play, which replaces runs_ during this
  // loop. Comparing this copy afterwards reveals it.
  const uint32_t generation = generation_;
  bool pending = false;
  for (size_t i = 0; i < runs_.size(); ++i) {
    const FeedbackStep& step = steps[i];
    if (runs_[i].finished) continue;
    if (elapsed_ < step.delay) {
      pending = true;
      continue;
    }
    if (!runs_[i].started) {
      runs_[i].started = true;
      Begin(i);
      // A called method may have stopped, restarted or disabled this player.
      if (generation != generation_) return;
      if (!Timed(step.kind)) {
        runs_[i].finished = true;
        continue;
      }
    }
    // With delay 0.2 and duration 0.5, an elapsed time of 0.45 gives u = 0.5. A zero duration
    // gives 1, so the step restores at once without animating.
    float u = step.duration > 0 ? (elapsed_ - step.delay) / step.duration : 1;
    if (u >= 1) {
      // Frames rarely land on u = 1, so the exact starting value is written at the end.
      Restore(i);
      runs_[i].finished = true;
    } else {
      Animate(i, u);
      pending = true;
    }
  }
  // An early return above skips this, so a run restarted by a callback keeps its own playing_
  // flag.
  playing_ = pending;
}

void FeedbackPlayer::Begin(size_t i) {
  const FeedbackStep& step = steps[i];
  Object* target = step.target.Get();
  switch (step.kind) {
    // Nothing to start here: Evaluate goes on to Animate in the same pass.
    case FeedbackKind::ScalePunch:
    case FeedbackKind::ColorFlash:
      break;
    case FeedbackKind::Particles:
      PlayParticles(target);
      break;
    case FeedbackKind::Sound:
      if (!world().System<AudioSystem>().PlayOneShot(step.key, step.volume))
        Log::Warning(gameObject()->Path() + ": feedback sound \"" + step.key + "\" is unknown");
      break;
    case FeedbackKind::Haptic:
      // "Custom" takes its pulse from the step, with seconds turned into whole milliseconds: 0.05
      // becomes 50. Other keys name a preset.
      if (step.key == "Custom")
        Haptics::PlayCustom(static_cast<int>(std::lround(step.duration * 1000)), step.amplitude);
      else if (!Haptics::Play(step.key))
        Log::Warning(gameObject()->Path() + ": feedback haptic \"" + step.key + "\" is unknown");
      break;
    case FeedbackKind::Method:
      step.event.Invoke();
      break;
  }
}

void FeedbackPlayer::Animate(size_t i, float u) {
  const FeedbackStep& step = steps[i];
  Run& run = runs_[i];
  if (step.kind == FeedbackKind::ScalePunch && run.transform) {
    int v = std::max(0, step.vibrato);
    // This makes 2v + 1 half swings, starting and ending at zero. With v = 2 the offset is 0.9 of
    // the punch at u = 0.1 and -0.7 of it at u = 0.3; with v = 0 it is a single swell without
    // decay.
    float swing = std::sin(std::numbers::pi_v<float> * u * (2 * v + 1));
    float decay = v > 0 ? 1 - u : 1;
    run.transform->SetLocalScale(run.baseScale + step.punch * (swing * decay));
  } else if (step.kind == FeedbackKind::ColorFlash && run.renderer) {
    // Jumps to the flash colour at u = 0, then fades back to the recorded one.
    run.renderer->SetColor(run.property, Lerp(step.color, run.baseColor, u));
  }
}

void FeedbackPlayer::Restore(size_t i) {
  const FeedbackStep& step = steps[i];
  Run& run = runs_[i];
  if (step.kind == FeedbackKind::ScalePunch && run.transform)
    run.transform->SetLocalScale(run.baseScale);
  else if (step.kind == FeedbackKind::ColorFlash && run.renderer)
    run.renderer->SetColor(run.property, run.baseColor);
}

void FeedbackPlayer::Serialize(Archive& a) {
  a("steps", steps)("realtime", realtime)("playOnEnable", playOnEnable);
}

void FeedbackPlayer::OnEnable() {
  if (playOnEnable) Play();
}

// Stopping here keeps a disabled player from leaving its targets half scaled or tinted, as Update
// no longer finishes the run.
void FeedbackPlayer::OnDisable() {
  Stop();
}

}  // namespace engine
