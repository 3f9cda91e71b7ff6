/*
 * Builds one row per hireable or hired worker of the current shop, sells pump automations for
 * money or a rewarded ad, and moves the hint fingers. Workers enter through AddNewUpgrade and stay
 * in _upgrades, while the rows made from them last from one opening to the next close. Ownership
 * of an automation lives in the flags of UpgradeSaves, and UpdatePompStructure copies those flags
 * onto the offers, so a purchase sets its flag before refreshing. Opening builds the rows first,
 * because the row count decides whether the upgrade finger has anything to point at.
 */
#include "game/staff/UpgradesUI.h"

#include "engine/save/SaveStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"
#include "engine/serialize/AuthoredEvent.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "game/feedback/AudioManager.h"
#include "game/feedback/ColorAnimation.h"
#include "game/feedback/Floater.h"
#include "game/feedback/VibrationController.h"
#include "game/player/CharacterData.h"
#include "game/services/ADSManager.h"
#include "game/services/AppMetricaManager.h"
#include "game/shop/MagazineManager.h"
#include "game/shop/MoneyManager.h"
#include "game/shop/Progress.h"
#include "game/staff/PompUpgrade.h"
#include "game/staff/UIManager.h"
#include "game/staff/UpgradeRow.h"
#include "game/staff/UpgradeSaves.h"
#include "game/staff/WorkerBehaviour.h"
#include "game/staff/WorkerObject.h"
#include "game/stations/MagazineObjects.h"
#include "game/stations/PompObject.h"
#include "game/ui/TeleportUI.h"
#include "game/ui/Tutorial.h"

MEADOW_COMPONENT(UpgradesUI);
MEADOW_METHOD(UpgradesUI, ShowUpgradesPanel);
MEADOW_METHOD(UpgradesUI, CloseWindow);
MEADOW_METHOD(UpgradesUI, EnableWorkersPanel);
MEADOW_METHOD(UpgradesUI, EnableUpgradesPanel);
MEADOW_METHOD(UpgradesUI, BuyPompAutomation);
MEADOW_METHOD(UpgradesUI, RunPopmTutor);
MEADOW_METHOD(UpgradesUI, CheckAnimation);
MEADOW_METHOD(UpgradesUI, DestroyConstructedUpgrades);

namespace {
constexpr float kFade = 0.5f;
constexpr const char* kButtonSound = "ButtonPress_Sound";
constexpr const char* kBuyVibration = "BuyNewItem_Vibration";

// Reads as not bought when there is no UpgradeSaves or the index lies outside the list, so callers
// can ask about an offer without checking either.
bool Flag(const UpgradeSaves* saves, int i) {
  return saves && i >= 0 && i < static_cast<int>(saves->pompUpgrades.size()) &&
         saves->pompUpgrades[static_cast<size_t>(i)];
}

// Needs a non-null saves; both callers check it. A short list grows with unbought entries: index 4
// in a list of 3 makes it 5 long, with flag 3 false and flag 4 true. UpgradeSaves compares its
// flags in LateUpdate and stores the change, so nothing is saved here.
void SetFlag(UpgradeSaves* saves, int i) {
  if (i < 0) return;
  if (static_cast<int>(saves->pompUpgrades.size()) <= i)
    saves->pompUpgrades.resize(static_cast<size_t>(i) + 1, false);
  saves->pompUpgrades[static_cast<size_t>(i)] = true;
}

TeleportUI* TeleportWindow() {
  UIManager* ui = UIManager::Instance();
  return ui ? ui->teleportWindow.Get() : nullptr;
}
}  // namespace

// The worker list is emptied here, so AddNewUpgrade has to come after Awake or its entry is lost.
// The first window to wake stays the instance while it exists.
void UpgradesUI::Awake() {
  if (!_instance) _instance = this;
  GetCanvasGroup();
  _upgrades.clear();
  _upgradeTutorialCompleted = engine::SaveStore::Main().GetBool(upgradeTutorialFinger, false);
}

void UpgradesUI::Start() {
  GetCanvasGroup();
  // Automations bought in earlier runs work again from the first frame.
  UpdatePompStructure();
}

// The entry is filled in the order of the struct's fields (post, worker, data), which differs from
// the parameter order. Duplicates are not filtered: a post added twice would get two rows.
void UpgradesUI::AddNewUpgrade(WorkerBehaviour* worker, CharacterData* data,
                               MagazineObjects* workerObject) {
  _upgrades.push_back({workerObject, worker, data});
}

// The first entry with this post wins; a post that was never added gives nullptr.
CharacterData* UpgradesUI::WorkerDataOf(const MagazineObjects* workerObject) const {
  for (const UpgradesData& u : _upgrades)
    if (u.workerObject.Get() == workerObject) return u.workerData.Get();
  return nullptr;
}

void UpgradesUI::ShowUpgradesPanel() {
  _windowOpened = true;
  if (Progress* progress = Progress::Instance()) progress->SetLongDelay();
  ConstructUpgrades();
  SwitchPanel(kFade);
  // The window opens on the workers tab. When that tab is already selected SwitchPanels is
  // skipped, so the panels do not fade again.
  if (!_workersWindowOpened) {
    _workersWindowOpened = true;
    SwitchPanels();
  }
  AnimateFinger(false);
  // A pump bought since the last refresh shows its offer, at today's price.
  UpdatePompStructure();
  // Comes after UpdatePompStructure, because the indicator depends on which offers and lists that
  // call has just made active.
  CheckPompIndicator();
  if (!_upgradeTutorialCompleted && activeUpgradesCount > 0) ShowUpgradeFinger();
  AudioManager::Play(kButtonSound);
}

void UpgradesUI::ConstructUpgrades() {
  // Rows of an earlier opening that was never closed go first: a row appears once.
  DestroyConstructedUpgrades();
  if (!workerUpgradeRow || !content) return;
  TeleportUI* teleport = TeleportWindow();
  MagazineManager* shop = teleport ? teleport->CurrentMagazine() : nullptr;
  bool hireable = false;
  for (const UpgradesData& u : _upgrades) {
    MagazineObjects* post = u.workerObject.Get();
    // A worker gets a row when already hired or when the post can be bought now; one that is still
    // locked is left out.
    if (!post || !u.workerData || (!post->IsBought() && !post->CanBuy())) continue;
    // A post names the shop its worker works in; any other station counts as its shop's.
    auto* workerPost = dynamic_cast<WorkerObject*>(post);
    if (!shop || !(workerPost ? workerPost->CheckManager(shop) : shop->VitrineIsPartOfMagazine(post)))
      continue;
    engine::GameObject* copy = world().Instantiate(workerUpgradeRow->gameObject(), content.Get());
    auto* row = copy ? copy->GetComponent<UpgradeRow>() : nullptr;
    if (!row) continue;
    copy->SetActive(true);
    // Rows stack downward from the template's place, one row height apart.
    if (auto* rect = copy->GetComponent<engine::RectTransform>())
      rect->anchoredPosition.y -= rect->sizeDelta.y * static_cast<float>(activeUpgradesCount);
    row->Initialize(u);
    // Counts built rows only, so a skipped worker leaves no gap. With a row height of 100, the
    // third row is placed at count 2, which is 200 below the template.
    ++activeUpgradesCount;
    if (post->CanBuy() && !post->IsBought()) hireable = true;
  }
  if (hireable && upgradesScroll) {
    engine::ScrollRect* scroll = upgradesScroll.Get();
    // Taken once before the tween, which scales this fixed start down to zero: from 0.8 the
    // position is 0.4 halfway and 0 at the end. Reading the live position in each step would
    // shrink it again and again.
    const glm::vec2 from = scroll->normalizedPosition();
    _scroll.Kill();
    _scroll = engine::Tweens::Value(scroll, 0, 1, 0.1f, [scroll, from](float t) {
      scroll->SetNormalizedPosition(from * (1 - t));
    });
  }
}

// Removes every child of content, not just the rows built here, so anything meant to last must be
// placed elsewhere. The count returns to zero with them, otherwise the next rows would start too
// low.
void UpgradesUI::DestroyConstructedUpgrades() {
  if (content)
    for (engine::Transform* child : content->children()) world().Destroy(child->gameObject());
  activeUpgradesCount = 0;
}

void UpgradesUI::CloseWindow() {
  // From here on CheckAnimation may drive the main finger again.
  _windowOpened = false;
  if (pompIndicator) pompIndicator->SetActive(false);
  // Only an open window fades out: closing a closed one must not open it.
  if (IsOpen()) SwitchPanel(kFade);
  DestroyConstructedUpgrades();
  AudioManager::Play(kButtonSound);
}

void UpgradesUI::EnableWorkersPanel() {
  // Pressing the tab that is already selected does nothing, so neither the fade nor the sound
  // restarts.
  if (_workersWindowOpened) return;
  _workersWindowOpened = true;
  SwitchPanels();
}

void UpgradesUI::EnableUpgradesPanel() {
  if (!_workersWindowOpened) return;
  _workersWindowOpened = false;
  if (pompIndicator) pompIndicator->SetActive(false);
  RunChamomilePompTutor();
  SwitchPanels();
}

void UpgradesUI::SwitchPanels() {
  const bool w = _workersWindowOpened;
  // Input switches at once while alpha takes kFade seconds, so the tab fading out can no longer be
  // pressed. The running fade is killed first and the new one starts from the current alpha: a
  // panel caught at 0.4 continues from 0.4 without a jump.
  auto fade = [](engine::PanelGroup* panel, bool shown) {
    if (!panel) return;
    panel->interactable = shown;
    panel->blocksInput = shown;
    engine::Tweens::Kill(panel);
    engine::Tweens::Float(
        panel, [panel] { return panel->alpha; }, [panel](float a) { panel->alpha = a; },
        shown ? 1.0f : 0.0f, kFade);
  };
  fade(workersPanel.Get(), w);
  fade(upgradesPanel.Get(), !w);
  if (workerButton) workerButton->color = w ? _originalButtonColor : unselectedButtonColor;
  if (upgradesButton) upgradesButton->color = w ? unselectedButtonColor : _originalButtonColor;
  UpdatePompStructure();
  AudioManager::Play(kButtonSound);
}

PompUpgrade* UpgradesUI::Offer(int index) const {
  if (index < 0 || index >= static_cast<int>(pompUpgrades.size())) return nullptr;
  return pompUpgrades[static_cast<size_t>(index)].Get();
}

// Can be called at any time to bring the offers in line with the saves. An offer shows only once
// its pump is bought, and OnBuyUpgrade is repeated for an owned offer on each refresh, so it has
// to tolerate repeated calls.
void UpgradesUI::UpdatePompStructure() {
  UpgradeSaves* saves = UpgradeSaves::Instance();
  for (int i = 0; i < 3; ++i) {
    PompUpgrade* offer = Offer(i);
    if (!offer) continue;
    offer->gameObject()->SetActive(offer->pomp && offer->pomp->IsBought());
    if (Flag(saves, i)) offer->OnBuyUpgrade();
    offer->SetupPrice();
  }
  for (const auto& list : pompLists)
    if (list) list->SetActive(false);
  TeleportUI* teleport = TeleportWindow();
  // Without a teleport window the list of shop 0 is shown; an index outside pompLists leaves all
  // lists hidden.
  const int shop = teleport ? teleport->currentMagazineIndex : 0;
  if (shop >= 0 && shop < static_cast<int>(pompLists.size()) && pompLists[static_cast<size_t>(shop)])
    pompLists[static_cast<size_t>(shop)]->SetActive(true);
}

// Only ever switches the indicator on. Switching it off is left to CloseWindow and
// EnableUpgradesPanel.
void UpgradesUI::CheckPompIndicator() {
  UpgradeSaves* saves = UpgradeSaves::Instance();
  for (int i = 0; i < 3; ++i) {
    PompUpgrade* offer = Offer(i);
    const bool bought = Flag(saves, i);
    // Shown means visible: an offer in another shop's (hidden) list waits in no tab here.
    if (offer && !bought && offer->gameObject()->activeInHierarchy() && pompIndicator)
      pompIndicator->SetActive(true);
  }
}

void UpgradesUI::ListenToAd() {
  ADSManager* ads = ADSManager::Instance();
  if (!ads) return;
  // A second press while an ad is pending must not grant twice.
  RemoveAdEvents();
  ads->RewardedAdViwedEvent.Add(this, &UpgradesUI::OnAdWatched);
  ads->RewardedAdFailEvent.Add(this, &UpgradesUI::RemoveAdEvents);
}

// Tries the wallet first and turns to a rewarded ad when the payment fails or there is no wallet.
// With an ad nothing is granted here; the purchase is completed in OnAdWatched.
void UpgradesUI::BuyPompAutomation(int index) {
  PompUpgrade* offer = Offer(index);
  UpgradeSaves* saves = UpgradeSaves::Instance();
  if (!offer || !saves) return;
  // The ad's event carries no index, so OnAdWatched relies on this one to know which offer to
  // grant.
  lastPompIndex = index;
  if (Flag(saves, index)) return;
  MoneyManager* wallet = MoneyManager::Instance();
  if (wallet && wallet->SpentMoney(offer->price, MoneyManager::Spending::Automation)) {
    offer->OnBuyUpgrade();
    // Must precede UpdatePompStructure, which reads the flag to decide what the offer shows.
    SetFlag(saves, index);
    UpdatePompStructure();
    ReportAutomation(offer, "cash");
    VibrationController::Play(kBuyVibration);
    AudioManager::Play(kButtonSound);
  } else if (ADSManager* ads = ADSManager::Instance()) {
    ListenToAd();
    ads->ShowRewardedAd(ADSManager::POMP_AUTOMATION);
  }
  // The hints have done their job once an unowned offer is pressed, even if the ad is not watched
  // to the end.
  Show(pompUpgradeFinger.Get(), false);
  Show(chamomilePompUpgrade.Get(), false);
}

void UpgradesUI::ReportAutomation(const PompUpgrade* offer, const char* source) const {
  if (AppMetricaManager* analytics = AppMetricaManager::Instance())
    analytics->MoneySpendEvent("buy_menu", offer->gameObject()->name() + "_automatization", source);
}

// Grants the offer pressed last, in the same order as a cash purchase, but reports the source as
// ads and plays no sound or vibration.
void UpgradesUI::OnAdWatched() {
  PompUpgrade* offer = Offer(lastPompIndex);
  UpgradeSaves* saves = UpgradeSaves::Instance();
  if (!offer || !saves) return;
  offer->OnBuyUpgrade();
  SetFlag(saves, lastPompIndex);
  UpdatePompStructure();
  ReportAutomation(offer, "ads");
}

void UpgradesUI::RemoveAdEvents() {
  ADSManager* ads = ADSManager::Instance();
  if (!ads) return;
  ads->RewardedAdViwedEvent.Remove(this, &UpgradesUI::OnAdWatched);
  ads->RewardedAdFailEvent.Remove(this, &UpgradesUI::RemoveAdEvents);
}

// A missing finger is ignored, so a scene may leave any of them unset. Hiding leaves Animate as it
// was; AnimateFinger is the one that also clears it.
void UpgradesUI::Show(Floater* f, bool shown) {
  if (!f) return;
  f->gameObject()->SetActive(shown);
  if (shown) f->Animate = true;
}

bool UpgradesUI::Shown(const Floater* f) {
  return f && f->gameObject()->activeSelf();
}

void UpgradesUI::AnimateFinger(bool state) {
  if (finger) {
    finger->gameObject()->SetActive(state);
    finger->Animate = state;
  }
  if (mainButtonAnimation) mainButtonAnimation->SetAnimate(state);
}

// Ignored while the window is open, since the finger leads to a window the player has already
// reached.
void UpgradesUI::CheckAnimation(bool state) {
  if (!_windowOpened) AnimateFinger(state);
}

bool UpgradesUI::FingerAnimated() const {
  return Shown(finger.Get()) || IsOpen();
}

// The pump finger has priority, so the two hints do not show together from here.
void UpgradesUI::ShowUpgradeFinger() {
  if (!_upgradeTutorialCompleted && !Shown(pompUpgradeFinger.Get())) Show(upgradeFinger.Get(), true);
}

// Completes the hint for good: the first call saves the flag that Awake reads back, and later
// calls return early.
void UpgradesUI::HideFinger() {
  if (_upgradeTutorialCompleted) return;
  Show(upgradeFinger.Get(), false);
  _upgradeTutorialCompleted = true;
  engine::SaveStore::Main().SetBool(upgradeTutorialFinger, true);
}

void UpgradesUI::RunPopmTutor() {
  Show(pompUpgradeFinger.Get(), true);
}

// Passes the hint from the pump finger to the second one when the upgrades tab opens. It needs the
// pump finger to be showing and the tutorial unfinished; a scene without a Tutorial counts as
// unfinished.
void UpgradesUI::RunChamomilePompTutor() {
  Tutorial* tutorial = Tutorial::Instance();
  const bool completed = tutorial && tutorial->tutorialCompleted;
  if (!Shown(pompUpgradeFinger.Get()) || completed) return;
  Show(pompUpgradeFinger.Get(), false);
  Show(chamomilePompUpgrade.Get(), true);
}

// Gives level 3 to every registered worker that has data, hired or not. The level is set before
// InitializeUpgrades, as UpgradeSaves::Apply does, and passed to UpgradeSaves because the saved
// level would otherwise replace it at the next start.
void UpgradesUI::BuyAllUpgrades() {
  UpgradeSaves* saves = UpgradeSaves::Instance();
  for (const UpgradesData& u : _upgrades) {
    CharacterData* data = u.workerData.Get();
    if (!data) continue;
    data->currentUpgrades = 3;
    data->InitializeUpgrades();
    if (saves) saves->ActualizeUpgrades(data, 3);
  }
  for (int i = 0; i < 3; ++i)
    if (PompUpgrade* offer = Offer(i)) offer->OnBuyUpgrade();
}

void UpgradesUI::Serialize(engine::Archive& a) {
  a("workersPanel", workersPanel)("upgradesPanel", upgradesPanel)("workerButton", workerButton)(
      "upgradesButton", upgradesButton)("unselectedButtonColor", unselectedButtonColor)(
      "workerUpgradeRow", workerUpgradeRow)("content", content)("pompUpgrades", pompUpgrades)(
      "finger", finger)("upgradeFinger", upgradeFinger)("pompUpgradeFinger", pompUpgradeFinger)(
      "chamomilePompUpgrade", chamomilePompUpgrade)("mainButtonAnimation", mainButtonAnimation)(
      "pompIndicator", pompIndicator)("pompLists", pompLists)("upgradesScroll", upgradesScroll);
}
