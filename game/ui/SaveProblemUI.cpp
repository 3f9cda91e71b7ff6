/*
 * Polls the save store every update and shows the notice while the reported problem text is not
 * empty.
 */
#include "game/ui/SaveProblemUI.h"

#include "engine/save/SaveStore.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"
#include "engine/ui/Text.h"

MEADOW_COMPONENT(SaveProblemUI);

void SaveProblemUI::Start() {
  if (notice)
    if (auto* text = notice->GetComponentInChildren<engine::Text>(true)) text->text = kMessage;
  // Show ignores an unchanged state, so the real one is read first; a notice authored active is
  // then hidden.
  _shown = !notice || notice->activeSelf();
  Show(false);
}

void SaveProblemUI::Update() {
  Show(!engine::SaveStore::MainProblem().empty());
}

void SaveProblemUI::Show(bool shown) {
  if (shown == _shown) return;
  _shown = shown;
  if (notice) notice->SetActive(shown);
}

void SaveProblemUI::Serialize(engine::Archive& a) {
  a("notice", notice);
}
