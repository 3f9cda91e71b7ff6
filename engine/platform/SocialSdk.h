#pragma once

#include <functional>

namespace engine {

// Stand-in of a social service's start-up: initialisation with a completion callback and
// a callback for when its interface hides or shows the game, and the app-activation report.
// Nothing leaves the machine; activations are counted.
class SocialSdk {
 public:
  using InitCallback = std::function<void()>;
  using HideCallback = std::function<void(bool isGameShown)>;

  static bool IsInitialized();
  // Completes at once; the completion callback runs before Init returns.
  static void Init(InitCallback onInit, HideCallback onHide);
  static void ActivateApp();
  static int activations();

  // Calls the hide callback as the service's interface would (tests, tools).
  static void RaiseHide(bool isGameShown);
  // Forgets everything; with `failInit` the next Init completes without initialising.
  static void Reset(bool failInit = false);
};

}  // namespace engine
