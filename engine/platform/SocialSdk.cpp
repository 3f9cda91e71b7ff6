#include "engine/platform/SocialSdk.h"

#include "engine/base/Log.h"

namespace engine {
namespace {

struct State {
  bool initialized = false;
  bool failInit = false;
  int activations = 0;
  SocialSdk::HideCallback onHide;
};

State& S() {
  static State state;
  return state;
}

}  // namespace

bool SocialSdk::IsInitialized() {
  return S().initialized;
}

void SocialSdk::Init(InitCallback onInit, HideCallback onHide) {
  S().onHide = std::move(onHide);
  S().initialized = !S().failInit;
  if (onInit) onInit();
}

void SocialSdk::ActivateApp() {
  ++S().activations;
  Log::Info("social: app activation reported");
}

int SocialSdk::activations() {
  return S().activations;
}

void SocialSdk::RaiseHide(bool isGameShown) {
  // A copy: the callback may initialise again and replace itself.
  if (HideCallback hide = S().onHide) hide(isGameShown);
}

void SocialSdk::Reset(bool failInit) {
  S() = State{};
  S().failInit = failInit;
}

}  // namespace engine
