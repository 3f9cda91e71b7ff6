#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/nav/NavAgent.h"
#include "engine/nav/NavFloor.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/AdNetwork.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/WorldLabel.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/services/ADSManager.h"
#include "game/staff/Manager.h"
#include "game/staff/ManagerWindowOpen.h"
#include "game/staff/ManagersSpawner.h"
#include "game/staff/UIManager.h"
#include "game/ui/TeleportUI.h"
#include "tests/support/ShopFixture.h"

namespace {

using Utils::ManagerType;
using State = Manager::ManagerState;

constexpr glm::vec3 kDoor{0, 0, -8};  // where managers appear and leave
constexpr glm::vec3 kWait{0, 0, 0};   // where they wait for the player
constexpr glm::vec3 kBoost{4, 0, 4};  // where they stand while the boost runs
constexpr const char* kReward = "reward-unit";

// One shop floor with the boost cycle at its shipped values, the offer window, the countdown,
// the ads manager over the stand-in network, and the player far away.
class BoostTest : public test::ShopFixture {
 protected:
  void Build(bool instantAds = true, float rewardedFill = 1) {
    auto* floor = w().CreateObject("floor")->AddComponent<engine::NavFloor>();
    floor->transform()->SetPosition({0, -0.05f, 0});
    floor->size = {24, 0.1f, 24};
    player = Player();

    engine::AdNetworkConfig c;
    c.adUnits = {kReward};
    c.initializeDelay = 0;
    c.loadDelay = 0;
    c.rewardedCountdown = adCountdown;
    c.rewardedFill = rewardedFill;
    network().Configure(c);
    network().SetInstant(instantAds);
    auto* adsObject = w().CreateObject("ads");
    w().BeginBatch();
    ads = adsObject->AddComponent<ADSManager>();
    ads->RewardedAdUnitId = kReward;
    ads->InterstitialAdUnitId = "none";
    w().EndBatch();

    auto* ui = w().CreateObject("ui")->AddComponent<UIManager>();
    auto* win = w().CreateObject("offer");
    win->AddComponent<engine::PanelGroup>()->alpha = 0;
    window = win->AddComponent<ManagerWindowOpen>();
    window->pattern = "<sprite=0> for a minute!";
    window->messageLable = win->AddComponent<engine::Text>();
    ui->managerWindow = window;
    auto* bar = w().CreateObject("countdown");
    ui->timer = bar->AddComponent<engine::PanelGroup>();
    ui->timer->alpha = 0;
    ui->timerLable = bar->AddComponent<engine::Text>();
    ui->sliderTimer = bar->AddComponent<engine::Slider>();
    this->ui = ui;

    auto* boosts = w().CreateObject("boosts");
    spawner = boosts->AddComponent<ManagersSpawner>();
    spawner->managersToSpawn = {{ManagerType::DoubleCustomers, 2}, {ManagerType::DoubleMoney, 2}};
    spawner->managerInstantiatePosition = Spot("door", kDoor);
    spawner->managerTargetPosition = Spot("wait", kWait);
    spawner->managerBoostMakePosition = Spot("boost", kBoost);
    spawner->managerPrefab = Template();
    Frames(3);  // ads initialised and loaded
  }
  engine::Transform* Spot(const std::string& name, glm::vec3 at) {
    auto* t = w().CreateObject(name)->transform();
    t->SetPosition(at);
    return t;
  }
  // The manager template: a walking agent with its label, attention effect and trigger.
  Manager* Template() {
    auto* g = w().CreateObject("manager");
    g->SetActive(false);
    g->AddComponent<engine::NavAgent>()->speed = 4;
    auto* collider = g->AddComponent<engine::SphereCollider>();
    collider->isTrigger = true;
    collider->radius = 0.8f;
    auto* m = g->AddComponent<Manager>();
    m->animator = g->AddComponent<engine::Animator>();
    m->infoLable = w().CreateObject("label", g->transform())->AddComponent<engine::WorldLabel>();
    m->managerParticle =
        w().CreateObject("sparkle", g->transform())->AddComponent<engine::ParticleSystem>();
    m->makeBoostRotation = {0, 90, 0};
    return m;
  }
  engine::AdNetwork& network() { return w().System<engine::AdNetwork>(); }

  // Long stretches in tenths of a second; what happens within a frame is checked elsewhere.
  void Wait(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += 0.1f) w().Frame(0.1f);
  }
  bool Until(const std::function<bool()>& done, float seconds) {
    for (float t = 0; t < seconds; t += kFrame) {
      Frames(1);
      if (done()) return true;
    }
    return false;
  }
  Manager* manager() const { return spawner->spawnedManager(); }
  bool AtSpot(glm::vec3 spot) const {
    if (!manager()) return false;
    const glm::vec3 p = manager()->transform()->position();
    return glm::distance(glm::vec2(p.x, p.z), glm::vec2(spot.x, spot.z)) < 0.6f;
  }
  // The manager has come in and stands at its waiting spot; the player walks into it.
  void MeetManager() {
    Wait(spawner->managerSpawnDelay);
    ASSERT_NE(manager(), nullptr);
    ASSERT_TRUE(
        Until([&] { return AtSpot(kWait) && !manager()->animator->GetBool("Movement"); }, 10));
    WalkIntoManager();
  }
  // The player steps away from the manager and into it again.
  void WalkIntoManager() {
    MoveTo(player, kAway);
    Frames(2);
    MoveTo(player, manager()->transform()->position());
    Frames(2);
  }
  std::string Countdown() const { return ui->timerLable->text; }

  float adCountdown = 2;  // real seconds before the ad pays and can be closed
  PlayerController* player = nullptr;
  ADSManager* ads = nullptr;
  ManagerWindowOpen* window = nullptr;
  UIManager* ui = nullptr;
  ManagersSpawner* spawner = nullptr;
};

TEST_F(BoostTest, AnIgnoredManagerComesAfterThreeMinutesWaitsThreeAndLeavesByTheDoor) {
  Build();
  Wait(179.8f);
  EXPECT_FALSE(spawner->managerSpawned());
  Wait(0.3f);
  ASSERT_NE(manager(), nullptr);
  const ManagerType offer = manager()->Type();
  EXPECT_EQ(manager()->infoLable->text,
            "<sprite=" + std::to_string(static_cast<int>(offer)) + "> x2");
  EXPECT_TRUE(manager()->animator->GetBool("Movement"));
  // It walks to its spot and turns to face the shop's front.
  Wait(10);
  EXPECT_TRUE(AtSpot(kWait));
  EXPECT_FALSE(manager()->animator->GetBool("Movement"));
  const glm::quat facing = glm::quat(glm::radians(glm::vec3(0, 180, 0)));
  EXPECT_GT(std::abs(glm::dot(manager()->transform()->rotation(), facing)), 0.999f);
  EXPECT_EQ(spawner->GetMultiplier(offer), 1) << "offered, not bought";

  Wait(165);
  EXPECT_EQ(manager()->state(), State::GoToMagazine);
  Wait(6);
  ASSERT_NE(manager(), nullptr);
  EXPECT_EQ(manager()->state(), State::Despawn);
  const engine::Ref<engine::GameObject> leaving(manager()->gameObject());
  ASSERT_TRUE(Until([&] { return !spawner->managerSpawned(); }, 10));
  EXPECT_TRUE(leaving) << "still in the scene for a moment";
  Wait(0.6f);
  EXPECT_FALSE(leaving) << "removed after reaching the door";
  Wait(179);
  EXPECT_FALSE(spawner->managerSpawned());
  Wait(0.5f);
  EXPECT_TRUE(spawner->managerSpawned()) << "the next one, three minutes after it had gone";
}

TEST_F(BoostTest, AWatchedAdRunsTheBoostUnderACountdownThenTheManagerWalksOut) {
  for (ManagerType kind : {ManagerType::DoubleCustomers, ManagerType::DoubleMoney}) {
    SCOPED_TRACE(static_cast<int>(kind));
    NewWorld();
    Build();
    spawner->managersToSpawn = {{kind, 2}};
    const ManagerType other =
        kind == ManagerType::DoubleMoney ? ManagerType::DoubleCustomers : ManagerType::DoubleMoney;
    const std::string icon = "<sprite=" + std::to_string(static_cast<int>(kind)) + ">";
    MeetManager();
    ASSERT_TRUE(window->IsOpen());
    EXPECT_EQ(window->messageLable->text, icon + " for a minute!");

    window->BuyButtonPressed();
    EXPECT_FALSE(spawner->uiShown()) << "the window closes while the ad plays";
    ASSERT_TRUE(Until([&] { return spawner->boostStarted(); }, 1));
    EXPECT_EQ(ads->RewardedAdViwedEvent.Count() + ads->RewardedAdFailEvent.Count(), 0u);
    EXPECT_EQ(spawner->GetMultiplier(kind), 2);
    EXPECT_EQ(spawner->GetMultiplier(other), 1);
    EXPECT_EQ(ManagersSpawner::Multiplier(kind), 2) << "what the generator and desks read";
    EXPECT_EQ(Countdown(), icon + " 01:00");
    EXPECT_EQ(ui->sliderTimer->maxValue, 60);
    EXPECT_EQ(ui->sliderTimer->value(), 60);
    EXPECT_FALSE(manager()->managerParticle->gameObject()->activeSelf());

    // Walking into a boosting manager opens nothing.
    WalkIntoManager();
    EXPECT_FALSE(spawner->uiShown());

    Wait(10);
    EXPECT_FALSE(window->IsOpen());
    EXPECT_TRUE(AtSpot(kBoost));
    EXPECT_TRUE(manager()->animator->GetBool("MakeBoost"));
    EXPECT_FLOAT_EQ(ui->timer->alpha, 1);
    // Whole seconds left, rounded up: 01:00 in the first second, 00:01 in the last.
    ASSERT_TRUE(Until([&] { return spawner->currentTime() >= 30; }, 30));
    EXPECT_EQ(Countdown(), icon + " 00:30");
    EXPECT_EQ(ui->sliderTimer->value(), 30);
    ASSERT_TRUE(Until([&] { return spawner->currentTime() >= 59.5f; }, 30));
    EXPECT_EQ(Countdown(), icon + " 00:01");
    ASSERT_TRUE(Until([&] { return !spawner->boostStarted(); }, 1));
    EXPECT_EQ(Countdown(), icon + " 00:00");
    EXPECT_EQ(ui->sliderTimer->value(), 0);
    EXPECT_EQ(spawner->GetMultiplier(kind), 1);
    EXPECT_EQ(manager()->state(), State::Despawn);
    Wait(1);
    EXPECT_FLOAT_EQ(ui->timer->alpha, 0) << "the bar fades out";
    Wait(10);
    EXPECT_FALSE(spawner->managerSpawned());
  }
}

// A second shop with spots of its own across the floor, and a first shop whose own set
// lacks its boost spot (so it uses the single authored set). A manager comes to the shop the
// player is in when it is created and keeps its spots when the player moves on.
TEST_F(BoostTest, AManagerComesToTheShopThePlayerIsInAndKeepsItsSpots) {
  constexpr glm::vec3 kShopDoor{-8, 0, -8}, kShopWait{-8, 0, 0}, kShopBoost{-8, 0, 4};
  Build();
  auto* teleport = w().CreateObject("teleport");
  teleport->AddComponent<engine::PanelGroup>()->alpha = 0;
  ui->teleportWindow = teleport->AddComponent<TeleportUI>();
  engine::Transform* shopDoor = Spot("shop door", kShopDoor);
  spawner->magazinePositions = {{1, shopDoor, Spot("shop wait", kShopWait),
                                 Spot("shop boost", kShopBoost)},
                                {0, Spot("own door", kAway), Spot("own wait", kAway), nullptr}};
  ui->teleportWindow->currentMagazineIndex = 1;
  ASSERT_TRUE(Until([&] { return spawner->managerSpawned(); }, 181));
  EXPECT_TRUE(AtSpot(kShopDoor)) << "it appears in the player's shop";
  ui->teleportWindow->currentMagazineIndex = 0;  // the player walks back to the first shop
  ASSERT_TRUE(
      Until([&] { return AtSpot(kShopWait) && !manager()->animator->GetBool("Movement"); }, 15));
  WalkIntoManager();
  ASSERT_TRUE(window->IsOpen());
  window->BuyButtonPressed();
  ASSERT_TRUE(Until([&] { return spawner->boostStarted(); }, 1));
  ASSERT_TRUE(Until([&] { return AtSpot(kShopBoost); }, 15));
  ASSERT_TRUE(Until([&] { return !spawner->boostStarted(); }, spawner->boostTime));
  ASSERT_NE(manager(), nullptr);
  EXPECT_EQ(manager()->currentTarget(), shopDoor) << "it leaves by the street it came from";
  ASSERT_TRUE(Until([&] { return !spawner->managerSpawned(); }, 15));

  ASSERT_TRUE(Until([&] { return spawner->managerSpawned(); }, 181));
  EXPECT_TRUE(AtSpot(kDoor)) << "the next one comes to the first shop, by the single set";
  EXPECT_EQ(manager()->currentTarget(), spawner->managerTargetPosition.Get());
}

TEST_F(BoostTest, WhileTheOfferIsOpenNothingLeavesAndClosingGoesBackToWaiting) {
  Build();
  MeetManager();
  ASSERT_TRUE(window->IsOpen());
  EXPECT_TRUE(spawner->uiShown());
  const float waited = spawner->currentTime();
  Wait(400);
  EXPECT_EQ(manager()->state(), State::GoToMagazine);
  EXPECT_FLOAT_EQ(spawner->currentTime(), waited);

  // Closed by the escape key, reopened by walking in again while it still fades out: the
  // window opens (a toggle would have shut it again and held the cycle for good).
  window->CloseByKey();
  EXPECT_FALSE(spawner->uiShown());
  Frames(5);
  WalkIntoManager();
  EXPECT_TRUE(spawner->uiShown());
  Wait(1);
  EXPECT_TRUE(window->IsOpen());
  EXPECT_FLOAT_EQ(window->gameObject()->GetComponent<engine::PanelGroup>()->alpha, 1);

  window->Close();
  window->Close();  // a second close opens nothing
  Wait(1);
  EXPECT_FALSE(window->IsOpen());
  Wait(180 - spawner->currentTime() - 0.2f);
  EXPECT_EQ(manager()->state(), State::GoToMagazine);
  Wait(0.5f);
  EXPECT_EQ(manager()->state(), State::Despawn) << "the wait ran on from where it stood";
}

TEST_F(BoostTest, AnAdWithoutRewardStartsNoBoostAndTheManagerCanBeAskedAgain) {
  struct Case {
    const char* name;
    bool fill;
    engine::AdView view;
  };
  for (const Case& c : {Case{"closed early", true, engine::AdView::ClosedEarly},
                        Case{"display failed", true, engine::AdView::DisplayFailed},
                        Case{"no ad ready", false, engine::AdView::Watched}}) {
    SCOPED_TRACE(c.name);
    NewWorld();
    Build(true, c.fill ? 1.0f : 0.0f);
    network().ScriptView(engine::AdFormat::Rewarded, c.view);
    MeetManager();
    window->BuyButtonPressed();
    Frames(10);
    EXPECT_FALSE(spawner->boostStarted());
    EXPECT_EQ(ads->RewardedAdViwedEvent.Count() + ads->RewardedAdFailEvent.Count(), 0u);
    EXPECT_EQ(spawner->GetMultiplier(manager()->Type()), 1);
    EXPECT_EQ(manager()->state(), State::GoToMagazine);
    WalkIntoManager();
    EXPECT_TRUE(window->IsOpen()) << "the offer stands";
  }
}

TEST_F(BoostTest, ARewardThatComesAfterTheManagerLeftStillRunsItsBoost) {
  adCountdown = 10;
  Build(/*instantAds=*/false);
  spawner->managersToSpawn = {{ManagerType::DoubleMoney, 2}};
  MeetManager();
  spawner->managerWaitingDelay = 1;  // runs out as soon as the window has closed
  window->BuyButtonPressed();
  Frames(2);
  ASSERT_TRUE(network().cardShown());
  // The ad runs on while the manager's short wait ends and it walks out by the door.
  ASSERT_TRUE(Until([&] { return !spawner->managerSpawned(); }, 15));
  ASSERT_TRUE(network().cardShown());
  EXPECT_FALSE(spawner->boostStarted());
  ASSERT_TRUE(Until([&] { return spawner->boostStarted(); }, 10));  // paid as the ad ends
  ASSERT_TRUE(network().CloseCard());
  Frames(1);
  EXPECT_EQ(spawner->GetMultiplier(ManagerType::DoubleMoney), 2);
  EXPECT_EQ(Countdown(), "<sprite=1> 01:00");
  // No manager comes while it runs; the quiet spell counts from its end.
  Wait(60);
  EXPECT_FALSE(spawner->boostStarted());
  EXPECT_EQ(Countdown(), "<sprite=1> 00:00");
  EXPECT_FALSE(spawner->managerSpawned());
  Wait(179.5f);
  EXPECT_FALSE(spawner->managerSpawned());
  Wait(1);
  EXPECT_TRUE(spawner->managerSpawned());
}

TEST_F(BoostTest,
       AManagerOrWindowRemovedFromOutsideFreesTheCycleAndKindsWithoutAnEntryBoostNothing) {
  Build();
  Wait(180.1f);
  ASSERT_NE(manager(), nullptr);
  w().Destroy(manager()->gameObject());
  Frames(2);
  EXPECT_FALSE(spawner->managerSpawned());
  Wait(180.1f);
  ASSERT_TRUE(spawner->managerSpawned());
  // Nor does an offer window that went away while open.
  WalkIntoManager();
  ASSERT_TRUE(spawner->uiShown());
  w().Destroy(window->gameObject());
  Frames(2);
  EXPECT_FALSE(spawner->uiShown());

  // The list changed under a running boost: a kind it no longer holds multiplies by 1.
  const ManagerType kind = manager()->Type();
  spawner->EnableBoost();
  EXPECT_EQ(spawner->GetMultiplier(kind), 2);
  spawner->managersToSpawn.clear();
  EXPECT_EQ(spawner->GetMultiplier(kind), 1);
}

}  // namespace
