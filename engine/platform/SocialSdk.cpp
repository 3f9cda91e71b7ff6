/*
 * Keeps the start-up state in one process-wide record that the static calls share; a failure
 * chosen through Reset holds for every Init until Reset is called again.
 */
#include "engine/platform/SocialSdk.h"

#include "engine/base/Log.h"

namespace engine {
namespace {

struct SocialState {
  bool initialized = false;
  bool failInit = false;
  int activations = 0;
  SocialSdk::HideCallback onHide;
};

SocialState& Social() {
  static SocialState state;
  return state;
}

}  // namespace

bool SocialSdk::IsInitialized() {
  return Social().initialized;
}

void SocialSdk::Init(InitCallback onInit, HideCallback onHide) {
  Social().onHide = std::move(onHide);
  Social().initialized = !Social().failInit;
  // Runs after a failed start too; the flag is already set, so the callback can ask IsInitialized.
  if (onInit) onInit();
}

void SocialSdk::ActivateApp() {
  ++Social().activations;
  Log::Info("social: app activation reported");
}

int SocialSdk::activations() {
  return Social().activations;
}

void SocialSdk::RaiseHide(bool isGameShown) {
  // A copy: the callback may initialise again and replace itself.
  if (HideCallback hide = Social().onHide) hide(isGameShown);
}

void SocialSdk::Reset(bool failInit) {
  Social() = SocialState{};
  Social().failInit = failInit;
}

}  // namespace engine
