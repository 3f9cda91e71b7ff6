/*
 * Drives the staff upgrade window in a simulated shop world and checks what a purchase changes:
 * the row or offer on screen, the wallet, the saved records and the last analytics event. Build
 * creates the whole scene and must run before a test touches the fixture's pointers; NewWorld and
 * another Build play a restart, which reads back saved records unless their key was deleted.
 * Purchases go through a row's buttons or through BuyPompAutomation, and a scripted ad view pays
 * when the wallet is short. Ad results arrive over later frames, so tests step Frames before
 * checking them.
 */
#include <string>
#include <vector>

#include "engine/platform/AdNetwork.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/Text.h"
#include "game/feedback/Floater.h"
#include "game/services/ADSManager.h"
#include "game/services/AppMetricaManager.h"
#include "game/shop/MagazineManager.h"
#include "game/shop/Progress.h"
#include "game/staff/PompUpgrade.h"
#include "game/staff/UIManager.h"
#include "game/staff/UpgradeRow.h"
#include "game/staff/UpgradeSaves.h"
#include "game/staff/UpgradesUI.h"
#include "game/staff/WorkerObject.h"
#include "game/stations/PompObject.h"
#include "game/ui/TeleportUI.h"
#include "tests/support/AnalyticsRecord.h"
#include "tests/support/ShopFixture.h"

namespace {

using engine::AdFormat;
using engine::AdView;
using test::ShopFixture;

constexpr const char* kRewardUnit = "reward-unit";

// Two shops. The first holds a hired cashier post, a wrapper post for hire and a locked
// placer post; the second a hired post of its own. A bought pump with an automation offer
// of 150. The window has a row template with two buttons, the ad button, labels and a pip.
class UpgradesUITest : public ShopFixture {
 protected:
  // One worker post as the scene starts it: bought means hired, canBuy alone means offered for
  // hire, neither means locked. shop is an index into shops.
  struct PostSpec {
    const char* name;
    bool bought, canBuy;
    int shop;
  };

  // A negative amount keeps the wallet that is on file.
  // realPost: a worker post of the staff's own kind joins the first shop, for hire.
  void Build(float money, bool pompBought = true, bool realPost = false) {
    if (money >= 0) StoreMoney(money);
    // The amount has to be stored first, since the tests expect the wallet to start with it.
    wallet = Wallet();
    // Each build reads only its own analytics (the ended world sent what it had buffered).
    std::filesystem::remove(engine::EventAnalytics::RecordPath());
    analytics = w().CreateObject("analytics")->AddComponent<AppMetricaManager>();
    BuildAds();
    engine::GameObject* shopObjects[2] = {w().CreateObject("shop0"), w().CreateObject("shop1")};
    const PostSpec specs[] = {{"Cashier", true, false, 0},
                              {"Wrapper", false, true, 0},
                              {"Placer", false, false, 0},
                              {"Filler", true, false, 1}};
    std::vector<Magazines::MagazineData> records;
    for (int i = 0; i < 4; ++i) {
      const PostSpec& s = specs[i];
      // The index i ties everything about a worker together: posts[i], data[i] and the ids 400 + i
      // and 420 + i. The Placer, for example, is 2, with ids 402 and 422 and its station at x =
      // 20.
      posts[i] = Station<MagazineObjects>(std::string("post") + s.name, {10.0f * i, 0, 30}, 1, 1);
      posts[i]->transform()->SetParent(shopObjects[s.shop]->transform());
      posts[i]->IsWorker = true;
      // The ids are the same in every Build, so a record saved in one world can find its post
      // again in the next.
      w().AssignId(posts[i]->gameObject(), 400 + i);
      auto* g = w().CreateObject(s.name);
      w().AssignId(g, 420 + i);
      data[i] = g->AddComponent<CharacterData>();
      data[i]->name = s.name;
      data[i]->hirePrice = 40;
      data[i]->upgradePrice = 100;
      // With this offset the level after n purchases costs 100 + 50 * n, which gives 100, 150 and
      // 200.
      data[i]->nextUpgradeCostOffset = 50;
      records.push_back(Rec(posts[i], s.bought, s.canBuy));
    }
    // A shop collects the stations under it as it wakes.
    for (int k = 0; k < 2; ++k) shops[k] = shopObjects[k]->AddComponent<MagazineManager>();
    pomp = Station<PompObject>("pomp", {-20, 0, 0}, 1, 5);
    pomp->pompUp = pomp->gameObject()->AddComponent<engine::MeshRenderer>();
    w().AssignId(pomp->gameObject(), 430);
    // A pump that is not bought is put up for sale instead, so exactly one of the two flags is
    // set.
    records.push_back(Rec(pomp, pompBought, !pompBought));
    if (realPost) {
      realWorker = Worker(Utils::WorkerType::Casier);
      realWorker->gameObject()->GetComponent<CharacterData>()->name = "Real";
      real = Station<WorkerObject>("realPost", {50, 0, 30}, 1, 1);
      real->worker = realWorker;
      // Unlike the four posts above, this one is not parented to a shop object here; the field
      // says that it belongs to the first shop.
      real->magazineManager = shops[0];
      w().AssignId(real->gameObject(), 440);
      records.push_back(Rec(real, false, true));
    }

    auto* ui = w().CreateObject("ui");
    // The teleport window, the saves, the row template and the offer are all wired before the
    // batch ends, so nothing that wakes at its end finds these fields unset.
    w().BeginBatch();
    manager = ui->AddComponent<UIManager>();
    auto* tg = w().CreateObject("teleport");
    tg->AddComponent<engine::PanelGroup>()->alpha = 0;
    manager->teleportWindow = tg->AddComponent<TeleportUI>();
    saves = ui->AddComponent<UpgradeSaves>();
    // One entry for each worker built above, in the order of data, so upgradeSaves[0] is the
    // Cashier's. Each starts at level 0.
    for (int i = 0; i < 4; ++i) saves->upgradeSaves.push_back({data[i], 0});
    auto* wg = w().CreateObject("upgrades");
    wg->AddComponent<engine::PanelGroup>()->alpha = 0;
    window = wg->AddComponent<UpgradesUI>();
    window->content = w().CreateObject("content", wg->transform())->transform();
    window->workerUpgradeRow = RowTemplate(wg);
    window->finger = Finger("finger");
    window->upgradeFinger = Finger("upgradeFinger");
    window->pompUpgradeFinger = Finger("pompUpgradeFinger");
    window->chamomilePompUpgrade = Finger("chamomileFinger");
    window->pompIndicator = w().CreateObject("indicator");
    window->pompIndicator->SetActive(false);
    offer = w().CreateObject("RosePomp")->AddComponent<PompUpgrade>();
    offer->price = 150;
    offer->pomp = pomp;
    offer->priceButton = w().CreateObject("priceButton");
    offer->ad_Button = w().CreateObject("adButton");
    offer->priceText = w().CreateObject("priceText")->AddComponent<engine::Text>();
    // BuyPompAutomation takes an index into this list. Index 0 is the one offer here; the null
    // entries are slots without one.
    window->pompUpgrades = {offer, nullptr, nullptr};
    w().EndBatch();
    registry = Registry(records);
    registry->magazineList = {shops[0], shops[1]};
    // The registry starts in this frame, so a real post is handed over before the four below and
    // takes index 0 in upgrades().
    Frames(1);
    // The registry hands over the posts at start; with the real posts it does so itself.
    for (int i = 0; i < 4; ++i) window->AddNewUpgrade(nullptr, data[i], posts[i]);
  }

  // With no delays and a fill of 1, a rewarded ad is ready after a couple of frames. The network
  // gets its unit ids before the manager that uses the same ids is added.
  void BuildAds() {
    auto& network = w().System<engine::AdNetwork>();
    network.SetInstant(true);
    engine::AdNetworkConfig c;
    c.adUnits = {"inter-unit", kRewardUnit};
    c.initializeDelay = 0;
    c.loadDelay = 0;
    c.rewardedFill = 1;
    network.Configure(c);
    auto* g = w().CreateObject("ads");
    w().BeginBatch();
    ads = g->AddComponent<ADSManager>();
    ads->InterstitialAdUnitId = "inter-unit";
    ads->RewardedAdUnitId = kRewardUnit;
    // Far longer than these tests play, so the interval does not run out in the middle of one.
    ads->interstitialDelay = 100000;
    w().EndBatch();
  }
  engine::AdNetwork& network() { return w().System<engine::AdNetwork>(); }

  // Starts hidden, so a finger seen later was switched on by the code under test.
  Floater* Finger(const std::string& name) {
    auto* f = w().CreateObject(name)->AddComponent<Floater>();
    f->gameObject()->SetActive(false);
    return f;
  }
  engine::Button* Button(engine::GameObject* row, const std::string& name) {
    return w().CreateObject(name, row->transform())->AddComponent<engine::Button>();
  }
  engine::Text* Label(engine::GameObject* row, const std::string& name) {
    return w().CreateObject(name, row->transform())->AddComponent<engine::Text>();
  }
  // Builds the row that the window's rows are modelled on. It hangs under the window, beside the
  // content, and is inactive, so Rows does not count it. The two pip colours must differ, because
  // the price test recognises bought pips by comparing colours.
  UpgradeRow* RowTemplate(engine::GameObject* parent) {
    auto* g = w().CreateObject("rowTemplate", parent->transform());
    auto* row = g->AddComponent<UpgradeRow>();
    row->upgradeGameObject = w().CreateObject("upgradePart", g->transform());
    row->upgradesContent = w().CreateObject("pips", g->transform())->transform();
    row->upgradePart = w().CreateObject("pip", g->transform())->AddComponent<engine::Image>();
    row->upgradePart->color = engine::Color(0.5f, 0.5f, 0.5f, 1);
    row->boughtUpgradeColor = engine::Color(0, 1, 0, 1);
    row->upgradeButton = Button(g, "upgradeButton");
    row->hireButton = Button(g, "hireButton");
    row->rewardedButton = Button(g, "rewardedButton");
    row->rewardedButton->gameObject()->SetActive(false);
    row->upgradePriceText = Label(g, "upgradePrice");
    row->hirePriceText = Label(g, "hirePrice");
    row->workerLable = Label(g, "name");
    row->upgradesLable = Label(g, "count");
    g->SetActive(false);
    return row;
  }

  // Reads the rows from the scene on each call instead of keeping a list, so the pointers are good
  // only until the window destroys its rows on closing.
  std::vector<UpgradeRow*> Rows() {
    std::vector<UpgradeRow*> rows;
    for (engine::Transform* child : window->content->children())
      if (child->gameObject()->activeSelf())
        if (auto* row = child->gameObject()->GetComponent<UpgradeRow>()) rows.push_back(row);
    return rows;
  }
  // Finds a row by the station it stands for, so callers do not depend on the listing order. Null
  // means the post is not listed at the moment.
  UpgradeRow* RowOf(int post) {
    for (UpgradeRow* row : Rows())
      if (row->data().workerObject.Get() == posts[post]) return row;
    return nullptr;
  }
  // ASSERT_TRUE leaves only this helper: on a hidden button the test is marked as failed but
  // carries on without the press.
  static void Click(engine::Button* b) {
    ASSERT_TRUE(b->gameObject()->activeSelf()) << b->gameObject()->name() << " is hidden";
    b->onClick.Invoke();
  }
  static bool Shown(engine::Component* c) { return c->gameObject()->activeSelf(); }
  // Adds up both outcomes, because a handler left on either the reward or the failure event would
  // still answer a later ad.
  size_t AdSubscriptions() {
    return ads->RewardedAdViwedEvent.Count() + ads->RewardedAdFailEvent.Count();
  }

  // Build fills these pointers anew each time. After NewWorld they still refer to objects of the
  // ended world until the next Build.
  MoneyManager* wallet = nullptr;
  AppMetricaManager* analytics = nullptr;
  ADSManager* ads = nullptr;
  MagazineManager* shops[2] = {};
  MagazineObjects* posts[4] = {};
  CharacterData* data[4] = {};
  PompObject* pomp = nullptr;
  UIManager* manager = nullptr;
  UpgradeSaves* saves = nullptr;
  UpgradesUI* window = nullptr;
  PompUpgrade* offer = nullptr;
  Magazines* registry = nullptr;
  // This and realWorker are set only when Build is asked for the real post.
  WorkerObject* real = nullptr;
  WorkerBehaviour* realWorker = nullptr;
};

// The registry hands its worker posts over at start; a post is listed in the shop it names.
TEST_F(UpgradesUITest, TheRegistryHandsOverItsWorkerPostsAndEachIsListedInItsOwnShop) {
  Build(1000, true, true);
  ASSERT_EQ(window->upgrades().size(), 5u);
  EXPECT_EQ(window->upgrades()[0].workerObject.Get(), real);
  EXPECT_EQ(window->upgrades()[0].workerBehaviour.Get(), realWorker);
  window->ShowUpgradesPanel();
  // These are the Cashier, the Wrapper and the real post; the Placer is locked and the Filler
  // belongs to the second shop.
  ASSERT_EQ(Rows().size(), 3u);
  EXPECT_NE(RowOf(0), nullptr);
  bool listed = false;
  for (UpgradeRow* row : Rows())
    if (row->data().workerObject.Get() == real) listed = row->workerLable->text == "Real";
  EXPECT_TRUE(listed);
  window->CloseWindow();
  Frames(1);
  manager->teleportWindow->currentMagazineIndex = 1;
  window->ShowUpgradesPanel();
  EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(UpgradesUITest, OpeningListsTheCurrentShopsHiredAndHireableWorkersAndClosingDestroysThem) {
  Build(1000);
  window->ShowUpgradesPanel();
  Frames(1);
  EXPECT_TRUE(window->IsOpen());
  EXPECT_TRUE(window->workersWindowOpened());
  ASSERT_EQ(Rows().size(), 2u) << "the locked post and the other shop's post are not listed";
  EXPECT_EQ(window->activeUpgradesCount, 2);
  UpgradeRow* hired = RowOf(0);
  UpgradeRow* hireable = RowOf(1);
  ASSERT_TRUE(hired && hireable);
  EXPECT_EQ(hired->workerLable->text, "Cashier");
  EXPECT_TRUE(Shown(hired->upgradeButton.Get()));
  EXPECT_FALSE(Shown(hired->hireButton.Get()));
  EXPECT_EQ(hired->upgradesLable->text, "Upgrades: 5/min.");
  // One pip for each level that can be bought, hence three.
  EXPECT_EQ(hired->upgradeParts().size(), 3u);
  EXPECT_FALSE(Shown(hireable->upgradeButton.Get()));
  EXPECT_TRUE(Shown(hireable->hireButton.Get()));
  EXPECT_EQ(hireable->hirePriceText->text, "<sprite=0>40");
  // The in-window hint points at the first purchase until a hire uses it up.
  EXPECT_TRUE(Shown(window->upgradeFinger.Get()));

  window->CloseWindow();
  Frames(1);
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(window->activeUpgradesCount, 0);
  // The rows are gone after one frame, but the window itself gets 0.6 seconds before it has to
  // count as closed.
  Seconds(0.6f);
  EXPECT_FALSE(window->IsOpen());

  // In the second shop only its own worker is listed.
  manager->teleportWindow->currentMagazineIndex = 1;
  window->ShowUpgradesPanel();
  ASSERT_EQ(Rows().size(), 1u);
  EXPECT_EQ(Rows()[0]->data().workerObject.Get(), posts[3]);
}

// Walks one row through its levels. Each pass checks the current state and then buys, so the
// fourth pass, at level 3, checks the cap and presses nothing. The money follows the prices: 1000
// - 100 = 900, 900 - 150 = 750, 750 - 200 = 550.
TEST_F(UpgradesUITest, UpgradePricesRiseByTheOffsetUpToTheCap) {
  Build(1000);
  window->ShowUpgradesPanel();
  UpgradeRow* row = RowOf(0);
  ASSERT_TRUE(row);
  struct Step {
    const char* price;
    const char* counter;
    float money;
  } steps[] = {{"100\n<sprite=0>", "Upgrades: 5/min.", 1000},
               {"150\n<sprite=0>", "Upgrades: 9/min.", 900},
               {"200\n<sprite=0>", "Upgrades: 13/min.", 750},
               {"MAX", "Upgrades: 17/min.", 550}};
  for (int level = 0; level < 4; ++level) {
    SCOPED_TRACE(level);
    EXPECT_EQ(row->upgradePriceText->text, steps[level].price);
    EXPECT_EQ(row->upgradesLable->text, steps[level].counter);
    EXPECT_FLOAT_EQ(wallet->Money(), steps[level].money);
    EXPECT_EQ(data[0]->currentUpgrades, level);
    EXPECT_EQ(saves->upgradeSaves[0].currentUpgrade, level);
    // Pips fill from index 0: at level 2, pips 0 and 1 carry the bought colour and pip 2 does not.
    for (int pip = 0; pip < 3; ++pip)
      EXPECT_EQ(row->upgradeParts()[pip]->color == row->boughtUpgradeColor, pip < level) << pip;
    if (level < 3) {
      Click(row->upgradeButton.Get());
      // The event names the level reached, so the purchase made at level 0 reports
      // upgrade_Cashier_1.
      EXPECT_EQ(test::LastEvent(), "purchase type=buy_menu item=upgrade_Cashier_" +
                                       std::to_string(level + 1) + " source=cash");
    }
  }
  // At the cap a press takes nothing; a rebuilt row still says MAX.
  row->BuyUpgrade(false);
  row->BuyUpgrade(true);
  // Neither value of the flag gets past the cap, so the wallet and the level stay as the loop left
  // them.
  EXPECT_FLOAT_EQ(wallet->Money(), 550);
  EXPECT_EQ(data[0]->currentUpgrades, 3);
  window->CloseWindow();
  Frames(1);
  window->ShowUpgradesPanel();
  EXPECT_EQ(RowOf(0)->upgradePriceText->text, "MAX");
}

TEST_F(UpgradesUITest, HiringWithMoneyStartsThePostAndUsesUpTheHintForGood) {
  Build(100);
  window->ShowUpgradesPanel();
  UpgradeRow* row = RowOf(1);
  ASSERT_TRUE(row);
  Click(row->hireButton.Get());
  EXPECT_TRUE(posts[1]->IsBought());
  EXPECT_TRUE(registry->RecordOf(posts[1])->bought);
  EXPECT_FLOAT_EQ(wallet->Money(), 60);
  EXPECT_EQ(test::LastEvent(), "purchase type=buy_menu item=hire_Wrapper source=cash");
  EXPECT_FALSE(Shown(row->hireButton.Get()));
  EXPECT_TRUE(row->upgradeGameObject->activeSelf());
  EXPECT_FALSE(Shown(window->upgradeFinger.Get()));
  EXPECT_TRUE(window->upgradeTutorialCompleted());
  // 60 is short of the first upgrade's 100: the ad button takes the money button's place.
  EXPECT_FALSE(Shown(row->upgradeButton.Get()));
  EXPECT_TRUE(Shown(row->rewardedButton.Get()));
  // The button is hidden by now and Click would refuse it, so the handler is invoked directly to
  // reach the check behind it.
  row->hireButton->onClick.Invoke();  // a second hire of the same post takes nothing
  EXPECT_FLOAT_EQ(wallet->Money(), 60);

  NewWorld();
  // With 1000 in the wallet a missing hint cannot be put down to a lack of money; it is the
  // completion read back from the save that counts.
  Build(1000);
  EXPECT_TRUE(window->upgradeTutorialCompleted());
  window->ShowUpgradesPanel();
  EXPECT_FALSE(Shown(window->upgradeFinger.Get()));
}

// Short of the price, the row offers the ad; what the ad's end brings decides the purchase.
TEST_F(UpgradesUITest, TheRewardedButtonPaysWithAnAdOrNotAtAll) {
  // topUpBeforeReward is money that arrives after the ad is started and before its result. source
  // is the payment the event must report, or null where no purchase may happen.
  struct Case {
    AdView view;
    float topUpBeforeReward;
    bool hired;
    const char* source;
  } cases[] = {
      {AdView::Watched, 0, true, "ads"},
      {AdView::Watched, 500, true, "cash"},  // money there by the reward: money is taken
      {AdView::ClosedEarly, 0, false, nullptr},
      {AdView::DisplayFailed, 0, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.view) << " +" << c.topUpBeforeReward);
    NewWorld();
    // A hire from the previous case is on file. Without deleting it the Wrapper would start hired
    // and there would be nothing left to hire.
    engine::SaveStore::Main().DeleteKey(Magazines::MagazinesSaveKey);
    Build(10);
    Frames(2);  // the rewarded ad has loaded
    window->ShowUpgradesPanel();
    UpgradeRow* row = RowOf(1);
    ASSERT_TRUE(row);
    EXPECT_FALSE(Shown(row->hireButton.Get()));
    network().ScriptView(AdFormat::Rewarded, c.view);
    Click(row->rewardedButton.Get());
    EXPECT_EQ(row->lastPlacement, "hire_worker");
    // Added before the frames that bring the ad's result, so the reward finds 10 + 500 = 510 in
    // the wallet; the hire then takes 40 and leaves 470.
    if (c.topUpBeforeReward > 0) wallet->AddMoney(c.topUpBeforeReward);
    Frames(3);
    EXPECT_EQ(posts[1]->IsBought(), c.hired);
    EXPECT_EQ(AdSubscriptions(), 0u) << "the attempt's end removes the row's handlers";
    if (c.source) {
      EXPECT_NE(test::LastEvent().find(std::string("item=hire_Wrapper source=") + c.source),
                std::string::npos)
          << test::LastEvent();
      EXPECT_FLOAT_EQ(wallet->Money(), 10 + c.topUpBeforeReward - (c.source[0] == 'c' ? 40 : 0));
    } else {
      EXPECT_FLOAT_EQ(wallet->Money(), 10);
      // Build removed the earlier event record, so a purchase found here could only come from this
      // attempt.
      EXPECT_EQ(test::LastEvent().find("purchase"), std::string::npos);
    }
  }
}

// Only the payment differs from a level bought with money: the 50 in the wallet stays, while the
// level, the save entry and the next price of 150 move on as usual.
TEST_F(UpgradesUITest, AnUpgradePaidByAnAdIsFreeAndReportedSo) {
  Build(50);
  Frames(2);
  window->ShowUpgradesPanel();
  UpgradeRow* row = RowOf(0);
  ASSERT_TRUE(row);
  network().ScriptView(AdFormat::Rewarded, AdView::Watched);
  Click(row->rewardedButton.Get());
  EXPECT_EQ(row->lastPlacement, "upgrade_worker");
  Frames(3);
  EXPECT_EQ(data[0]->currentUpgrades, 1);
  EXPECT_EQ(saves->upgradeSaves[0].currentUpgrade, 1);
  EXPECT_FLOAT_EQ(wallet->Money(), 50);
  EXPECT_EQ(test::LastEvent(), "purchase type=buy_menu item=upgrade_Cashier_1 source=ads");
  EXPECT_EQ(row->upgradePriceText->text, "150\n<sprite=0>");
}

// Plays the two ways of paying in separate worlds. With 200 the price of 150 is taken and 50
// remains; with 100 the same call goes through an ad and leaves the wallet alone.
TEST_F(UpgradesUITest, PumpAutomationIsBoughtOnceWithMoneyOrAnAd) {
  Build(200);
  window->ShowUpgradesPanel();
  window->EnableUpgradesPanel();
  EXPECT_TRUE(Shown(offer));
  EXPECT_EQ(offer->priceText->text, "<sprite=0>150");
  EXPECT_TRUE(offer->priceButton->activeSelf());
  EXPECT_FALSE(offer->ad_Button->activeSelf());
  // Started before the purchase, because buying must also leave the tutorial's finger hidden.
  window->RunPopmTutor();
  window->BuyPompAutomation(0);
  EXPECT_TRUE(pomp->Automated());
  EXPECT_TRUE(saves->pompUpgrades[0]);
  EXPECT_FLOAT_EQ(wallet->Money(), 50);
  EXPECT_EQ(test::LastEvent(), "purchase type=buy_menu item=RosePomp_automatization source=cash");
  EXPECT_FALSE(offer->priceButton->activeSelf());
  EXPECT_FALSE(offer->ad_Button->activeSelf());
  EXPECT_FALSE(Shown(window->pompUpgradeFinger.Get()));
  wallet->AddMoney(1000);
  window->BuyPompAutomation(0);  // the flag is set: ignored
  EXPECT_FLOAT_EQ(wallet->Money(), 1050);
  // The list has three entries, so 7 lies past its end and -1 before its start; both calls just
  // have to return.
  window->BuyPompAutomation(7);  // no such offer
  window->BuyPompAutomation(-1);

  // Short of the price: the ad button, and the ad buys it for nothing.
  NewWorld();
  // The first half saved the automation as bought. With that still on file there would be nothing
  // left for the ad to buy.
  engine::SaveStore::Main().DeleteKey(UpgradeSaves::UpgradesSavekey);
  Build(100);
  Frames(2);
  window->ShowUpgradesPanel();
  EXPECT_FALSE(offer->priceButton->activeSelf());
  EXPECT_TRUE(offer->ad_Button->activeSelf());
  network().ScriptView(AdFormat::Rewarded, AdView::Watched);
  window->BuyPompAutomation(0);
  Frames(3);
  EXPECT_TRUE(pomp->Automated());
  EXPECT_TRUE(saves->pompUpgrades[0]);
  EXPECT_FLOAT_EQ(wallet->Money(), 100);
  EXPECT_EQ(test::LastEvent(), "purchase type=buy_menu item=RosePomp_automatization source=ads");
  EXPECT_EQ(AdSubscriptions(), 0u);
}

TEST_F(UpgradesUITest, TheOfferOfAPumpNotBoughtIsHiddenAndTheIndicatorMarksAWaitingOne) {
  Build(1000, false);
  EXPECT_FALSE(Shown(offer));
  window->ShowUpgradesPanel();
  EXPECT_FALSE(window->pompIndicator->activeSelf());
  window->CloseWindow();
  // Bought while the window is closed, so the next opening has to pick up the change and raise the
  // indicator.
  pomp->OnBuy();
  window->ShowUpgradesPanel();
  EXPECT_TRUE(window->pompIndicator->activeSelf());
  window->EnableUpgradesPanel();
  EXPECT_FALSE(window->pompIndicator->activeSelf());
  EXPECT_TRUE(Shown(offer));
  Seconds(0.6f);
  // Without a panel group the check falls back to 1; with one, its alpha must have reached 1
  // within the 0.6 seconds.
  EXPECT_FLOAT_EQ(window->upgradesPanel ? window->upgradesPanel->alpha : 1, 1);
}

// The offer of the first shop's pump sits in the first shop's list; the second shop has a
// list without pumps.
TEST_F(UpgradesUITest, TheIndicatorMarksOnlyOffersOfTheShopThePlayerIsIn) {
  Build(1000);
  engine::GameObject* lists[2] = {w().CreateObject("list0"), w().CreateObject("list1")};
  // An offer counts for the shop whose list it hangs under, and pompLists is indexed like the
  // shops, so this offer belongs to index 0.
  offer->transform()->SetParent(lists[0]->transform());
  window->pompLists = {lists[0], lists[1]};
  manager->teleportWindow->currentMagazineIndex = 1;
  window->ShowUpgradesPanel();
  EXPECT_FALSE(window->pompIndicator->activeSelf()) << "no pump offer in this shop";
  window->CloseWindow();
  manager->teleportWindow->currentMagazineIndex = 0;
  window->ShowUpgradesPanel();
  EXPECT_TRUE(window->pompIndicator->activeSelf());
}

// Killed right after each purchase: the wallet and what its money bought are on file together.
TEST_F(UpgradesUITest, APurchaseAndItsMoneyReachTheFileInTheSameFrame) {
  // What the lambda sets up belongs to the run that is killed, so the checks afterwards rely on
  // the file, read through the second Build.
  PlayAndKill([&] {
    Build(1000);
    window->ShowUpgradesPanel();
    Click(RowOf(1)->hireButton.Get());     // 40
    Click(RowOf(0)->upgradeButton.Get());  // 100
    window->BuyPompAutomation(0);          // 150
    // This single frame is all the purchases get to reach the file.
    Frames(1);
  });
  NewWorld();
  // Storing an amount here would overwrite the balance under test. The one on file must be 1000 -
  // 290 = 710.
  Build(-1);
  // What the wallet lacks is exactly what the hire, the level and the automation cost.
  EXPECT_FLOAT_EQ(wallet->Money(), 1000 - 40 - 100 - 150);
  // Build's own records still describe the Wrapper as not hired, so a bought post shows that the
  // saved record takes precedence.
  EXPECT_TRUE(posts[1]->IsBought());
  EXPECT_EQ(data[0]->currentUpgrades, 1);
  EXPECT_TRUE(saves->pompUpgrades[0]);
  EXPECT_TRUE(pomp->Automated());
}

TEST_F(UpgradesUITest, ProgressPointsAtAnAffordableHire) {
  Build(39);
  auto* pg = w().CreateObject("progress");
  w().BeginBatch();
  auto* progress = pg->AddComponent<Progress>();
  // A single step with the Wrapper's post, so there is just one thing to point at.
  progress->Steps = {{{posts[1]}}};
  progress->longDelay = 1;
  progress->checkDelay = 1;
  w().EndBatch();
  // Covers the long delay of 1 second and a check 1 second later, so the finger had its chance to
  // appear.
  Seconds(2.5f);
  EXPECT_FALSE(Shown(window->finger.Get())) << "39 is short of the hire price 40";
  // Brings the wallet to exactly 40: having the price to the coin is enough.
  wallet->AddMoney(1);
  Seconds(1.1f);
  EXPECT_TRUE(Shown(window->finger.Get()));
  // Once hired, the post calls for no hint.
  window->AnimateFinger(false);
  window->ShowUpgradesPanel();
  Click(RowOf(1)->hireButton.Get());
  window->CloseWindow();
  // Spans several checks. The finger was switched off before the hire, so it would show here only
  // if it had been raised again.
  Seconds(3);
  EXPECT_FALSE(Shown(window->finger.Get()));
}

}  // namespace
