#pragma once

#include <vector>

#include "engine/base/Color.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/ScrollRect.h"
#include "game/ui/UIPanel.h"

class CharacterData;
class ColorAnimation;
class Floater;
class MagazineObjects;
class PompUpgrade;
class UpgradeRow;
class WorkerBehaviour;

// The upgrades window: the workers tab hires and upgrades the current shop's workers, the
// upgrades tab automates its bought pumps. Rows are built at every opening and destroyed
// at closing; hint fingers lead to the window and to the first purchases.
class UpgradesUI : public UIPanel {
 public:
  static constexpr const char* upgradeTutorialFinger = "UPGRADETUTORIALFINGER_SAVEKEY";

  // One worker: its post (a station of the registry), the walking worker and its data.
  struct UpgradesData {
    engine::Ref<MagazineObjects> workerObject;
    engine::Ref<WorkerBehaviour> workerBehaviour;
    engine::Ref<CharacterData> workerData;
  };

  engine::Ref<engine::PanelGroup> workersPanel;
  engine::Ref<engine::PanelGroup> upgradesPanel;
  engine::Ref<engine::Image> workerButton;
  engine::Ref<engine::Image> upgradesButton;
  engine::Color unselectedButtonColor = engine::Color::White();
  engine::Ref<UpgradeRow> workerUpgradeRow;
  engine::Ref<engine::Transform> content;
  // Index i matches flag i of UpgradeSaves.pompUpgrades.
  std::vector<engine::Ref<PompUpgrade>> pompUpgrades = std::vector<engine::Ref<PompUpgrade>>(3);
  engine::Ref<Floater> finger;
  engine::Ref<Floater> upgradeFinger;
  engine::Ref<Floater> pompUpgradeFinger;
  engine::Ref<Floater> chamomilePompUpgrade;
  engine::Ref<ColorAnimation> mainButtonAnimation;
  engine::Ref<engine::GameObject> pompIndicator;
  // One list of pump offers per shop, by shop index.
  std::vector<engine::Ref<engine::GameObject>> pompLists;
  engine::Ref<engine::ScrollRect> upgradesScroll;
  int activeUpgradesCount = 0;
  int lastPompIndex = 0;

  // The window of the scene, or nullptr.
  static UpgradesUI* Instance() { return _instance.Get(); }

  // The registry hands over every worker post at start, in its order.
  void AddNewUpgrade(WorkerBehaviour* worker, CharacterData* data, MagazineObjects* workerObject);
  // The character data of the worker hired at this post, or nullptr.
  CharacterData* WorkerDataOf(const MagazineObjects* workerObject) const;
  const std::vector<UpgradesData>& upgrades() const { return _upgrades; }

  // Bound to buttons.
  void ShowUpgradesPanel();
  void CloseWindow();
  void EnableWorkersPanel();
  void EnableUpgradesPanel();
  void BuyPompAutomation(int index);

  void AnimateFinger(bool state);
  void CheckAnimation(bool state);
  // The finger is shown or the window is open: no hint is needed.
  bool FingerAnimated() const;
  void HideFinger();
  void ShowUpgradeFinger();
  void RunPopmTutor();
  void RunChamomilePompTutor();
  void BuyAllUpgrades();
  void DestroyConstructedUpgrades();

  void OnAdWatched();
  void RemoveAdEvents();

  void UpdatePompStructure();
  void CheckPompIndicator();
  void SwitchPanels();
  void ConstructUpgrades();

  bool windowOpened() const { return _windowOpened; }
  bool workersWindowOpened() const { return _workersWindowOpened; }
  bool upgradeTutorialCompleted() const { return _upgradeTutorialCompleted; }

  void CloseByKey() override { CloseWindow(); }
  void Awake() override;
  void Start() override;
  void Serialize(engine::Archive& a) override;

 private:
  static void Show(Floater* f, bool shown);
  static bool Shown(const Floater* f);
  PompUpgrade* Offer(int index) const;
  // Subscribes this window's handlers to the rewarded ad, once.
  void ListenToAd();
  void ReportAutomation(const PompUpgrade* offer, const char* source) const;

  bool _workersWindowOpened = false;
  bool _windowOpened = false;
  engine::Color _originalButtonColor = engine::Color::White();
  bool _upgradeTutorialCompleted = false;
  std::vector<UpgradesData> _upgrades;
  engine::Tween _scroll;

  static inline engine::Ref<UpgradesUI> _instance;
};
