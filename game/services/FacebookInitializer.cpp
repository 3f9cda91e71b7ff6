/*
 * Brings up the social SDK if it is not running yet, reports activation either way, and pauses
 * game time on the SDK's request.
 */
#include "game/services/FacebookInitializer.h"

#include "engine/base/Log.h"
#include "engine/platform/SocialSdk.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/Object.h"
#include "engine/serialize/Archive.h"
#include "engine/time/Time.h"

MEADOW_COMPONENT(FacebookInitializer);

using engine::SocialSdk;

void FacebookInitializer::Awake() {
  if (!manualInitialization) InitializeFacebook();
}

void FacebookInitializer::InitializeFacebook() {
  // An instance in a later scene can find the SDK already running; it then only reports
  // activation.
  if (SocialSdk::IsInitialized()) {
    SocialSdk::ActivateApp();
    return;
  }
  // The service keeps its callbacks beyond this scene: they reach us only while we live.
  engine::Ref<FacebookInitializer> self(this);
  SocialSdk::Init(
      [self] {
        if (FacebookInitializer* f = self.Get()) f->InitCallback();
      },
      [self](bool isGameShown) {
        if (FacebookInitializer* f = self.Get()) f->OnHideGame(isGameShown);
      });
}

void FacebookInitializer::InitCallback() {
  // The callback alone does not prove success, so the state is asked again.
  if (SocialSdk::IsInitialized())
    SocialSdk::ActivateApp();
  else
    engine::Log::Error("Failed to Initialize the social SDK in InitCallback()");
}

void FacebookInitializer::OnHideGame(bool isGameShown) {
  // The flag is true when the game is visible: true sets the scale to 1, false stops time with 0.
  engine::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f);
}

void FacebookInitializer::Serialize(engine::Archive& a) {
  a("manualInitialization", manualInitialization);
}
