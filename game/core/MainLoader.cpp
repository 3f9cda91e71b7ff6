/*
 * Runs the set-up event first, then announces the scene change and starts the delayed load, so
 * immediate listeners finish before the wait begins.
 */
#include "game/core/MainLoader.h"

#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"

MEADOW_COMPONENT(MainLoader);

void MainLoader::Start() {
  InitializeEvent.Invoke();
  world().ExpectSceneChange();
  engine::StartRoutine(this, LoadAfterDelay());
}

engine::Routine MainLoader::LoadAfterDelay() {
  // Suspends only this routine; the loader scene keeps running meanwhile.
  co_await engine::WaitForSeconds{delayToLoadScene};
  world().LoadScene(sceneToLoad);
}

void MainLoader::Serialize(engine::Archive& a) {
  a("delayToLoadScene", delayToLoadScene)("InitializeEvent", InitializeEvent)("sceneToLoad",
                                                                              sceneToLoad);
}
