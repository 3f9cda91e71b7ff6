/*
 * Simulates an ads service on the game's own frame clock. Initialize, Load and Show queue their
 * answers through Later; BeginFrame advances the clock, delivers whatever is due and then ticks
 * the card on screen. Each format holds at most one loaded ad, which Show consumes, while a single
 * card is shared by both formats. Initialization must have completed by the time a load is
 * answered, or that load fails. Scripts can replace the random fill and decide how a card ends.
 */
#include "engine/platform/AdNetwork.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

MEADOW_ASSET(AdNetworkSettings);

const char* AdErrorName(AdErrorCode code) {
  switch (code) {
    case AdErrorCode::Unspecified: return "Unspecified";
    case AdErrorCode::NoFill: return "NoFill";
    case AdErrorCode::NoNetwork: return "NoNetwork";
    case AdErrorCode::InvalidAdUnit: return "InvalidAdUnit";
    case AdErrorCode::NotInitialized: return "NotInitialized";
    case AdErrorCode::AdNotReady: return "AdNotReady";
    case AdErrorCode::AlreadyShowing: return "AlreadyShowing";
    case AdErrorCode::DisplayFailed: return "DisplayFailed";
  }
  // Reached only for a value outside the enumerators, so logs still have a name to print.
  return "Unspecified";
}

// Values are read as they stand; their ranges are enforced later, in Configure.
void AdNetworkSettings::Serialize(Archive& a) {
  AdNetworkConfig& c = config;
  a("available", c.available)("online", c.online)("networkName", c.networkName)(
      "mediatedNetworks", c.mediatedNetworks)("adUnits", c.adUnits)(
      "initializeDelay", c.initializeDelay)("loadDelay", c.loadDelay)(
      "interstitialFill", c.interstitialFill)("rewardedFill", c.rewardedFill)(
      "interstitialCountdown", c.interstitialCountdown)("rewardedCountdown",
                                                        c.rewardedCountdown)("revenue", c.revenue);
}

AdNetwork::~AdNetwork() = default;

void AdNetwork::Configure(const AdNetworkConfig& config) {
  config_ = config;
  // Hostile numbers from a file never stall or skip the clock.
  auto seconds = [](float& v) { v = std::isfinite(v) ? std::clamp(v, 0.0f, 3600.0f) : 0.0f; };
  // A fill of 1.5 becomes 1, while -0.2 and NaN both become 0.
  auto chance = [](float& v) { v = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
  seconds(config_.initializeDelay);
  seconds(config_.loadDelay);
  seconds(config_.interstitialCountdown);
  seconds(config_.rewardedCountdown);
  chance(config_.interstitialFill);
  chance(config_.rewardedFill);
  // From here on EnsureConfigured does nothing, so settings given in code before first use take
  // precedence over the asset.
  configured_ = true;
}

void AdNetwork::EnsureConfigured() {
  if (configured_) return;
  std::string error;
  // The cast yields null both when loading fails and when the asset has another type. An empty
  // error text tells the second case apart in the warning.
  if (auto* settings = dynamic_cast<AdNetworkSettings*>(
          AssetDatabase::Load(AdNetworkSettings::kAssetName, error))) {
    Configure(settings->config);
    return;
  }
  // No settings, no service: every load fails and the game takes its no-ad paths.
  Log::Warning("Ad network: no settings (" + (error.empty() ? std::string("wrong asset type") : error) +
               "); ads are unavailable");
  AdNetworkConfig none;
  none.available = false;
  Configure(none);
}

// Even a delay of 0 waits for a later BeginFrame, since only that method delivers. The queued
// functions may capture `this` because the queue is a member and can't outlive it.
void AdNetwork::Later(float delay, std::function<void()> deliver) {
  pending_.push_back({now_ + (instant_ ? 0.0 : delay), std::move(deliver)});
}

void AdNetwork::Initialize() {
  EnsureConfigured();
  // A repeated call after completion raises the event again, so a late listener still gets its
  // answer. A call while the first is still waiting adds nothing, as the pending event will serve
  // both.
  if (initialized_) {
    Later(0, [this] { InitializedEvent.Invoke(); });
    return;
  }
  if (initializing_) return;
  initializing_ = true;
  Later(config_.initializeDelay, [this] {
    initializing_ = false;
    initialized_ = true;
    InitializedEvent.Invoke();
  });
}

// Returns nullopt when the load succeeds. This isn't a pure query: it can use up a script entry or
// a dice roll, so call it once per load.
std::optional<AdError> AdNetwork::LoadProblem(AdFormat format, const std::string& adUnitId) {
  auto fail = [](AdErrorCode code, std::string message) {
    return std::optional<AdError>(AdError{code, std::move(message)});
  };
  if (!initialized_) return fail(AdErrorCode::NotInitialized, "the service is not initialised");
  if (!config_.available) return fail(AdErrorCode::NoNetwork, "no ad service on this device");
  if (!config_.online) return fail(AdErrorCode::NoNetwork, "no network");
  if (!config_.adUnits.empty() &&
      std::find(config_.adUnits.begin(), config_.adUnits.end(), adUnitId) == config_.adUnits.end())
    return fail(AdErrorCode::InvalidAdUnit, "unknown ad unit \"" + adUnitId + "\"");
  FormatState& kind = Kind(format);
  // Scripts are consulted only after the service checks, so a load that fails because the network
  // is offline leaves its entry for the next one. A nullopt entry fills the ad even if the
  // configured chance is 0.
  if (!kind.loadScript.empty()) {
    std::optional<AdErrorCode> scripted = kind.loadScript.front();
    kind.loadScript.pop_front();
    if (scripted) return fail(*scripted, "scripted");
    return std::nullopt;
  }
  // The dice are rolled only for chances strictly between 0 and 1. With a fill of 0.25, a roll of
  // 0.1 loads an ad and 0.6 gives NoFill.
  const float fill = format == AdFormat::Rewarded ? config_.rewardedFill : config_.interstitialFill;
  if (fill >= 1 || (fill > 0 && std::uniform_real_distribution<float>(0, 1)(dice_) < fill))
    return std::nullopt;
  return fail(AdErrorCode::NoFill, "no fill");
}

void AdNetwork::AnswerLoad(AdFormat format, const std::string& adUnitId) {
  FormatState& kind = Kind(format);
  if (std::optional<AdError> problem = LoadProblem(format, adUnitId)) {
    // A failed load also discards an ad loaded earlier for this format, whichever ad unit it
    // belonged to.
    kind.loaded.reset();
    kind.callbacks.LoadFailed.Invoke(adUnitId, *problem);
    return;
  }
  AdInfo info;
  info.adUnitId = adUnitId;
  // The empty check also keeps size() - 1 from wrapping around to a huge index.
  info.networkName =
      config_.mediatedNetworks.empty()
          ? config_.networkName
          : config_.mediatedNetworks[std::uniform_int_distribution<size_t>(
                0, config_.mediatedNetworks.size() - 1)(dice_)];
  info.revenue = config_.revenue;
  // Stored before the callback, so a listener that calls IsReady or Show from inside it finds the
  // ad.
  kind.loaded = info;
  kind.callbacks.Loaded.Invoke(adUnitId, info);
}

void AdNetwork::Load(AdFormat format, const std::string& adUnitId) {
  EnsureConfigured();
  ++Kind(format).loadRequests;
  // The id is captured by value because the caller's string may be gone when the answer is due.
  // Availability and fill are judged at that time, not now.
  Later(config_.loadDelay, [this, format, adUnitId] { AnswerLoad(format, adUnitId); });
}

bool AdNetwork::IsReady(AdFormat format, const std::string& adUnitId) const {
  const FormatState& kind = Kind(format);
  return initialized_ && kind.loaded && kind.loaded->adUnitId == adUnitId;
}

void AdNetwork::FailDisplay(AdFormat format, const std::string& adUnitId, AdErrorCode code,
                            AdInfo info) {
  Later(0, [this, format, adUnitId, code, info] {
    Kind(format).callbacks.DisplayFailed.Invoke(adUnitId, AdError{code, AdErrorName(code)}, info);
  });
}

void AdNetwork::Show(AdFormat format, const std::string& adUnitId) {
  FormatState& kind = Kind(format);
  AdInfo info;
  info.adUnitId = adUnitId;
  info.networkName = config_.networkName;
  // These two refusals leave any loaded ad in place; only the steps below use it up.
  if (card_) return FailDisplay(format, adUnitId, AdErrorCode::AlreadyShowing, info);
  if (!IsReady(format, adUnitId)) return FailDisplay(format, adUnitId, AdErrorCode::AdNotReady, info);
  info = *kind.loaded;
  kind.loaded.reset();  // an ad is shown once
  // With no script entry this stays empty, and the card then waits for the player to close it,
  // except in instant mode.
  std::optional<AdView> script;
  if (!kind.viewScript.empty()) {
    script = kind.viewScript.front();
    kind.viewScript.pop_front();
  }
  if (script == AdView::DisplayFailed)
    return FailDisplay(format, adUnitId, AdErrorCode::DisplayFailed, info);
  Later(0, [this, format, adUnitId, info, script] {
    // Checked again because an interstitial and a rewarded ad can both pass the check in Show
    // before either card is up. The first one delivered gets the screen; the second fails, and its
    // ad is already spent.
    if (card_) {
      Kind(format).callbacks.DisplayFailed.Invoke(
          adUnitId, AdError{AdErrorCode::AlreadyShowing, "another ad is on screen"}, info);
      return;
    }
    const float countdown = instant_ ? 0
                            : format == AdFormat::Rewarded ? config_.rewardedCountdown
                                                           : config_.interstitialCountdown;
    card_ = Card{format, info, countdown, false, script, true};
    if (!instant_) BuildCardObject();
    // Both events use the captured id and info rather than card_, so they stay valid even if a
    // Displayed listener changes the card.
    AdCallbacks& callbacks = Kind(format).callbacks;
    callbacks.Displayed.Invoke(adUnitId, info);
    callbacks.RevenuePaid.Invoke(adUnitId, info);
  });
}

void AdNetwork::ShowMediationDebugger() {
  EnsureConfigured();
  Log::Info(Str("Ad network \"", config_.networkName, "\": initialised ", initialized_ ? "yes" : "no",
                ", online ", config_.online ? "yes" : "no", ", fill interstitial ",
                config_.interstitialFill, " rewarded ", config_.rewardedFill, ", ",
                config_.mediatedNetworks.size(), " mediated networks"));
}

// Load entries are taken when a load is answered, whereas view entries are taken as soon as Show
// accepts a loaded ad.
void AdNetwork::ScriptLoad(AdFormat format, std::optional<AdErrorCode> result) {
  Kind(format).loadScript.push_back(result);
}

void AdNetwork::ScriptView(AdFormat format, AdView view) {
  Kind(format).viewScript.push_back(view);
}

void AdNetwork::PayReward() {
  if (!card_ || card_->rewarded) return;
  // Marked before the event goes out, so a listener that leads back here can't be paid twice. Tick
  // also relies on it, as it calls this on every frame after the countdown ends.
  card_->rewarded = true;
  if (card_->format == AdFormat::Rewarded)
    Kind(AdFormat::Rewarded).callbacks.RewardReceived.Invoke(card_->info.adUnitId, card_->info);
}

void AdNetwork::EndCard() {
  if (!card_) return;
  // The card is copied and cleared before Hidden is raised, so a listener sees no card on screen
  // and may ask for the next ad straight away.
  const Card card = *card_;
  card_.reset();
  if (cardObject_) world_.Destroy(cardObject_.Get());
  cardObject_ = {};
  Kind(card.format).callbacks.Hidden.Invoke(card.info.adUnitId, card.info);
}

bool AdNetwork::CloseCard() {
  if (!card_ || card_->countdown > 0) return false;
  EndCard();
  return true;
}

// Only reports the click; the card stays up and its countdown is unaffected.
void AdNetwork::ClickCard() {
  if (card_) Kind(card_->format).callbacks.Clicked.Invoke(card_->info.adUnitId, card_->info);
}

void AdNetwork::Tick(float seconds) {
  if (!card_) return;
  // The frame that put the card up only shows it.
  if (card_->fresh) {
    // BeginFrame delivers shows just before it ticks, so without this flag a new card would lose a
    // whole frame's time at once, and an instant one would end in the frame it appeared.
    card_->fresh = false;
    if (card_->script == AdView::ClosedEarly) return EndCard();
    return;
  }
  if (card_->script == AdView::WatchedClicked && !card_->clicked) {
    card_->clicked = true;
    ClickCard();
  }
  if (card_->countdown > 0) {
    card_->countdown = std::max(0.0f, card_->countdown - seconds);
    RefreshCardText();
  }
  if (card_ && card_->countdown <= 0) {
    // A reward listener may close the card, as the countdown is already 0, so card_ is tested
    // again before it is used.
    PayReward();
    // A script (or instant mode) closes the card itself; otherwise the player does.
    if (card_ && (instant_ || card_->script)) EndCard();
    else RefreshCardText();
  }
}

void AdNetwork::BeginFrame(World& world) {
  const float dt = world.time().unscaledDeltaTime;
  now_ += dt;
  // What a callback asks for is answered at a later frame, never within this one.
  // The due ones move to a kept list and the rest close up in place, so a frame that
  // only waits allocates nothing.
  size_t kept = 0;
  // Both lists keep their request order. If the entries are waiting, due, waiting, the first stays
  // at 0, the second moves to due_, the third moves to index 1, and the resize leaves two. The
  // index test avoids moving an entry onto itself.
  for (size_t i = 0; i < pending_.size(); ++i) {
    if (pending_[i].due <= now_)
      due_.push_back(std::move(pending_[i]));
    else if (kept++ != i)
      pending_[kept - 1] = std::move(pending_[i]);
  }
  pending_.resize(kept);
  // Callbacks that call Load or Show append to pending_, not to the list being walked, so this
  // loop isn't disturbed.
  for (Pending& p : due_) p.deliver();
  due_.clear();
  Tick(dt);
}

void AdNetwork::OnSceneUnload(World&) {
  // The scene's listeners and the card go with it; the loaded ads stay with the service.
  pending_.clear();
  card_.reset();
  cardObject_ = {};
  // Clearing the queue also dropped the waiting initialization. Unless the flag is lowered,
  // Initialize would keep returning early and the service could never start.
  if (!initialized_) initializing_ = false;
}

namespace {

RectTransform* Rect(GameObject* o, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 size,
                    glm::vec2 position) {
  auto* r = o->AddComponent<RectTransform>();
  r->anchorMin = anchorMin;
  r->anchorMax = anchorMax;
  r->sizeDelta = size;
  r->anchoredPosition = position;
  return r;
}

Text* Label(World& world, GameObject* parent, const std::string& name, float size, glm::vec2 at) {
  auto* o = world.CreateObject(name, parent->transform());
  Rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 160}, at);
  auto* text = o->AddComponent<Text>();
  text->fontSize = size;
  // Labels take no pointers, so a tap on the text still counts as a tap on the body behind it.
  text->raycastTarget = false;
  return text;
}

}  // namespace

// Needs card_ to be set, because the labels and the final refresh read from it.
void AdNetwork::BuildCardObject() {
  auto* root = world_.CreateObject("AdCard");
  root->AddComponent<Canvas>()->sortOrder = 30000;  // over every game canvas
  Rect(root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  // The whole screen takes pointers, so the game underneath gets none; a tap is a click.
  auto* body = world_.CreateObject("Body", root->transform());
  Rect(body, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  body->AddComponent<Image>()->color = Color(0.1f, 0.12f, 0.18f, 0.97f);
  body->AddComponent<Button>()->onClick.AddListener([this](const EventArg&) { ClickCard(); });
  Label(world_, body, "Title", 64, {0, 200})->text =
      card_ && card_->format == AdFormat::Rewarded ? "Rewarded ad" : "Advertisement";
  Label(world_, body, "Network", 40, {0, 80})->text = "by " + card_->info.networkName;
  cardCountdown_ = Label(world_, body, "Countdown", 56, {0, -120});
  auto* close = world_.CreateObject("Close", root->transform());
  Rect(close, {1, 1}, {1, 1}, {140, 140}, {-100, -100});
  close->AddComponent<Image>()->sprite = "cross";
  close->AddComponent<Button>()->onClick.AddListener([this](const EventArg&) { CloseCard(); });
  cardCloseButton_ = close;
  cardObject_ = root;
  RefreshCardText();
}

void AdNetwork::RefreshCardText() {
  if (!card_) return;
  const bool done = card_->countdown <= 0;
  // The button appears under the same condition that CloseCard checks, so a visible button is one
  // that works.
  if (cardCloseButton_) cardCloseButton_->SetActive(done);
  if (!cardCountdown_) return;
  // Rounding up shows 4.2 seconds as 5 and 0.3 as 1, so the text never reads 0 while the card is
  // still locked.
  const int left = static_cast<int>(std::ceil(card_->countdown));
  if (done)
    cardCountdown_->text = card_->format == AdFormat::Rewarded ? "Reward earned! Close with X"
                                                               : "Close with X";
  else
    cardCountdown_->text = card_->format == AdFormat::Rewarded
                               ? "Reward in " + std::to_string(left)
                               : std::to_string(left);
}

}  // namespace engine
