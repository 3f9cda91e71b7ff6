#include "game/autoplay/AutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/scene/GameObject.h"

// Index:
//   1. the frame: looking, deciding, walking, tapping
//   2. goals: windows first, then buying, serving, money and the work of the shop

namespace {

float Flat(const glm::vec3& a, const glm::vec3& b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

const char* AutoPlayer::GoalName(Goal goal) {
  switch (goal) {
    case Goal::None:
      return "none";
    case Goal::Window:
      return "window";
    case Goal::Boost:
      return "boost";
    case Goal::Pay:
      return "pay";
    case Goal::Buy:
      return "buy";
    case Goal::Staff:
      return "staff";
    case Goal::Serve:
      return "serve";
    case Goal::Money:
      return "money";
    case Goal::Deliver:
      return "deliver";
    case Goal::Harvest:
      return "harvest";
    case Goal::Water:
      return "water";
    case Goal::Teleport:
      return "teleport";
    case Goal::Trash:
      return "trash";
    case Goal::Idle:
      return "idle";
  }
  return "?";
}

void AutoPlayer::Start(uint64_t seed, bool playOn) {
  playing_ = true;
  playOn_ = playOn;
  random_.seed(seed);
}

// ---------------------------------------------------------------------------------------
// 1. The frame

void AutoPlayer::BeginFrame(engine::World& world) {
  if (!playing_) return;
  const double now = world.time().time;
  const float dt = world.time().unscaledDeltaTime;
  if (now >= nextLook_) {
    nextLook_ = now + kLookEvery;
    eyes_.Look(world, seen_);
    log_.Observe(world);
    if (log_.complete() && !finished_) {
      // Every shop is bought: the game is played to its end.
      finished_ = true;
      engine::Log::Info(engine::Str("autoplay ", now, ": every shop is bought"));
      if (!playOn_) engine::Application::RequestQuit();
    }
    if (!seen_.ready) {
      ReleaseStick();
      return;
    }
    // Stations bought or put up change the floor: map it again.
    const size_t key = seen_.pads.size() * 1000003u + seen_.beds.size() * 1009u +
                       seen_.shelves.size() * 101u + seen_.desks.size() * 11u + seen_.pumps.size();
    // A purchase may have put a worker up for hire: look in the staff window soon.
    if (key != mapKey_) nextStaffVisit_ = std::min(nextStaffVisit_, now + 1);
    if (key != mapKey_ || now >= nextMap_) {
      steering_.Map(world);
      mapKey_ = key;
      nextMap_ = now + 10;
    }
    Decide();
  }
  if (!seen_.ready) return;
  if (goal_ == Goal::Idle) {
    const bool somethingToBuy = !seen_.pads.empty();
    if (somethingToBuy) log_.AddWaiting(world.time().deltaTime);
  }
  Drive(world, dt);
}

void AutoPlayer::Drive(engine::World& world, float) {
  engine::InputFeed& feed = engine::Input::Feed();
  if (tapPhase_ > 0) {
    // One step a frame, so the interface sees a press and a lift as a person's tap.
    if (tapPhase_ == 1) {
      ReleaseStick();
      tapPhase_ = 2;
    } else if (tapPhase_ == 2) {
      feed.PointerDown(0, tapAt_);
      tapPhase_ = 3;
    } else {
      feed.PointerUp(0, tapAt_);
      tapPhase_ = 0;
    }
    return;
  }
  if (!walking_) {
    ReleaseStick();
    return;
  }
  const double now = world.time().time;
  // Where the character stands this frame, between two looks.
  const glm::vec3 me = eyes_.Where().value_or(seen_.me);
  glm::vec2 dir = steering_.Toward(me, target_, near_);
  if (glm::length(dir) == 0) {
    walking_ = false;
    if (arrivedAt_ < 0) arrivedAt_ = now, signAtArrival_ = Signature();
    ReleaseStick();
    return;
  }
  // Held up by someone in the way (a customer, a worker): step aside for a moment.
  if (now - lastSpotTime_ > 1.0) {
    if (Flat(me, lastSpot_) < 0.15f && pressed_) {
      const float side = std::uniform_int_distribution<int>(0, 1)(random_) ? 1.f : -1.f;
      sidestep_ = side * glm::vec2(-dir.y, dir.x);
      sidestepUntil_ = now + 0.5;
    }
    lastSpot_ = me;
    lastSpotTime_ = now;
  }
  if (now < sidestepUntil_) dir = glm::normalize(sidestep_ + 0.3f * dir);
  Stick(dir);
}

glm::vec2 AutoPlayer::ToWindow(glm::vec2 screen) const {
  // Devices report pixels from the top left.
  return {screen.x, static_cast<float>(engine::Input::screenSize().y) - screen.y};
}

void AutoPlayer::Stick(glm::vec2 direction) {
  engine::InputFeed& feed = engine::Input::Feed();
  // The stick reads a drag up the screen as walking away from the camera (+z) and a drag
  // to the right as +x.
  const glm::vec2 screenOffset = direction * std::max(seen_.stickReach, 10.0f);
  if (!pressed_) {
    pressAt_ = ToWindow(seen_.touchCentre);
    feed.PointerDown(0, pressAt_);
    pressed_ = true;
    dragAt_ = pressAt_;
    return;
  }
  const glm::vec2 to = pressAt_ + glm::vec2(screenOffset.x, -screenOffset.y);
  if (glm::length(to - dragAt_) >= 1.0f) {
    feed.PointerMove(to);
    dragAt_ = to;
  }
}

void AutoPlayer::ReleaseStick() {
  if (!pressed_) return;
  engine::Input::Feed().PointerUp(0, dragAt_);
  pressed_ = false;
}

void AutoPlayer::WalkTo(Goal goal, const glm::vec3& at, float near) {
  if (goal != goal_ || Flat(at, target_) > 0.3f) {
    arrivedAt_ = -1;
    goalSince_ = seen_.time;
    signSince_ = seen_.carried;
  }
  goal_ = goal;
  target_ = at;
  near_ = near;
  walking_ = Flat(seen_.me, at) > near;
  if (!walking_ && arrivedAt_ < 0) arrivedAt_ = seen_.time, signAtArrival_ = Signature();
}

void AutoPlayer::Tap(const SeenWorld::Button& button) {
  tapAt_ = ToWindow(button.centre);
  tapPhase_ = 1;
  walking_ = false;
  // The window answers with a fade; look again once it has.
  uiReadyAt_ = seen_.time + 0.6;
}

const SeenWorld::Button* AutoPlayer::FindButton(const std::string& name,
                                                const std::string& label) const {
  for (const SeenWorld::Button& b : seen_.buttons)
    if ((name.empty() || b.name == name) && (label.empty() || Contains(b.label, label))) return &b;
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// 2. Goals

void AutoPlayer::Decide() {
  if (tapPhase_ > 0 || seen_.time < uiReadyAt_) return;
  if (!seen_.openWindow.empty()) {
    goal_ = Goal::Window;
    walking_ = false;
    DecideWindow();
    return;
  }
  staffPhase_ = 0;
  const Goal before = goal_;
  if (!DecideWork()) {
    goal_ = Goal::Idle;
    walking_ = false;
  }
  if (goal_ != before)
    engine::Log::Info(engine::Str("autoplay ", seen_.time, ": ", GoalName(goal_), " at (",
                                  target_.x, ", ", target_.z, "), wallet ", seen_.wallet,
                                  ", carrying ", seen_.carried, " ", seen_.carriedGood));
}

bool AutoPlayer::DecideWindow() {
  const std::string& window = seen_.openWindow;
  if (window == "Upgrades") {
    // Hires with what the next station leaves over; upgrades and pump automation with at
    // most half of the wallet, so the next purchase is not held up.
    // A row the wallet cannot pay shows its ad button instead of its price.
    int cheapest = 1 << 30, nextPad = 0;
    bool unpriced = false;
    for (const SeenWorld::Pad& p : seen_.pads)
      if (p.shop == seen_.shop && (nextPad == 0 || p.remaining < nextPad)) nextPad = p.remaining;
    for (const SeenWorld::Button& b : seen_.buttons) {
      const bool hire = b.name == "HireButton";
      const bool upgrade =
          b.name == "UpgradeButton" || (staffPhase_ == 1 && b.name == "PriceButton");
      if (b.name == "RewardedButton" || b.name == "AdButton") unpriced = true;
      if ((staffPhase_ != 0 || !hire) && !upgrade) continue;
      const int price = Perception::NumberOn(b.label);
      if (price < 0) continue;
      // A hire waits for the next station of this shop to be paid for; the rest takes at
      // most half of the wallet.
      const int budget = hire ? seen_.wallet - nextPad : seen_.wallet / 2;
      cheapest = std::min(cheapest, hire ? price + nextPad : 2 * price);
      if (price <= budget) {
        Tap(b);
        return true;
      }
    }
    if (staffPhase_ < 2) {
      if (staffPhase_ == 0)
        staffLeast_ = unpriced ? seen_.wallet + std::max(50, seen_.wallet / 2) : 1 << 30;
      staffLeast_ = std::min(staffLeast_, cheapest);
      ++staffPhase_;
      if (const SeenWorld::Button* tab =
              FindButton(staffPhase_ == 1 ? "UpgradesTab" : "WorkersTab")) {
        Tap(*tab);
        return true;
      }
    }
    staffLeast_ = std::min(staffLeast_, cheapest);
    // Nothing priced to pay: look again later, with any money at all.
    cheapestStaff_ = staffLeast_ < (1 << 30) ? staffLeast_ : 1;
    nextStaffVisit_ = seen_.time + (staffLeast_ < (1 << 30) ? 20 : 120);
  } else if (window == "Teleport") {
    if (teleportTo_ >= 0 && teleportTo_ < static_cast<int>(seen_.shopNames.size()))
      for (const SeenWorld::Button& b : seen_.buttons)
        if (b.row == seen_.shopNames[teleportTo_] && teleportTo_ != seen_.shop) {
          teleportTo_ = -1;
          Tap(b);
          return true;
        }
    teleportTo_ = -1;
  } else if (window == "Offer") {
    if (const SeenWorld::Button* watch = FindButton("Watch")) {
      Tap(*watch);
      return true;
    }
  }
  // Anything else, or nothing more to do here: close it.
  for (const SeenWorld::Button& b : seen_.buttons)
    if (b.name == "Close") {
      Tap(b);
      return true;
    }
  return false;
}

int AutoPlayer::ShelfRoom(const std::string& good, bool exporterToo) const {
  int room = 0;
  for (const SeenWorld::Shelf& s : seen_.shelves)
    if (s.shop == seen_.shop && s.good == good && (exporterToo || !s.exporter))
      room += std::max(0, s.capacity - s.count);
  return room;
}

bool AutoPlayer::GoToShop(int shop) {
  const SeenWorld::Button* open = FindButton("TeleportButton");
  if (!open) return false;
  goal_ = Goal::Teleport;
  teleportTo_ = shop;
  Tap(*open);
  return true;
}

bool AutoPlayer::GoForMoney(bool urgentOnly) {
  const SeenWorld& s = seen_;
  int cheapest = 1 << 30;
  for (const SeenWorld::Pad& p : s.pads)
    if (p.shop == s.shop) cheapest = std::min(cheapest, p.remaining);
  const glm::vec3* money = nullptr;
  bool pile = false;
  int lying = 0;
  float nearest = 1e9f;
  for (const SeenWorld::Desk& d : s.desks)
    if (d.shop == s.shop && d.pile > 0) {
      lying += d.pile;
      if (Flat(d.collector, s.me) < nearest)
        nearest = Flat(d.collector, s.me), money = &d.collector, pile = true;
    }
  for (const glm::vec3& m : s.money)
    if (Flat(m, s.shopTeleports[s.shop]) < 20) {
      ++lying;
      if (Flat(m, s.me) < nearest) nearest = Flat(m, s.me), money = &m, pile = false;
    }
  if (!money) return false;
  const bool urgent = s.wallet + lying >= cheapest || lying >= kBigPile || s.wallet == 0;
  if (urgentOnly && !urgent) return false;
  // A pile that grew while the character stood on its mat is only picked up by walking on
  // again.
  if (pile && goal_ == Goal::Money && arrivedAt_ >= 0 && s.time - arrivedAt_ > 1.0) {
    StepOff(*money);
    return true;
  }
  WalkTo(Goal::Money, *money, 0.3f);
  return true;
}

bool AutoPlayer::TendNextShop() {
  const SeenWorld& s = seen_;
  const int shops = static_cast<int>(s.shopNames.size());
  if (s.shop != shopNow_) shopNow_ = s.shop, inShopSince_ = s.time;
  const double stayed = s.time - inShopSince_;
  // Goods in hand are put on their shelves first, unless nothing takes them for long.
  if (shops < 2 || stayed < kShopVisit || (s.carried > 0 && stayed < 1.5 * kShopVisit))
    return false;
  // A teleport that does not happen is tried again after another visit.
  inShopSince_ = s.time;
  return GoToShop((s.shop + 1) % shops);
}

long long AutoPlayer::Signature() const {
  long long sign = seen_.carried;
  // At a desk, the queue and the pile move while it serves.
  if (goal_ == Goal::Serve)
    for (const SeenWorld::Desk& d : seen_.desks)
      if (Flat(d.at, target_) < 0.3f) sign += 1000LL * d.queue + 100000LL * d.pile;
  return sign;
}

void AutoPlayer::StepOff(const glm::vec3& from) {
  const SeenWorld& s = seen_;
  const glm::vec3 inward = s.shopTeleports[s.shop] - from;
  stepOffTo_ = from + 1.8f * glm::normalize(glm::vec3(inward.x, 0, inward.z) + glm::vec3(1e-4f));
  stepOffUntil_ = s.time + 1.2;
  WalkTo(goal_, stepOffTo_, 0.2f);
}

bool AutoPlayer::Ignored(const glm::vec3& at) const {
  return seen_.time < ignoreUntil_ && Flat(at, ignoreAt_) < 0.3f;
}

bool AutoPlayer::DecideWork() {
  const SeenWorld& s = seen_;
  if (s.time < stepOffUntil_) {
    WalkTo(goal_, stepOffTo_, 0.2f);
    return true;
  }
  // Standing in a zone that has stopped giving or taking (it handed over what it had when
  // the character walked in): a step off and on again, and after twice, something else.
  // However it came about (a zone that never opens, a spot that cannot be reached), a
  // goal that changed nothing for a long while is dropped for a while.
  // Progress restarts both clocks.
  if (s.carried != signSince_) goalSince_ = s.time, signSince_ = s.carried;
  if (arrivedAt_ >= 0 && Signature() != signAtArrival_)
    arrivedAt_ = s.time, signAtArrival_ = Signature();
  if ((goal_ == Goal::Deliver || goal_ == Goal::Harvest || goal_ == Goal::Trash) &&
      s.time - goalSince_ > 20 && !Ignored(target_)) {
    ignoreAt_ = target_;
    ignoreUntil_ = s.time + 30;
    goalSince_ = s.time;
  }
  const bool serving = goal_ == Goal::Serve;
  if ((serving || goal_ == Goal::Deliver || goal_ == Goal::Harvest || goal_ == Goal::Trash) &&
      !walking_ && arrivedAt_ >= 0 && s.time - arrivedAt_ > (serving ? 5.0 : 2.0) &&
      Signature() == signAtArrival_) {
    stalls_ = Flat(target_, stalledAt_) < 0.3f ? stalls_ + 1 : 1;
    stalledAt_ = target_;
    if (stalls_ >= 3) {
      ignoreAt_ = target_;
      ignoreUntil_ = s.time + 30;
      stalls_ = 0;
    } else {
      StepOff(target_);
      return true;
    }
  }
  // At the bin, the hands are emptied whole.
  if (goal_ == Goal::Trash && s.carried > 0 && !Ignored(target_)) {
    WalkTo(Goal::Trash, target_, 0.25f);
    return true;
  }
  // A boost manager waiting by the door: walk into it for its offer.
  if (s.managerWaiting && !s.boostRunning && s.managerShop == s.shop) {
    WalkTo(Goal::Boost, s.manager, 0.5f);
    return true;
  }
  // Paying in: stay on the pad while there is money.
  const SeenWorld::Pad* best = nullptr;
  for (const SeenWorld::Pad& p : s.pads)
    if (p.shop == s.shop && Flat(p.at, s.me) < 0.6f && s.wallet > 0 && p.remaining <= s.wallet) {
      WalkTo(Goal::Pay, p.at, 0.15f);
      return true;
    }
  for (const SeenWorld::Pad& p : s.pads)
    if (p.shop == s.shop && p.remaining <= s.wallet &&
        (!best || p.remaining < best->remaining ||
         (p.remaining == best->remaining && Flat(p.at, s.me) < Flat(best->at, s.me))))
      best = &p;
  if (best) {
    WalkTo(Goal::Buy, best->at, 0.15f);
    return true;
  }
  if (finished_ && TendNextShop()) return true;
  // The staff window, now and then, when there may be a hire to pay.
  if ((s.time >= nextStaffVisit_ && s.wallet >= cheapestStaff_) ||
      (s.staffHint && s.time >= nextStaffVisit_ - 25))
    if (const SeenWorld::Button* staff = FindButton("UpgradesButton")) {
      goal_ = Goal::Staff;
      nextStaffVisit_ = s.time + 30;
      Tap(*staff);
      return true;
    }
  // Something another shop sells is affordable and nothing here is: go there and buy it.
  for (const SeenWorld::Pad& p : s.pads)
    if (p.shop != s.shop && p.remaining <= s.wallet && GoToShop(p.shop)) return true;
  // Customers waiting at a desk nobody serves.
  for (const SeenWorld::Desk& d : s.desks)
    if (d.shop == s.shop && !d.staffed && d.queue > 0 && !Ignored(d.at)) {
      WalkTo(Goal::Serve, d.at, 0.2f);
      return true;
    }
  // Money: the piles at the desks and notes on the floor; fetched at once when it pays
  // for something on sale, else when there is nothing better to do.
  if (GoForMoney(true)) return true;
  // Picking: the ripe bed or the machine's products whose good is most missed on the
  // shelves, while the hands have room and the shelves room for what is picked.
  auto carriedOf = [&s](const std::string& good) {
    for (const auto& [g, n] : s.carriedGoods)
      if (g == good) return n;
    return 0;
  };
  // Goods no shelf of this shop takes (brought from another shop, or picked up on the way
  // before their shelf was bought) only take room in the hands: to the bin first.
  for (const auto& [good, n] : s.carriedGoods) {
    bool shelved = false;
    for (const SeenWorld::Shelf& sh : s.shelves)
      shelved = shelved || (sh.shop == s.shop && sh.good == good);
    if (!shelved)
      for (const auto& [bin, shop] : s.trash)
        if (shop == s.shop) {
          WalkTo(Goal::Trash, bin, 0.25f);
          return true;
        }
  }
  const glm::vec3* pick = nullptr;
  float bestScore = 1e9f;
  auto consider = [&](const glm::vec3& at, const std::string& good) {
    const int want = ShelfRoom(good, true) - carriedOf(good);
    if (want <= 0 || Ignored(at)) return;
    // Near first, but an empty shelf draws from further away.
    int room = 0, capacity = 0;
    for (const SeenWorld::Shelf& sh : s.shelves)
      if (sh.shop == s.shop && sh.good == good)
        room += sh.capacity - sh.count, capacity += sh.capacity;
    float score = Flat(at, s.me) - 6.0f * room / std::max(1, capacity);
    // Once every shop runs, the workers keep most shelves full: a good whose shelves stand
    // empty is one only the player brings, with customers waiting for it. It comes first.
    if (finished_ && room == capacity) score -= 20;
    if (score < bestScore) bestScore = score, pick = &at;
  };
  if (s.carried < s.capacity) {
    for (const SeenWorld::Bed& b : s.beds)
      if (b.shop == s.shop && b.ripe > 0) consider(b.at, b.good);
    for (const SeenWorld::Output& o : s.outputs)
      if (o.shop == s.shop) consider(o.at, o.good);
  }
  if (pick) {
    WalkTo(Goal::Harvest, *pick, 0.25f);
    return true;
  }
  // Delivering: the nearest shelf with room for one of the goods in hand.
  const SeenWorld::Shelf* shelf = nullptr;
  bool wanted = false;
  for (const SeenWorld::Shelf& sh : s.shelves) {
    if (sh.shop != s.shop || carriedOf(sh.good) == 0) continue;
    wanted = true;
    if (sh.count < sh.capacity && !Ignored(sh.at) &&
        (!shelf || Flat(sh.at, s.me) < Flat(shelf->at, s.me)))
      shelf = &sh;
  }
  if (shelf) {
    WalkTo(Goal::Deliver, shelf->at, 0.25f);
    return true;
  }
  // Full hands that nothing takes now: to the bin, so that work goes on.
  if (s.carried > 0 && (!wanted || s.carried >= s.capacity))
    for (const auto& [bin, shop] : s.trash)
      if (shop == s.shop) {
        WalkTo(Goal::Trash, bin, 0.25f);
        return true;
      }
  // The pump, while its beds are not all in bloom and their good is wanted.
  for (const SeenWorld::Pump& p : s.pumps)
    if (p.shop == s.shop && !p.automated && p.thirsty && ShelfRoom(p.good, true) > 0) {
      WalkTo(Goal::Water, p.at, 0.2f);
      return true;
    }
  if (GoForMoney(false)) return true;
  // Nothing to do here: back to the shop with the most on its shelves to tend, to earn
  // for what is on sale.
  int busiest = -1, most = 0;
  for (size_t shop = 0; shop < s.shopNames.size(); ++shop) {
    int shelves = 0;
    for (const SeenWorld::Shelf& sh : s.shelves) shelves += sh.shop == static_cast<int>(shop);
    if (shelves > most) most = shelves, busiest = static_cast<int>(shop);
  }
  if (busiest >= 0 && busiest != s.shop && !s.pads.empty() && GoToShop(busiest)) return true;
  return false;
}
