/*
 * Drives UI panels inside a simulated world and checks how they open, close, pay out and save.
 * Fixtures build small object trees; tests then call panel methods, invoke hub events, press
 * escape or flip toggles, and let time pass with Frame or world.Step before reading the outcome.
 * Opacity and the two input flags are read from the PanelGroup beside the panel, money from the
 * wallet and the save. The settings fixture can rebuild its tree over the same save, which stands
 * for a restart.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/core/EventsHolder.h"
#include "game/feedback/AudioManager.h"
#include "game/feedback/VibrationController.h"
#include "game/shop/MoneyManager.h"
#include "game/ui/LoseUI.h"
#include "game/ui/MainGameUI.h"
#include "game/ui/NoMoneyPopUp.h"
#include "game/ui/SettingsUI.h"
#include "game/ui/UIPanel.h"
#include "game/ui/WinUI.h"
#include "tests/game/GameWorld.h"

namespace {

constexpr float kEps = 1e-3f;

class PanelTest : public test::GameWorld {
 protected:
  // The group is attached and filled in before T is added, so the panel has it from the start.
  // Both input flags follow from alpha: 0 gives a closed panel that takes no input, while 0.01
  // already gives one that does.
  template <class T = UIPanel>
  T* Panel(float alpha, engine::GameObject** object = nullptr) {
    auto* o = Object("Panel");
    auto* group = o->AddComponent<engine::PanelGroup>();
    group->alpha = alpha;
    group->interactable = group->blocksInput = alpha > 0;
    if (object) *object = o;
    return o->AddComponent<T>();
  }
  static engine::PanelGroup* Group(engine::Component* c) {
    return c->gameObject()->GetComponent<engine::PanelGroup>();
  }
};

TEST_F(PanelTest, SwitchFadesOpacityWhileInputFlipsAtOnce) {
  auto* panel = Panel(0);
  auto* group = Group(panel);
  EXPECT_FALSE(panel->IsOpen());
  panel->SwitchPanel(0.5f);
  EXPECT_TRUE(group->interactable && group->blocksInput);
  world.Step(0.25f);
  // Halfway through the fade a linear curve would read 0.5; the wide bounds accept an eased curve
  // too.
  EXPECT_GT(group->alpha, 0.3f);
  EXPECT_LT(group->alpha, 0.99f);
  world.Step(0.3f);
  EXPECT_NEAR(group->alpha, 1, kEps);
  panel->SwitchPanel(0.5f);
  EXPECT_FALSE(group->interactable || group->blocksInput);
  world.Step(0.6f);
  EXPECT_NEAR(group->alpha, 0, kEps);
}

TEST_F(PanelTest, EscapeClosesThePanelOpenedLastThenOpensTheSettings) {
  auto* settings = Panel<SettingsUI>(0);
  auto* first = Panel(0);
  auto* second = Panel(0);
  Frame();
  // The key is released after the frame that sees it, so that the next call counts as a new press.
  auto escape = [&] {
    engine::Input::Feed().KeyDown(engine::Key::Escape);
    Frame();
    engine::Input::Feed().KeyUp(engine::Key::Escape);
    world.Step(0.5f);  // past any fade
  };
  // Opened in the reverse of creation order, so closing by creation order would fail the checks
  // below.
  second->SwitchPanelHard();
  first->SwitchPanelHard();  // opened after `second`: on top
  escape();
  EXPECT_FALSE(first->IsOpen());
  EXPECT_TRUE(second->IsOpen());
  escape();
  EXPECT_FALSE(second->IsOpen());
  EXPECT_FALSE(settings->IsOpen());
  escape();  // nothing open: the settings
  EXPECT_TRUE(settings->IsOpen());
  escape();
  EXPECT_FALSE(settings->IsOpen());
}

// The second switch comes 0.2 s into a 0.5 s fade in. With 0.1 the closing fade is over at 0.3 s,
// while the first would have run until 0.5 s; if it were still alive it would raise the opacity
// again. The 1 s step outlasts both.
TEST_F(PanelTest, ASecondSwitchDuringTheFadeTurnsItBack) {
  for (float second : {0.5f, 0.1f}) {
    SCOPED_TRACE(second);
    auto* panel = Panel(0);
    panel->SwitchPanel(0.5f);
    world.Step(0.2f);
    ASSERT_TRUE(panel->IsOpen());  // half faded in counts as open
    panel->SwitchPanel(second);
    world.Step(1.0f);
    EXPECT_NEAR(Group(panel)->alpha, 0, kEps);
    EXPECT_FALSE(Group(panel)->interactable);
  }
}

TEST_F(PanelTest, HardSwitchIsInstantAndATinyOpacityCountsOpen) {
  auto* panel = Panel(0.01f);
  EXPECT_TRUE(panel->IsOpen());
  // The panel counts as open at 0.01, so this switch closes it.
  panel->SwitchPanelHard();
  EXPECT_EQ(Group(panel)->alpha, 0);
  EXPECT_FALSE(Group(panel)->blocksInput);
  panel->SwitchPanel(0.5f);
  world.Step(0.1f);
  panel->SwitchPanelHard();  // during a fade in: closes and the fade does not come back
  // Longer than the 0.5 s fade, so a fade that had survived would show here.
  world.Step(0.6f);
  EXPECT_EQ(Group(panel)->alpha, 0);
}

TEST_F(PanelTest, WithoutAPanelGroupNothingSwitches) {
  auto* panel = Object("Bare")->AddComponent<UIPanel>();
  panel->SwitchPanel(0.5f);
  panel->SwitchPanelHard();
  world.Step(0.1f);
  EXPECT_FALSE(panel->IsOpen());
}

// The rows depend on their order: main starts open, StartGame closes it, and DeactivateWindow then
// finds it closed and opens it again.
TEST_F(PanelTest, ButtonsOfTheSmallPanelsSwitchThem) {
  auto* main = Panel<MainGameUI>(1);
  auto* popup = Panel<NoMoneyPopUp>(0);
  const std::function<void()> presses[] = {
      [&] { main->StartGame(); }, [&] { main->DeactivateWindow(); }, [&] { popup->ShowPopUP(); }};
  const bool openAfter[] = {false, true, true};
  UIPanel* panels[] = {main, main, popup};
  for (int i = 0; i < 3; ++i) {
    presses[i]();
    world.Step(0.6f);
    EXPECT_EQ(panels[i]->IsOpen(), openAfter[i]) << i;
    EXPECT_NEAR(Group(panels[i])->alpha, openAfter[i] ? 1 : 0, kEps);
  }
}

// The events hub, a wallet, and the win and lose panels listening to it.
class WinLoseTest : public PanelTest {
 protected:
  // The hub and the wallet are created before the panels that rely on them.
  WinLoseTest() {
    events = Object("Events")->AddComponent<EventsHolder>();
    wallet = Object("Wallet")->AddComponent<MoneyManager>();
    win = Panel<WinUI>(0, &winObject);
    reward = Object("Reward")->AddComponent<engine::Text>();
    win->rewardLable = reward;
    lose = Panel<LoseUI>(0, &loseObject);
    loseFeedback = loseObject->AddComponent<engine::FeedbackPlayer>();
    engine::FeedbackStep punch;
    punch.target = loseObject;
    punch.duration = 0.3f;
    loseFeedback->steps.push_back(punch);
    lose->showPanelFeedback = loseFeedback;
    Frame();
  }
  // Plain pointers into the world; once a test destroys one of these objects, its pointer must not
  // be used again.
  EventsHolder* events;
  MoneyManager* wallet;
  engine::GameObject* winObject;
  engine::GameObject* loseObject;
  WinUI* win;
  LoseUI* lose;
  engine::Text* reward;
  engine::FeedbackPlayer* loseFeedback;
};

TEST_F(WinLoseTest, WinCreditsFiftyAtOnceAndCountsTheLabelUp) {
  const float before = wallet->Money();
  events->WinEvent.Invoke();
  EXPECT_FLOAT_EQ(wallet->Money(), before + 50);
  EXPECT_FLOAT_EQ(save().GetFloat("MONEY_SAVEKEY"), before + 50);
  EXPECT_FALSE(lose->IsOpen());
  world.Step(0.5f);
  EXPECT_TRUE(win->IsOpen());
  // The count is still running at 0.5 s and has ended by 1.1 s, so a changed count-up time must
  // stay between these two.
  EXPECT_NE(reward->text, "+ 50 <sprite=0>");
  // Searching backwards from position 0 can only match at the start, which makes this a prefix
  // check.
  EXPECT_EQ(reward->text.rfind("+ ", 0), 0u);
  world.Step(0.6f);
  EXPECT_EQ(reward->text, "+ 50 <sprite=0>");
  EXPECT_FLOAT_EQ(wallet->Money(), before + 50);  // not credited again at the end
}

// The panel goes away 0.2 s into the count-up, so the credit must not depend on the count reaching
// its end.
TEST_F(WinLoseTest, ClosingBeforeTheCountUpEndsStillCreditsFifty) {
  events->WinEvent.Invoke();
  world.Step(0.2f);
  win->SwitchPanelHard();
  winObject->SetActive(false);
  world.Step(1.5f);
  EXPECT_FLOAT_EQ(wallet->Money(), 50);
}

TEST_F(WinLoseTest, LoseOpensAndPlaysItsFeedback) {
  events->LoseEvent.Invoke();
  // Read before time moves: the single step lasts 0.3 s, less than the 0.6 s that follow.
  EXPECT_TRUE(loseFeedback->isPlaying());
  world.Step(0.6f);
  EXPECT_TRUE(lose->IsOpen());
  EXPECT_FALSE(win->IsOpen());
  EXPECT_EQ(wallet->Money(), 0);
}

TEST_F(WinLoseTest, PanelsListenOnlyWhileEnabled) {
  winObject->SetActive(false);
  loseObject->SetActive(false);
  EXPECT_EQ(events->WinEvent.listenerCount(), 0u);
  events->WinEvent.Invoke();
  events->LoseEvent.Invoke();
  EXPECT_EQ(wallet->Money(), 0);
  winObject->SetActive(true);
  events->WinEvent.Invoke();
  // Exactly 50 also shows that enabling again subscribed the panel once, not twice.
  EXPECT_EQ(wallet->Money(), 50);
  // The hub may go first when the scene is torn down.
  world.DestroyImmediate(events->gameObject());
  // Disabling now has no hub to unsubscribe from; the test passes if this and the destruction get
  // through.
  winObject->SetActive(false);
  world.DestroyImmediate(winObject);
}

// The settings panel with its two toggles bound by name, as the scene binds them, and the
// two services it switches.
class SettingsTest : public PanelTest {
 protected:
  SettingsTest() { Build(true, true); }

  // Everything hangs under root, so destroying it clears the previous scene and all the pointers
  // below are then replaced. Fatal assertions need a function returning void; a failed one leaves
  // Build early, with the settings fields still unset.
  void Build(bool vibrationAuthored, bool soundAuthored) {
    if (root) world.DestroyImmediate(root);
    root = Object("Scene");
    auto* services = Object("Services", root);
    services->AddComponent<engine::AudioSource>();
    audio = services->AddComponent<AudioManager>();
    audio->audioClips.emplace_back("ButtonPress_Sound", "button", false, 1.0f);
    vibration = services->AddComponent<VibrationController>();
    auto* o = Object("Settings", root);
    o->AddComponent<engine::PanelGroup>()->alpha = 0;
    settings = o->AddComponent<SettingsUI>();
    vibrationToggle = Object("Vibration", o)->AddComponent<engine::Toggle>();
    soundToggle = Object("Sound", o)->AddComponent<engine::Toggle>();
    // The authored state is set silently and before the calls are bound, so it cannot pass for a
    // player's switch and be saved.
    vibrationToggle->SetIsOnWithoutNotify(vibrationAuthored);
    soundToggle->SetIsOnWithoutNotify(soundAuthored);
    ASSERT_TRUE(vibrationToggle->onValueChanged.AddCall(settings, "ToggleVibration"));
    ASSERT_TRUE(soundToggle->onValueChanged.AddCall(settings, "ToggleSound"));
    settings->vibration = vibrationToggle;
    settings->sound = soundToggle;
    Frame();
  }
  // A restart: the same save, a fresh scene.
  void Restart(bool vibrationAuthored = true, bool soundAuthored = true) {
    // Reopened before the new scene is built, so its components read what was stored.
    ReopenSave();
    Build(vibrationAuthored, soundAuthored);
  }

  engine::GameObject* root = nullptr;
  AudioManager* audio;
  VibrationController* vibration;
  SettingsUI* settings;
  engine::Toggle* vibrationToggle;
  engine::Toggle* soundToggle;
};

TEST_F(SettingsTest, FreshInstallLoadsBothOn) {
  EXPECT_TRUE(settings->soundOn() && settings->vibrationOn());
  EXPECT_TRUE(soundToggle->isOn() && vibrationToggle->isOn());
  EXPECT_TRUE(audio->audioEnabled && vibration->vibrationEnabled);
}

TEST_F(SettingsTest, ToggleDrivesTheServiceAndSavesAtOnce) {
  soundToggle->SetIsOn(false);
  EXPECT_FALSE(audio->audioEnabled);
  EXPECT_TRUE(vibration->vibrationEnabled);
  EXPECT_TRUE(save().HasKey("SOUND_SAVEKEY"));
  // The fallback is the opposite of the expected value, so a missing key fails the check.
  EXPECT_FALSE(save().GetBool("SOUND_SAVEKEY", true));
  vibrationToggle->SetIsOn(false);
  EXPECT_FALSE(vibration->vibrationEnabled);
  EXPECT_FALSE(save().GetBool("VIBRATION_SAVEKEY", true));
  soundToggle->SetIsOn(true);
  EXPECT_TRUE(audio->audioEnabled);
  EXPECT_TRUE(save().GetBool("SOUND_SAVEKEY", false));
}

// Each restart reuses the save left by the one before, so the second pass also shows that toggles
// authored on did not overwrite the stored off.
TEST_F(SettingsTest, SwitchesSurviveARestartWhateverTheTogglesWereAuthoredAs) {
  soundToggle->SetIsOn(false);
  vibrationToggle->SetIsOn(false);
  for (bool authored : {true, false}) {
    SCOPED_TRACE(authored ? "toggles authored on" : "toggles authored off");
    Restart(authored, authored);
    EXPECT_FALSE(soundToggle->isOn());
    EXPECT_FALSE(vibrationToggle->isOn());
    EXPECT_FALSE(audio->audioEnabled);
    EXPECT_FALSE(vibration->vibrationEnabled);
  }
  // Saved on, toggles authored off: both come back on.
  soundToggle->SetIsOn(true);
  vibrationToggle->SetIsOn(true);
  Restart(false, false);
  EXPECT_TRUE(soundToggle->isOn() && audio->audioEnabled);
  EXPECT_TRUE(vibrationToggle->isOn() && vibration->vibrationEnabled);
}

TEST_F(SettingsTest, SettingsButtonOpensAndClosesWithAClick) {
  auto* source = audio->mainSource();
  settings->ShowPopUP();
  EXPECT_TRUE(settings->IsOpen());
  // Full opacity with no time passed: this button switches without a fade.
  EXPECT_EQ(Group(settings)->alpha, 1);
  EXPECT_TRUE(source->isPlaying());
  settings->ShowPopUP();
  EXPECT_FALSE(settings->IsOpen());
}

}  // namespace
