#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/audio/SoundBank.h"
#include "engine/input/Input.h"
#include "engine/platform/AdNetwork.h"
#include "engine/save/SaveStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/serialize/Asset.h"
#include "engine/serialize/SceneFiles.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/IconAtlas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UISystem.h"
#include "game/core/CollectableObject.h"
#include "game/core/ObjectSettings.h"
#include "game/core/ObjectsHolder.h"
#include "game/feedback/AudioManager.h"
#include "game/feedback/VibrationController.h"
#include "game/player/PlayerController.h"
#include "game/services/ADSManager.h"
#include "game/shop/Bouquet.h"
#include "game/shop/CassaObject.h"
#include "game/shop/Money.h"
#include "game/shop/MoneyCollector.h"
#include "game/shop/MagazineManager.h"
#include "game/shop/Magazines.h"
#include "game/shop/MoneyManager.h"
#include "game/shop/Progress.h"
#include "game/staff/Manager.h"
#include "game/staff/ManagerWindowOpen.h"
#include "game/staff/ManagersSpawner.h"
#include "game/staff/UIManager.h"
#include "game/staff/PompUpgrade.h"
#include "game/staff/UpgradeSaves.h"
#include "game/staff/UpgradesUI.h"
#include "game/staff/WorkerBehaviour.h"
#include "game/staff/WorkerObject.h"
#include "game/player/CharacterData.h"
#include "game/stations/ExportMachineObject.h"
#include "game/stations/ObjectGenerator.h"
#include "game/stations/PompObject.h"
#include "game/stations/WateringTapObject.h"
#include "game/stations/PurchaserInfo.h"
#include "game/stations/ZoneTrigger.h"
#include "game/ui/SaveProblemUI.h"
#include "game/ui/SettingsUI.h"
#include "game/ui/TeleportRow.h"
#include "game/ui/TeleportUI.h"
#include "game/ui/TeleportRow.h"
#include "game/ui/TeleportUI.h"
#include "engine/ui/Text.h"
#include "game/feedback/Android_Notifications.h"
#include "game/services/AppMetricaManager.h"
#include "game/ui/Tutorial.h"
#include "tests/engine/save/DiskFull.h"
#include "tests/support/FixedSeed.h"
#include "tests/support/TempSave.h"

namespace {

// The shipped main scene, loaded on a fresh save, its first frames run.
class MainScene : public ::testing::Test {
 protected:
  void SetUp() override {
    test::SeedTheGame();
    engine::SceneFiles::Install(world, std::string(MEADOW_SOURCE_DIR) + "/content");
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow("main", &error)) << error;
    world.System<engine::UISystem>().SetScreenSize({540, 960});
    world.Step(0.2f);
  }

  void Tap(const char* path) {
    engine::GameObject* widget = world.Find(path);
    ASSERT_NE(widget, nullptr) << path;
    const engine::ScreenRect r = widget->GetComponent<engine::RectTransform>()->ScreenRectangle();
    const glm::vec2 at = (r.min + r.max) * 0.5f;
    auto& ui = world.System<engine::UISystem>();
    ui.PointerDown(0, at);
    ui.PointerUp(0, at);
    world.Step(0.1f);
  }

  test::TempSave save;  // outlives the world, whose teardown may still save
  engine::World world;
};

// The ten goods as authored: their own kind (the file's class key does not shadow the
// good's "type"), the planned cost, an icon the atlas draws.
TEST_F(MainScene, GoodsCarryTheirKindCostAndIcon) {
  using Utils::ObjectType;
  struct Good {
    const char* name;
    ObjectType type;
    int cost;
    const char* icon;
  };
  const Good goods[] = {
      {"Rose", ObjectType::Rose, 4, "rose"},
      {"Chamomile", ObjectType::Chamomile, 4, "chamomile"},
      {"Tulip", ObjectType::Tulip, 5, "tulip"},
      {"Honey", ObjectType::Honey, 5, "honey"},
      {"Cotton", ObjectType::Cotton, 1, "cotton"},
      {"Teddy", ObjectType::Teddy, 16, "teddy"},
      {"CocoaBeans", ObjectType::CocoaBeans, 1, "cocoa_beans"},
      {"Chocolate", ObjectType::Chocolate, 12, "chocolate"},
      {"Lavender", ObjectType::Lavender, 3, "lavender"},
      {"Perfume", ObjectType::Perfume, 15, "perfume"},
  };
  for (const Good& g : goods) {
    std::string error;
    auto* good = dynamic_cast<ObjectSettings*>(engine::AssetDatabase::Load(g.name, error));
    ASSERT_NE(good, nullptr) << g.name << ": " << error;
    EXPECT_EQ(good->type, g.type) << g.name;
    EXPECT_EQ(good->cost, g.cost) << g.name;
    EXPECT_EQ(good->image, g.icon) << g.name;
    EXPECT_NE(engine::IconAtlas::Find(good->image), nullptr) << g.name;
  }
}

// Every key the game plays has its own preset (not a fallback), on a sound the bank has.
TEST_F(MainScene, EverySoundAndVibrationKeyHasItsPreset) {
  auto* audio = AudioManager::Instance();
  ASSERT_NE(audio, nullptr);
  EXPECT_NE(audio->mainSource(), nullptr);
  EXPECT_TRUE(audio->cassaSource);
  for (const char* key : {"ButtonPress_Sound", "CollectObject_Sound", "Money_Sound", "Buy_Sound",
                          "Wrapping_Sound", "Pomp_Sound"}) {
    const auto* preset = audio->FindAudioClipByKey(key);
    ASSERT_NE(preset, nullptr) << key;
    EXPECT_EQ(preset->key, key) << "answered by a longer key";
    EXPECT_NE(engine::SoundBank::Get(preset->audioClip), nullptr) << preset->audioClip;
  }
  auto* haptics = VibrationController::Instance();
  ASSERT_NE(haptics, nullptr);
  for (const char* key : {"CollectObject_Vibration", "PutObject_Vibration",
                          "MoneyCollect_Vibration", "BuyNewItem_Vibration", "PurchaseEnd_Vibration",
                          "WrappingEnd_Vibration", "Watering_Vibration"}) {
    const auto* preset = haptics->FindVibrationPressetByKey(key);
    ASSERT_NE(preset, nullptr) << key;
    EXPECT_EQ(preset->key, key) << "falls back to the first preset";
  }
}

// The gear opens the settings, its switches reach the services and the save, the cross
// closes it again.
TEST_F(MainScene, SettingsButtonAndSwitchesAreWired) {
  auto* settings = world.FindObjectOfType<SettingsUI>();
  ASSERT_NE(settings, nullptr);
  EXPECT_FALSE(settings->IsOpen());
  Tap("UI/SettingsButton");
  ASSERT_TRUE(settings->IsOpen());

  Tap("UI/Settings/Window/SoundToggle");
  EXPECT_FALSE(AudioManager::Instance()->audioEnabled);
  EXPECT_FALSE(engine::SaveStore::Main().GetBool(SettingsUI::SoudSavekey, true));
  Tap("UI/Settings/Window/VibrationToggle");
  EXPECT_FALSE(VibrationController::Instance()->vibrationEnabled);
  EXPECT_FALSE(engine::SaveStore::Main().GetBool(SettingsUI::VibrationSavekey, true));

  Tap("UI/Settings/Window/Close");
  EXPECT_FALSE(settings->IsOpen());
  // Closed, the panel no longer takes taps meant for the shop.
  Tap("UI/Settings/Window/SoundToggle");
  EXPECT_FALSE(AudioManager::Instance()->audioEnabled);
}

// The carried column starts in the character's hands, below its head.
TEST_F(MainScene, TheCarriedStackSitsInTheHandsBelowTheHead) {
  auto* holder = world.Find("Player")->GetComponent<ObjectsHolder>();
  ASSERT_NE(holder, nullptr);
  auto* item = world.CreateObject("item")->AddComponent<CollectableObject>();
  ASSERT_TRUE(holder->AddToList(item, glm::vec3(1)));
  world.Step(0.3f);
  const float hands = holder->BeginPosition().y;
  EXPECT_NEAR(item->transform()->position().y, hands, 1e-3f);
  EXPECT_LT(hands, world.Find("Player/Body/Head")->transform()->position().y);
}

// The shops button opens the teleport window with a row for the one open shop, the
// current one, which has no button; the cross closes it.
TEST_F(MainScene, TheShopsButtonOpensTheTeleportWindowWithTheOpenShops) {
  auto* window = world.FindObjectOfType<TeleportUI>();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->CurrentMagazineIndex(), 0);
  Tap("UI/TeleportButton");
  world.Step(0.5f);
  ASSERT_TRUE(window->IsOpen());
  ASSERT_EQ(window->rows().size(), 1u);
  EXPECT_EQ(window->rows()[0]->nameLable->text, "Flower Market");
  EXPECT_FALSE(window->rows()[0]->button->activeSelf());
  Tap("UI/Teleport/Window/Close");
  world.Step(0.5f);
  EXPECT_FALSE(window->IsOpen());
}

// The staff button opens the window on its workers tab; the pumps tab offers the three
// automations, and a bought rose pump's offer is bought by a tap.
TEST_F(MainScene, TheStaffButtonOpensTheWindowAndThePumpsTabAutomatesTheRosePump) {
  auto* window = world.FindObjectOfType<UpgradesUI>();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->pompUpgrades.size(), 3u);
  const float prices[] = {150, 250, 400};
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(window->pompUpgrades[i].Get(), nullptr) << i;
    EXPECT_EQ(window->pompUpgrades[i]->price, prices[i]);
  }
  auto* pomp = world.Find("FlowerMarket/RosePump")->GetComponent<PompObject>();
  EXPECT_EQ(window->pompUpgrades[0]->pomp.Get(), pomp);
  EXPECT_EQ(window->pompUpgrades[1]->pomp.Get(),
            world.Find("FlowerMarket/Garden/ChamomilePump")->GetComponent<PompObject>());
  EXPECT_EQ(window->pompUpgrades[2]->pomp.Get(),
            world.Find("GiftShop/Room/CottonPump")->GetComponent<PompObject>());
  pomp->OnBuy();
  MoneyManager::Instance()->AddMoney(200);
  Tap("UI/UpgradesButton");
  world.Step(0.6f);
  ASSERT_TRUE(window->IsOpen());
  EXPECT_TRUE(window->workersWindowOpened());
  Tap("UI/Upgrades/Window/UpgradesTab");
  world.Step(0.6f);
  EXPECT_FALSE(window->workersWindowOpened());
  Tap("UI/Upgrades/Window/UpgradesPanel/FlowerMarketPomps/RosePomp/PriceButton");
  EXPECT_TRUE(pomp->Automated());
  EXPECT_TRUE(UpgradeSaves::Instance()->pompUpgrades[0]);
  EXPECT_FLOAT_EQ(MoneyManager::Instance()->Money(), 50);
  Tap("UI/Upgrades/Window/Close");
  world.Step(0.6f);
  EXPECT_FALSE(window->IsOpen());
}

// A bought pump shows its radial bar over its head on the screen: a dim ring always, and
// the fill, clockwise from the top, as far as the watering has gone; leaving empties it.
TEST_F(MainScene, ThePumpsRadialBarHangsOverThePumpAndFollowsTheFill) {
  engine::Screen::SetSize(540, 960);
  auto* pomp = world.Find("FlowerMarket/RosePump")->GetComponent<PompObject>();
  pomp->OnBuy();
  world.Step(0.2f);
  auto& ui = world.System<engine::UISystem>();
  auto radial = [&]() -> const engine::Quad2D* {
    ui.Build();
    const engine::Quad2D* found = nullptr;
    for (const engine::Quad2D& q : ui.drawList().quads)
      if (q.fillRadial) {
        EXPECT_EQ(found, nullptr) << "one radial bar";
        found = &q;
      }
    return found;
  };
  EXPECT_EQ(radial(), nullptr);  // nobody at the pump: only the backing ring

  pomp->OnPlayerEnter(nullptr);
  world.Step(0.5f);
  ASSERT_GT(pomp->fill(), 0.1f);
  ASSERT_LT(pomp->fill(), 0.9f);
  const engine::Quad2D* bar = radial();
  ASSERT_NE(bar, nullptr);
  EXPECT_NEAR(bar->fillAmount, pomp->fill(), 1e-4f);
  EXPECT_EQ(bar->uvMin, engine::IconAtlas::Find("ring")->uvMin);
  // Centred over the pump's head, in the draw list's y-down pixels.
  const glm::vec3 head =
      world.Find("FlowerMarket/RosePump/Body/Head")->transform()->position() + glm::vec3(0, 1.1f, 0);
  const glm::vec3 at = engine::Camera::Main(&world)->WorldToScreenPoint(head);
  const glm::vec2 centre = (bar->min + bar->max) * 0.5f;
  EXPECT_NEAR(centre.x, at.x, 1.0f);
  EXPECT_NEAR(centre.y, 960 - at.y, 1.0f);
  EXPECT_GT(bar->max.x - bar->min.x, 40);  // big enough to read at 540 wide

  pomp->OnPlayerExit(nullptr);
  world.Step(0.1f);
  EXPECT_EQ(radial(), nullptr);
}

// Once the fifth step is open the staff window lists the cashier for hire at 60; a tap on
// its hire button pays and puts the cashier to work. The other posts wait for their steps.
TEST_F(MainScene, TheStaffWindowHiresTheCashierOnceItsStepIsOpen) {
  for (const char* path : {"FlowerMarket/RosePump", "FlowerMarket/RoseTap",
                           "FlowerMarket/RoseVitrine", "FlowerMarket/CashDesk"}) {
    world.Find(path)->GetComponent<MagazineObjects>()->OnBuy();
    world.Step(0.1f);
  }
  auto* cashier = world.Find("FlowerMarket/CashierPost")->GetComponent<WorkerObject>();
  ASSERT_TRUE(cashier->CanBuy());
  EXPECT_FALSE(world.Find("FlowerMarket/RosePlacerPost")->GetComponent<WorkerObject>()->CanBuy());
  auto* window = world.FindObjectOfType<UpgradesUI>();
  ASSERT_NE(window, nullptr);
  EXPECT_NE(window->WorkerDataOf(cashier), nullptr) << "the window knows the post";
  MoneyManager::Instance()->AddMoney(100);
  Tap("UI/UpgradesButton");
  world.Step(0.6f);
  const std::string row = "UI/Upgrades/Window/WorkersPanel/Scroll/Content/RowTemplate(Clone)";
  engine::GameObject* shown = world.Find(row);
  ASSERT_NE(shown, nullptr) << "a row for the cashier";
  EXPECT_EQ(world.Find(row + "/Name")->GetComponent<engine::Text>()->text, "Cashier");
  Tap((row + "/HireButton").c_str());
  EXPECT_TRUE(cashier->IsBought());
  EXPECT_FLOAT_EQ(MoneyManager::Instance()->Money(), 40);
  world.Step(1.0f);
  EXPECT_TRUE(cashier->GetWorker()->gameObject()->activeInHierarchy());
  EXPECT_TRUE(cashier->GetWorker()->hired());
}

// A finger pulled far out drags the joystick's base after it within a fraction of a second.
TEST_F(MainScene, JoystickBaseFollowsAFingerPulledFarOut) {
  auto* base = world.Find("UI/Joystick")->GetComponent<engine::RectTransform>();
  auto* knob = world.Find("UI/Joystick/Knob")->GetComponent<engine::RectTransform>();
  auto& ui = world.System<engine::UISystem>();
  const glm::vec2 down{270, 300}, finger{500, 300};
  ui.PointerDown(0, down);
  ui.PointerMove(0, finger);
  world.Step(0.3f);
  const glm::vec2 knobPixels = knob->anchoredPosition * base->Placement().unit;
  ASSERT_GT(glm::length(knobPixels), 0);
  // At rest where the finger stands 1.3 knob offsets from the centre.
  EXPECT_NEAR(glm::length(finger - base->screenPosition()), 1.3f * glm::length(knobPixels), 1);
  ui.PointerUp(0, finger);
}

// The first shop's desks: the cash desk for sale at its price with everything a sale needs,
// the wrapping desk (no box) not yet for sale; their sounds and haptics exist.
TEST_F(MainScene, TheDesksAreWiredForASale) {
  auto* cash = world.Find("FlowerMarket/CashDesk")->GetComponent<CassaObject>();
  auto* wrap = world.Find("FlowerMarket/WrapDesk")->GetComponent<CassaObject>();
  ASSERT_NE(cash, nullptr);
  ASSERT_NE(wrap, nullptr);
  EXPECT_EQ(cash->price, 15);
  EXPECT_FALSE(cash->IsBought());
  EXPECT_FALSE(cash->CanBuy()) << "it comes up for sale with its step";
  EXPECT_FALSE(wrap->CanBuy());
  EXPECT_FALSE(wrap->IsBought());
  for (CassaObject* desk : {cash, wrap}) {
    SCOPED_TRACE(desk->gameObject()->name());
    EXPECT_NE(desk->GetCustomerTarget(), nullptr);
    EXPECT_NE(desk->workerTarget.Get(), nullptr);
    ASSERT_NE(desk->trigger.Get(), nullptr);
    EXPECT_NE(desk->purchaserGameObject.Get(), nullptr);
  }
  EXPECT_EQ(cash->trigger->workerType, Utils::WorkerType::Casier);
  EXPECT_EQ(wrap->trigger->workerType, Utils::WorkerType::Wrapper);
  // The pile lies still and leaves only when the desk or its collector sends it.
  ASSERT_NE(cash->moneyPrefab.Get(), nullptr);
  EXPECT_FALSE(cash->moneyPrefab->collectFromTrigger);
  EXPECT_NE(cash->moneyInitPosition.Get(), nullptr);
  ASSERT_NE(cash->moneyCollector.Get(), nullptr);
  EXPECT_EQ(cash->moneySavekey, "MONEY_QUEUE_COUNT");
  EXPECT_TRUE(wrap->wrapper);
  EXPECT_FALSE(wrap->useBox);
  ASSERT_NE(wrap->bouquetPrefab.Get(), nullptr);
  EXPECT_EQ(wrap->bouquetPrefab->bouquetPositions.size(), 7u);
  for (auto& slot : wrap->bouquetPrefab->bouquetPositions) EXPECT_NE(slot.Get(), nullptr);

  auto* audio = world.FindObjectOfType<AudioManager>();
  auto* haptics = world.FindObjectOfType<VibrationController>();
  for (const char* key : {"Buy_Sound", "Wrapping_Sound", "Money_Sound"})
    EXPECT_NE(audio->FindAudioClipByKey(key), nullptr) << key;
  for (const char* key :
       {"PurchaseEnd_Vibration", "WrappingEnd_Vibration", "MoneyCollect_Vibration"})
    EXPECT_NE(haptics->FindVibrationPressetByKey(key), nullptr) << key;
}

// Every money pile of the scene (cash desks, export machines) is kept under a key of its
// own: two piles on one key would bring one pile back twice at the next start and lose the
// other.
TEST_F(MainScene, EveryMoneyPileIsSavedUnderAKeyOfItsOwn) {
  std::map<std::string, std::string> owners;
  auto claim = [&](const std::string& key, engine::Component* pile) {
    const auto [at, fresh] = owners.emplace(key, pile->gameObject()->Path());
    EXPECT_TRUE(fresh) << key << " is used by " << at->second << " and "
                       << pile->gameObject()->Path();
  };
  for (CassaObject* desk : world.FindObjectsOfType<CassaObject>(true))
    if (!desk->wrapper) claim(desk->moneySavekey, desk);
  for (ExportMachineObject* machine : world.FindObjectsOfType<ExportMachineObject>(true))
    claim(machine->moneySavekey, machine);
  EXPECT_GE(owners.size(), 3u) << "two cash desks and the export machine at least";
}

// The shipped ads: the scene's ad units are the network's, rewarded ads fill after the load
// delay and interstitials never do, so no card interrupts play.
TEST_F(MainScene, RewardedAdsAreReadyAfterTheLoadDelayAndInterstitialsNeverFill) {
  auto* ads = ADSManager::Instance();
  ASSERT_NE(ads, nullptr);
  auto& network = world.System<engine::AdNetwork>();
  world.Step(2.5f);
  EXPECT_TRUE(network.IsReady(engine::AdFormat::Rewarded, ads->RewardedAdUnitId));
  EXPECT_FALSE(network.IsReady(engine::AdFormat::Interstitial, ads->InterstitialAdUnitId));
  EXPECT_EQ(ads->rewardedRetryAttempt(), 0);
  EXPECT_EQ(ads->interstitialRetryAttempt(), 1);  // no fill, retrying
  world.Step(45);
  EXPECT_FALSE(network.cardShown());
}

// The boost cycle as shipped: a manager walks in from the street through the door after
// three minutes, the player walks into it, the offer's button plays the ad, and the boost
// runs for a minute under the countdown before the manager walks out again.
TEST_F(MainScene, ABoostManagerWalksInAndItsOfferRunsAMinuteLongBoost) {
  auto* spawner = ManagersSpawner::Instance();
  ASSERT_NE(spawner, nullptr);
  auto* ui = UIManager::Instance();
  ASSERT_NE(ui, nullptr);
  ASSERT_TRUE(ui->managerWindow && ui->timer && ui->timerLable && ui->sliderTimer);
  world.Step(180);
  Manager* manager = spawner->spawnedManager();
  ASSERT_NE(manager, nullptr);
  world.Step(12);
  const glm::vec3 wait = spawner->managerTargetPosition->position();
  const glm::vec3 at = manager->transform()->position();
  ASSERT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(wait.x, wait.z)), 0.6f)
      << "it reached its spot inside the shop";
  const std::string icon = "<sprite=" + std::to_string(static_cast<int>(manager->Type())) + ">";
  EXPECT_EQ(manager->infoLable->text, icon + " x2");

  world.FindObjectOfType<PlayerController>()->MoveToPosition(at);
  world.Step(0.6f);
  ASSERT_TRUE(ui->managerWindow->IsOpen());
  EXPECT_NE(ui->managerWindow->messageLable->text.find(icon), std::string::npos);
  Tap("BoostUI/Offer/Window/Watch");
  auto& network = world.System<engine::AdNetwork>();
  EXPECT_TRUE(network.cardShown()) << "the ad stand-in plays";
  world.Step(6);
  EXPECT_TRUE(network.CloseCard());
  world.Step(0.6f);
  ASSERT_TRUE(spawner->boostStarted());
  EXPECT_EQ(ManagersSpawner::Multiplier(manager->Type()), 2);
  EXPECT_FLOAT_EQ(ui->timer->alpha, 1);
  EXPECT_EQ(ui->timerLable->text.rfind(icon + " 00:5", 0), 0u) << ui->timerLable->text;
  world.Step(60);
  EXPECT_FALSE(spawner->boostStarted());
  EXPECT_EQ(ManagersSpawner::Multiplier(manager->Type()), 1);
  EXPECT_EQ(manager->state(), Manager::ManagerState::Despawn);
  world.Step(15);
  EXPECT_FALSE(spawner->managerSpawned()) << "walked out by the street";
}

}  // namespace

// The first loop's tutorial in the planned order, its arrow pointing at the start money on
// a new game; the pads of the pump, the first tap, the vitrine and the desk report their steps.
TEST_F(MainScene, TheTutorialLeadsTheFirstLoopAndThePadsReportTheirSteps) {
  using P = Tutorial::TutorialPath;
  Tutorial* tutorial = Tutorial::Instance();
  ASSERT_NE(tutorial, nullptr);
  std::vector<P> paths;
  for (const Tutorial::Data& d : tutorial->tutorialData) {
    paths.push_back(d.path);
    EXPECT_EQ(d.showArrow, d.path != P::StopArrow);
  }
  EXPECT_EQ(paths,
            (std::vector<P>{P::CollectMoney, P::BuyPomp, P::BuyTap, P::GoToPump, P::GoToFlower,
                            P::BuyVitrine, P::GoToVitrine, P::BuyCassa, P::GoToCassa, P::StopArrow,
                            P::GoToHoneyZone, P::GoToExportMachine}));
  for (const Tutorial::Data& d : tutorial->tutorialData)
    EXPECT_EQ(d.position.Get() == nullptr, d.path == P::StopArrow) << static_cast<int>(d.path);
  ASSERT_NE(tutorial->arrow.Get(), nullptr);
  EXPECT_TRUE(tutorial->arrow->gameObject()->activeInHierarchy());
  const glm::vec3 toMoney = tutorial->currentTraget->position() - tutorial->arrow->position();
  const glm::vec3 facing = tutorial->arrow->forward();
  EXPECT_GT(glm::dot(glm::normalize(glm::vec2(facing.x, facing.z)),
                     glm::normalize(glm::vec2(toMoney.x, toMoney.z))),
            0.999f);

  // Each purchase step points at its station's pad, and the pad's authored event reports it
  // (pads of stations not yet for sale are inactive, so they are reached through the step).
  for (P path : {P::BuyPomp, P::BuyTap, P::BuyVitrine, P::BuyCassa}) {
    SCOPED_TRACE(static_cast<int>(path));
    int step = 0;
    while (tutorial->tutorialData[step].path != path) ++step;
    ASSERT_NE(tutorial->tutorialData[step].position.Get(), nullptr);
    auto* pad = tutorial->tutorialData[step].position->gameObject()->GetComponent<PurchaserInfo>();
    ASSERT_NE(pad, nullptr);
    tutorial->currentTutorialIndex = step;
    pad->tutorialEvent.Invoke();
    EXPECT_EQ(tutorial->currentTutorialIndex, step + 1);
  }
}

// Two or three friendly reminders hours apart, and the analytics wrapper the stations call.
TEST_F(MainScene, RemindersAndAnalyticsAreInTheScene) {
  auto* reminders = world.FindObjectOfType<Android_Notifications>();
  ASSERT_NE(reminders, nullptr);
  ASSERT_GE(reminders->notifications.size(), 2u);
  ASSERT_LE(reminders->notifications.size(), 3u);
  int64_t last = 0;
  for (const auto& r : reminders->notifications) {
    EXPECT_FALSE(r.title.empty());
    EXPECT_FALSE(r.text.empty());
    const int64_t offset = Android_Notifications::FireTime(0, r);
    EXPECT_GE(offset - last, 3600) << r.title;
    last = offset;
  }
  EXPECT_NE(AppMetricaManager::Instance(), nullptr);
}

// A full disk while playing: the player is told on screen, the game keeps trying, and the
// notice goes once the money is written after all.
TEST_F(MainScene, APlayerIsToldOnScreenWhileProgressCannotBeSaved) {
  auto* ui = world.FindObjectOfType<SaveProblemUI>();
  ASSERT_NE(ui, nullptr);
  ASSERT_TRUE(ui->notice);
  EXPECT_FALSE(ui->notice->activeSelf());
  {
    test::DiskFull full;
    MoneyManager::Instance()->AddMoney(3);
    world.Step(0.2f);
    EXPECT_TRUE(ui->notice->activeInHierarchy());
    auto* text = ui->notice->GetComponentInChildren<engine::Text>(true);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, SaveProblemUI::kMessage);
  }
  world.Step(0.2f);
  EXPECT_FALSE(ui->notice->activeSelf());
  save.Reopen();
  EXPECT_FLOAT_EQ(engine::SaveStore::Main().GetFloat(MoneyManager::MoneySavekey), 3);
}

// The first shop's steps as planned: each step sells its stations at their prices, every one
// of them has a saved record, and buying a whole step puts the next one up for sale, to
// the last. A step without stations, or a station missing from the registry, would stall
// the game or lose the purchase at the next start.
TEST_F(MainScene, TheFirstShopOpensStepByStepAtItsPrices) {
  struct Station {
    const char* path;
    int price;
  };
  const std::vector<std::vector<Station>> steps = {
      {{"FlowerMarket/RosePump", 5}},
      {{"FlowerMarket/RoseTap", 5}},
      {{"FlowerMarket/RoseVitrine", 10}},
      {{"FlowerMarket/CashDesk", 15}},
      {{"FlowerMarket/RoseTap2", 30}, {"FlowerMarket/CashierPost", 60}},
      {{"FlowerMarket/Garden/ChamomilePump", 40},
       {"FlowerMarket/Garden/ChamomileTap", 40},
       {"FlowerMarket/Garden/ChamomileVitrine", 50},
       {"FlowerMarket/RosePlacerPost", 90}},
      {{"FlowerMarket/Garden/TulipBed", 60},
       {"FlowerMarket/Garden/TulipVitrine", 70},
       {"FlowerMarket/WrapDesk", 90}},
      {{"FlowerMarket/Garden/HoneyZone", 100},
       {"FlowerMarket/Garden/ExportMachine", 120},
       {"FlowerMarket/WrapperPost", 120},
       {"FlowerMarket/ChamomilePlacerPost", 120}},
      {{"FlowerMarket/GiftShopDoor", 300}, {"FlowerMarket/HoneyFillerPost", 150}},
  };
  auto* progress = Progress::Instance();
  auto* registry = Magazines::Instance();
  ASSERT_NE(progress, nullptr);
  ASSERT_NE(registry, nullptr);
  // The next shops' steps follow the first shop's.
  ASSERT_GT(progress->Steps.size(), steps.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i + 1));
    ASSERT_EQ(progress->currentProgressIndex, static_cast<int>(i));
    const auto& authored = progress->Steps[i].objectsList;
    ASSERT_EQ(authored.size(), steps[i].size());
    for (size_t j = 0; j < steps[i].size(); ++j) {
      SCOPED_TRACE(steps[i][j].path);
      engine::GameObject* object = world.Find(steps[i][j].path);
      ASSERT_NE(object, nullptr);
      MagazineObjects* station = authored[j].Get();
      ASSERT_EQ(station, object->GetComponent<MagazineObjects>());
      // A worker's post is hired for its worker's price.
      auto* post = dynamic_cast<WorkerObject*>(station);
      EXPECT_EQ(post ? post->GetData()->hirePrice : station->price, steps[i][j].price);
      EXPECT_NE(registry->RecordOf(station), nullptr);
      EXPECT_TRUE(station->CanBuy());
    }
    for (const auto& station : authored) station->OnBuy();
    world.Step(0.1f);
  }
  EXPECT_EQ(progress->currentProgressIndex, static_cast<int>(steps.size()));
  EXPECT_TRUE(world.Find("GiftShop")->GetComponent<MagazineManager>()->bought);

  // The garden's stations deal in their own goods.
  auto good = [&](const char* path) {
    auto* bed = world.Find(path)->GetComponentInChildren<ObjectGenerator>(true);
    return bed && bed->objectToSpawn ? bed->objectToSpawn->objectSettings->type
                                     : Utils::ObjectType::Rose;
  };
  EXPECT_EQ(good("FlowerMarket/Garden/ChamomileTap"), Utils::ObjectType::Chamomile);
  EXPECT_EQ(good("FlowerMarket/Garden/TulipBed"), Utils::ObjectType::Tulip);
  EXPECT_EQ(good("FlowerMarket/Garden/HoneyZone"), Utils::ObjectType::Honey);
  auto* honey = registry->GetHoneyZone();
  ASSERT_NE(honey, nullptr);
  EXPECT_EQ(honey->gameObject(), world.Find("FlowerMarket/Garden/HoneyZone"));
  auto* export_ = registry->GetExportMachine();
  ASSERT_NE(export_, nullptr);
  EXPECT_EQ(export_->objectsCount, 10);
  EXPECT_EQ(export_->objectToView->type, Utils::ObjectType::Honey);
  auto shown = [&](const char* path) {
    const ObjectSettings* settings =
        world.Find(path)->GetComponent<MagazineObjects>()->GetObjectsSettings();
    return settings ? settings->type : Utils::ObjectType::Rose;
  };
  EXPECT_EQ(shown("FlowerMarket/Garden/ChamomileVitrine"), Utils::ObjectType::Chamomile);
  EXPECT_EQ(shown("FlowerMarket/Garden/TulipVitrine"), Utils::ObjectType::Tulip);
}
