#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/serialize/Asset.h"

namespace engine {

class GameObject;
class Text;

enum class AdFormat { Interstitial, Rewarded };

// Why a load or a show failed; logs print the name.
enum class AdErrorCode {
  Unspecified,
  NoFill,
  NoNetwork,
  InvalidAdUnit,
  NotInitialized,
  AdNotReady,
  AlreadyShowing,
  DisplayFailed,
};
const char* AdErrorName(AdErrorCode code);

struct AdInfo {
  std::string adUnitId;
  std::string networkName;  // the mediated network that filled the ad
  double revenue = 0;
};
struct AdError {
  AdErrorCode code = AdErrorCode::Unspecified;
  std::string message;
};

// How a shown card ends, as a script tells it (a player closes the card by hand).
enum class AdView {
  Watched,         // to the end, then closed: a rewarded ad pays out first
  WatchedClicked,  // tapped while it ran, then watched to the end
  ClosedEarly,     // closed before the end: no reward
  DisplayFailed,   // the show fails; the ad is used up
};

// The stand-in network's behaviour. Fills are chances in 0..1; times are real seconds.
struct AdNetworkConfig {
  bool available = true;  // false: the device has no ad service; every load fails
  bool online = true;     // network reachability; offline loads fail
  std::string networkName = "standin";  // the network's own name (before any fill)
  std::vector<std::string> mediatedNetworks;  // who fills an ad, picked at random
  std::vector<std::string> adUnits;  // the ad unit ids it serves; empty serves any
  float initializeDelay = 0.5f;
  float loadDelay = 1.5f;
  float interstitialFill = 0;
  float rewardedFill = 1;
  float interstitialCountdown = 5;  // seconds on the card before its close button
  float rewardedCountdown = 5;
  double revenue = 0.01;
};

// The settings file of the network: assets/AdNetwork.json.
class AdNetworkSettings : public Asset {
 public:
  static constexpr const char* kAssetName = "AdNetwork";
  AdNetworkConfig config;
  void Serialize(Archive& a) override;
};

// The callbacks of one ad format; each names the ad unit it is about.
struct AdCallbacks {
  Event<const std::string&, const AdInfo&> Loaded;
  Event<const std::string&, const AdError&> LoadFailed;
  Event<const std::string&, const AdError&, const AdInfo&> DisplayFailed;
  Event<const std::string&, const AdInfo&> Displayed;
  Event<const std::string&, const AdInfo&> Clicked;
  Event<const std::string&, const AdInfo&> Hidden;
  Event<const std::string&, const AdInfo&> RevenuePaid;
  Event<const std::string&, const AdInfo&> RewardReceived;  // rewarded only
};

// A stand-in ads service with the guarantees a mediation service gives its caller: every
// load request is answered by one loaded or load-failed callback, every show by exactly
// one displayed or failed-to-display, and a rewarded ad watched to its end pays out before
// it is hidden. Callbacks never come inside the call that caused them; they are delivered
// on the main thread at the start of a later frame. A shown ad is a full-screen card over
// the game: a countdown, then a close button (a tap elsewhere is a click). Instant mode
// (headless runs) answers on the next frame and plays each card to its end at once.
class AdNetwork final : public WorldSystem {
 public:
  explicit AdNetwork(World& world) : world_(world) {}
  ~AdNetwork() override;

  // The service's operations.
  Event<> InitializedEvent;
  void SetSdkKey(std::string key) { sdkKey_ = std::move(key); }
  const std::string& sdkKey() const { return sdkKey_; }
  void Initialize();
  bool initialized() const { return initialized_; }
  AdCallbacks& Callbacks(AdFormat format) { return Kind(format).callbacks; }
  void Load(AdFormat format, const std::string& adUnitId);
  bool IsReady(AdFormat format, const std::string& adUnitId) const;
  void Show(AdFormat format, const std::string& adUnitId);
  void ShowMediationDebugger();
  const AdNetworkConfig& Configuration() const { return config_; }
  bool InternetReachable() const { return configured_ && config_.available && config_.online; }

  // Settings: given here, or read from the settings asset when Initialize runs.
  void Configure(const AdNetworkConfig& config);
  void SetInstant(bool instant) { instant_ = instant; }
  bool instant() const { return instant_; }
  // Scripts, used in order: the result of the next loads (nullopt fills), the end of the
  // next shown cards.
  void ScriptLoad(AdFormat format, std::optional<AdErrorCode> result);
  void ScriptView(AdFormat format, AdView view);

  // The card on screen, and what a player does with it.
  bool cardShown() const { return card_.has_value(); }
  bool closeButtonShown() const { return card_ && card_->countdown <= 0; }
  // The close button; refused while the countdown runs.
  bool CloseCard();
  void ClickCard();
  GameObject* cardObject() const { return cardObject_.Get(); }

  int loadRequests(AdFormat format) const { return Kind(format).loadRequests; }

  void BeginFrame(World&) override;
  void OnSceneUnload(World&) override;

 private:
  struct FormatState {
    AdCallbacks callbacks;
    std::optional<AdInfo> loaded;
    std::deque<std::optional<AdErrorCode>> loadScript;
    std::deque<AdView> viewScript;
    int loadRequests = 0;
  };
  struct Pending {
    double due;
    std::function<void()> deliver;
  };
  struct Card {
    AdFormat format;
    AdInfo info;
    float countdown;
    bool rewarded = false;  // the reward went out
    std::optional<AdView> script;
    bool fresh = true;  // put up this frame
    bool clicked = false;
  };

  FormatState& Kind(AdFormat f) { return f == AdFormat::Rewarded ? rewarded_ : interstitial_; }
  const FormatState& Kind(AdFormat f) const {
    return f == AdFormat::Rewarded ? rewarded_ : interstitial_;
  }
  void Later(float delay, std::function<void()> deliver);
  void EnsureConfigured();
  std::optional<AdError> LoadProblem(AdFormat format, const std::string& adUnitId);
  void AnswerLoad(AdFormat format, const std::string& adUnitId);
  void FailDisplay(AdFormat format, const std::string& adUnitId, AdErrorCode code, AdInfo info);
  void Tick(float seconds);
  void PayReward();
  void EndCard();
  void BuildCardObject();
  void RefreshCardText();

  World& world_;
  AdNetworkConfig config_;
  bool configured_ = false;
  bool instant_ = false;
  bool initializing_ = false;
  bool initialized_ = false;
  std::string sdkKey_;
  FormatState interstitial_, rewarded_;
  std::vector<Pending> pending_;
  std::vector<Pending> due_;  // delivered this frame; kept for its storage
  double now_ = 0;
  // Its own dice: whether ads fill never shifts the game's random stream (a seeded run
  // plays the same with any ad settings).
  std::minstd_rand dice_{0x5eed};
  std::optional<Card> card_;
  Ref<GameObject> cardObject_;
  Ref<Text> cardCountdown_;
  Ref<GameObject> cardCloseButton_;
};

}  // namespace engine
