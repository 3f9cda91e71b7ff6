/*
 * Builds the SeenWorld that the player decides from, by reading scene objects and the labels drawn
 * on them. Survey does the wide search of the scene and keeps references; Look refreshes them at
 * intervals, then reads the current state through them and fills the result afresh. Within a look
 * the order matters: shop arrival points come first, since stations and managers are assigned to a
 * shop by them, and stations come before loose notes, since the desks found there tell which notes
 * belong to a pile. Windows, buttons and the joystick area are read last, as places on the screen.
 */
#include "game/autoplay/Perception.h"

#include <algorithm>
#include <cctype>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/CollectableObject.h"
#include "game/core/ObjectSettings.h"
#include "game/core/ObjectsHolder.h"
#include "game/player/JoystickController.h"
#include "game/player/PlayerController.h"
#include "game/player/SimpleJoystick.h"
#include "game/shop/CassaObject.h"
#include "game/shop/MagazineManager.h"
#include "game/shop/Magazines.h"
#include "game/shop/Money.h"
#include "game/shop/MoneyCollector.h"
#include "game/shop/MoneyManager.h"
#include "game/staff/Manager.h"
#include "game/stations/ExportMachineObject.h"
#include "game/stations/ObjectCreatorMachine.h"
#include "game/stations/ObjectGenerator.h"
#include "game/stations/ObjectVitrine.h"
#include "game/stations/PompObject.h"
#include "game/stations/PurchaserInfo.h"
#include "game/stations/TrashBin.h"
#include "game/stations/WateringTapObject.h"
#include "game/stations/ZoneTrigger.h"
#include "game/ui/UIPanel.h"

namespace {

std::string GoodOf(const ObjectSettings* good) {
  return good ? good->name() : std::string();
}

// Goes through the item's settings, so a carried item and a shelf's good are named alike and can
// be compared; a missing item or missing settings give an empty name.
std::string GoodOf(const CollectableObject* item) {
  return item ? GoodOf(item->Settings()) : std::string();
}

// Where a person stands to use a station: the middle of its floor zone.
glm::vec3 ZoneOf(const MagazineObjects& station) {
  // A station without a trigger falls back to its own position.
  if (station.trigger) return station.trigger->transform()->position();
  return station.transform()->position();
}

// The opacity a widget is drawn with: the product of its panel groups up the hierarchy.
float Opacity(const engine::Transform* t) {
  // Groups of 0.5 and 0.8 on two levels give 0.4, which Look treats as too faint to press. A group
  // that ignores its parents ends the climb, but only after the other groups on the same object
  // have been multiplied in. A disabled group has no say in either.
  float alpha = 1;
  for (; t; t = t->parent()) {
    bool stop = false;
    for (engine::PanelGroup* g : t->gameObject()->GetComponents<engine::PanelGroup>()) {
      if (!g->enabled()) continue;
      alpha *= g->alpha;
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) break;
  }
  return alpha;
}

// Joins the texts with single spaces and leaves out those that are blank once their tags are gone,
// so a button with no visible text gives an empty label.
std::string TextsUnder(engine::GameObject* object) {
  std::string out;
  for (engine::Text* t : object->GetComponentsInChildren<engine::Text>()) {
    std::string plain = Perception::PlainText(t->text);
    if (plain.empty()) continue;
    out += (out.empty() ? "" : " ") + plain;
  }
  return out;
}

// The name printed on the row a button sits in (a shop in the teleport window, a worker
// in the staff window).
std::string RowName(engine::Transform* t) {
  // Searches the children of the button, then of its parent, then of its grandparent, and stops
  // there so as not to pick up a name from farther up the window. The nearest level with an active
  // "Name" text wins.
  for (int up = 0; t && up < 3; ++up, t = t->parent())
    for (engine::Transform* c : t->children())
      if (c->gameObject()->name() == "Name" && c->gameObject()->activeInHierarchy())
        if (auto* text = c->gameObject()->GetComponent<engine::Text>())
          return Perception::PlainText(text->text);
  return {};
}

// An unbought station yields at most its purchase pad; a bought one is sorted by its type into the
// matching list. The shop index is passed in because it is worked out from positions in Look.
void LookAtStation(MagazineObjects& station, int shop, SeenWorld& out) {
  if (PurchaserInfo* pad = station.purchaserGameObject.Get())
    if (pad->gameObject()->activeInHierarchy() && !station.IsBought()) {
      SeenWorld::Pad p;
      p.at = pad->transform()->position();
      // A pad without a label, or with no digits on it, reads as -1 and is left out: there is no
      // price to go by.
      p.remaining = pad->priceLable ? Perception::NumberOn(pad->priceLable->text) : -1;
      p.station = station.gameObject()->name();
      p.shop = shop;
      if (p.remaining >= 0) out.pads.push_back(p);
    }
  if (!station.IsBought()) return;
  const glm::vec3 zone = ZoneOf(station);
  if (auto* bed = dynamic_cast<ObjectGenerator*>(&station)) {
    SeenWorld::Bed b;
    b.at = zone;
    b.good = GoodOf(bed->objectToSpawn.Get());
    b.ripe = bed->GetGrowdResourcesCount();
    b.slots = bed->objectsCount;
    // Beds that grow by themselves and honey zones need no water carried to them, so neither is
    // marked as watered.
    b.watered = !bed->automaticGrowing && !bed->isHoneyZone;
    b.honey = bed->isHoneyZone;
    b.shop = shop;
    out.beds.push_back(b);
  } else if (auto* vitrine = dynamic_cast<ObjectVitrine*>(&station)) {
    out.shelves.push_back({zone, GoodOf(vitrine->objectToView), vitrine->currentCount(),
                           vitrine->objectsCount, false, false, shop});
  } else if (auto* machine = dynamic_cast<ObjectCreatorMachine*>(&station)) {
    out.shelves.push_back({zone, GoodOf(machine->objectToView), machine->currentCount(),
                           machine->objectsCount, true, false, shop});
    // One machine can appear twice: as a shelf where its ingredient goes in, and as an output at
    // its exit zone while products lie there.
    if (machine->productCount() > 0 && machine->exitProductZoneTrigger)
      out.outputs.push_back({machine->exitProductZoneTrigger->transform()->position(),
                             GoodOf(machine->generatedObjectPrefab.Get()), machine->productCount(),
                             shop});
  } else if (auto* exporter = dynamic_cast<ExportMachineObject*>(&station)) {
    // A cart away on its trip takes nothing.
    const int room = exporter->travelling() ? 0 : exporter->objectsCount;
    out.shelves.push_back(
        {zone, GoodOf(exporter->objectToView), exporter->currentCount(), room, false, true, shop});
    // Money earned by the exporter is listed among the desks, so its mat also takes part in the
    // test for piled notes in Look.
    if (exporter->pileCount() > 0)
      if (auto* collector = exporter->gameObject()->GetComponentInChildren<MoneyCollector>())
        out.desks.push_back(
            {zone, collector->transform()->position(), 0, exporter->pileCount(), true, true, shop});
  } else if (auto* pump = dynamic_cast<PompObject*>(&station)) {
    SeenWorld::Pump p;
    p.at = zone;
    p.automated = pump->Automated();
    p.fill = pump->fill();
    p.shop = shop;
    for (const auto& tap : pump->wateringTaps) {
      // A tap that is watering, or whose beds still hold more than one flower, takes no
      // water: the bar fills for nothing.
      if (!tap || !tap->IsBought()) continue;
      // The pump is given the good of the last bought bed found, going through its bought taps in
      // order.
      for (const auto& bed : tap->flowers)
        if (bed && bed->IsBought()) p.good = GoodOf(bed->objectToSpawn.Get());
      // One bought tap in need is enough to make the whole pump thirsty.
      if (tap->IsEmpty && tap->GetFlowersCount() <= 1) p.thirsty = true;
    }
    out.pumps.push_back(p);
  } else if (auto* desk = dynamic_cast<CassaObject*>(&station)) {
    SeenWorld::Desk d;
    d.at = zone;
    auto* collector = desk->gameObject()->GetComponentInChildren<MoneyCollector>();
    // Without a collector the desk's own zone stands in for the mat.
    d.collector = collector ? collector->transform()->position() : zone;
    d.queue = desk->queueLength();
    d.pile = desk->pileCount();
    d.wrapper = desk->wrapper;
    d.staffed = desk->casierOnPosition();
    d.shop = shop;
    out.desks.push_back(d);
  } else if (dynamic_cast<TrashBin*>(&station)) {
    out.trash.push_back({zone, shop});
  }
}

}  // namespace

// Reads the first run of digits after the tags are stripped, so "<size=20>45" gives 45 and not 20.
// A label without digits gives -1, which callers can tell from a real zero.
int Perception::NumberOn(const std::string& label) {
  const std::string plain = PlainText(label);
  for (size_t i = 0; i < plain.size(); ++i)
    if (std::isdigit(static_cast<unsigned char>(plain[i]))) {
      long long v = 0;
      while (i < plain.size() && std::isdigit(static_cast<unsigned char>(plain[i])) &&
             v < 1000000000)
        v = v * 10 + (plain[i++] - '0');
      return static_cast<int>(v);
    }
  return -1;
}

// Drops everything between angle brackets, turns line breaks into spaces and trims the ends:
// "<b>Big</b>\nShop " becomes "Big Shop". An opening bracket that is never closed swallows the
// rest of the label.
std::string Perception::PlainText(const std::string& label) {
  std::string out;
  bool tag = false;
  for (char c : label) {
    if (c == '<')
      tag = true;
    else if (c == '>')
      tag = false;
    else if (!tag)
      out += c == '\n' ? ' ' : c;
  }
  const auto first = out.find_first_not_of(' ');
  // Text made up of spaces alone ends here, before the trimming below needs a first and last
  // character.
  if (first == std::string::npos) return {};
  return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

namespace {

// Replaces the whole list, so nothing from an earlier survey lingers. Readers call Get() and check
// the result for null before using an entry.
template <class T>
void Keep(const std::vector<T*>& found, std::vector<engine::Ref<T>>& into) {
  into.clear();
  for (T* t : found) into.emplace_back(t);
}

}  // namespace

void Perception::Survey(engine::World& world) {
  // Look repeats the survey each time for as long as no player is found, without waiting for the
  // interval.
  player_ = world.FindObjectOfType<PlayerController>();
  touchArea_ = world.FindObjectOfType<JoystickController>();
  // Hidden ones too: a window that opens shows what the last survey found hidden.
  Keep(world.FindObjectsOfType<MagazineObjects>(true), stations_);
  Keep(world.FindObjectsOfType<UIPanel>(true), panels_);
  Keep(world.FindObjectsOfType<engine::Button>(true), buttons_);
  // Notes and managers made during play stand at the top of the scene, where every look
  // finds them; the survey keeps those placed inside it (the start-money pile).
  notes_.clear();
  // Notes with no parent are skipped because Look collects those from the scene's roots; keeping
  // them here too would list them twice.
  for (Money* note : world.FindObjectsOfType<Money>())
    if (note->transform()->parent()) notes_.emplace_back(note);
  managers_.clear();
  for (Manager* m : world.FindObjectsOfType<Manager>())
    if (m->transform()->parent()) managers_.emplace_back(m);
}

// Gives the live position from the surveyed player without a full look, and nothing when there has
// been no survey yet or the player is gone.
std::optional<glm::vec3> Perception::Where() const {
  if (PlayerController* player = player_.Get()) return player->transform()->position();
  return std::nullopt;
}

void Perception::Look(engine::World& world, SeenWorld& out) {
  // Must be read before the result is reset on the next line, because it tells whether the
  // previous look saw a window.
  const bool windowOpen = !out.openWindow.empty();
  out = SeenWorld{};
  out.time = world.time().time;
  if (out.time - surveyedAt_ >= kSurveyEvery || !player_) {
    Survey(world);
    surveyedAt_ = out.time;
  } else if (windowOpen) {
    // An open window's rows may change from one look to the next.
    Keep(world.FindObjectsOfType<engine::Button>(true), buttons_);
  }
  // Both lists are rebuilt on each look from two sources that do not overlap: active roots of the
  // scene, and the surveyed objects that have a parent.
  loose_.clear();
  walking_.clear();
  for (engine::Transform* root : world.roots()) {
    engine::GameObject* o = root->gameObject();
    if (!o->activeInHierarchy()) continue;
    if (Money* note = o->GetComponent<Money>()) loose_.push_back(note);
    if (Manager* m = o->GetComponent<Manager>()) walking_.push_back(m);
  }
  for (const auto& ref : notes_)
    if (Money* note = ref.Get(); note && note->gameObject()->activeInHierarchy())
      loose_.push_back(note);
  for (const auto& ref : managers_)
    if (Manager* m = ref.Get(); m && m->gameObject()->activeInHierarchy()) walking_.push_back(m);

  PlayerController* player = player_.Get();
  Magazines* registry = Magazines::Instance();
  // Leaving here keeps the result from being marked ready, with just the time filled in.
  if (!player || !registry) return;
  out.ready = true;
  out.me = player->transform()->position();
  if (ObjectsHolder* holder = player->holder()) {
    out.capacity = holder->Capacity();
    for (const auto& item : holder->objects()) {
      if (!item) continue;
      ++out.carried;
      const std::string good = GoodOf(item.Get());
      // Overwritten for each item, so it ends as the good of the last one held; the tally below
      // keeps a count per good, in the order they first appear.
      out.carriedGood = good;
      auto it = std::find_if(out.carriedGoods.begin(), out.carriedGoods.end(),
                             [&](const auto& g) { return g.first == good; });
      if (it == out.carriedGoods.end())
        out.carriedGoods.push_back({good, 1});
      else
        ++it->second;
    }
  }
  // The balance is taken from the printed label, and an unreadable one counts as 0 instead of -1.
  if (MoneyManager* wallet = MoneyManager::Instance())
    if (wallet->moneyLable) out.wallet = std::max(0, NumberOn(wallet->moneyLable->text));

  // Which shop a thing stands in: the one whose arrival point is nearest.
  auto shopAt = [&out](const glm::vec3& at) {
    // With no shops listed the answer is 0, so callers get an index even when there is nothing
    // behind it.
    int best = 0;
    float nearest = 1e30f;
    for (size_t i = 0; i < out.shopTeleports.size(); ++i) {
      const float d = glm::length(out.shopTeleports[i] - at);
      if (d < nearest) nearest = d, best = static_cast<int>(i);
    }
    return best;
  };
  // Has to run before the first call to shopAt, which searches this list. A shop without an
  // arrival point still gets an entry, placed far away so that it is hardly ever nearest, which
  // keeps positions and names on the registry's indices.
  for (const auto& shop : registry->magazineList) {
    out.shopTeleports.push_back(shop && shop->teleportPosition ? shop->teleportPosition->position()
                                                               : glm::vec3(1e6f));
    out.shopNames.push_back(shop ? shop->magazineName : std::string());
  }
  out.shop = shopAt(out.me);
  // Every station, the beds of the taps among them.
  for (const auto& ref : stations_)
    if (MagazineObjects* station = ref.Get(); station && station->gameObject()->activeInHierarchy())
      LookAtStation(*station, shopAt(station->transform()->position()), out);

  for (Money* note : loose_) {
    // Notes still in the air are passed over, as their position is not yet where they will lie.
    if (note->flying()) continue;
    // Notes in a pile are collected from the pile's mat, which the desks report.
    const glm::vec3 at = note->transform()->position();
    bool piled = false;
    // Height is left out of the distance, so a note high on a stack still counts as piled. One
    // that lies 1 off in both x and z is about 1.41 away and belongs to the mat.
    for (const SeenWorld::Desk& d : out.desks)
      piled = piled || glm::length(glm::vec2(at.x - d.collector.x, at.z - d.collector.z)) < 1.5f;
    if (piled) continue;
    out.money.push_back(note->transform()->position());
  }

  for (Manager* m : walking_) {
    if (m->state() == Manager::ManagerState::MakeBoost) out.boostRunning = true;
    engine::Transform* target = m->currentTarget();
    // A manager on the way to a shop counts as waiting once within 0.8 of the target. If several
    // are, the last one found is reported.
    if (m->state() == Manager::ManagerState::GoToMagazine && target &&
        glm::length(target->position() - m->transform()->position()) < 0.8f) {
      out.managerWaiting = true;
      out.manager = m->transform()->position();
      out.managerShop = shopAt(out.manager);
    }
  }

  // The window opened last is taken as the one on top. The comparison allows equality so that a
  // panel whose stamp is 0 can still be chosen; on a tie the later one in the list wins.
  uint64_t newest = 0;
  for (const auto& ref : panels_)
    if (UIPanel* panel = ref.Get(); panel && panel->gameObject()->activeInHierarchy() &&
                                    panel->TakesInput() && panel->openedAt() >= newest) {
      newest = panel->openedAt();
      out.openWindow = panel->gameObject()->name();
    }
  for (const auto& ref : buttons_) {
    engine::Button* button = ref.Get();
    // The opacity test comes last since it climbs the hierarchy, while the cheaper tests rule out
    // many buttons first. Below one half a button is treated as not there.
    if (!button || !button->gameObject()->activeInHierarchy() || !button->IsInteractable() ||
        Opacity(button->transform()) < 0.5f)
      continue;
    auto* rect = button->gameObject()->GetComponent<engine::RectTransform>();
    if (!rect) continue;
    const engine::ScreenRect r = rect->ScreenRectangle();
    // A visible "Finger" directly under any pressable button raises the staff hint for the whole
    // look.
    for (engine::Transform* c : button->transform()->children())
      if (c->gameObject()->name() == "Finger" && c->gameObject()->activeInHierarchy())
        out.staffHint = true;
    // The tap point is the middle of the drawn rectangle, in screen coordinates.
    out.buttons.push_back({(r.min + r.max) * 0.5f, button->gameObject()->name(),
                           TextsUnder(button->gameObject()), RowName(button->transform())});
  }
  if (JoystickController* area = touchArea_.Get())
    if (auto* rect = area->gameObject()->GetComponent<engine::RectTransform>()) {
      const engine::ScreenRect r = rect->ScreenRectangle();
      // Low on the screen, where a thumb rests, but clear of the bottom edge.
      out.touchCentre = {0.5f * (r.min.x + r.max.x), r.min.y + 0.3f * (r.max.y - r.min.y)};
    }
  if (SimpleJoystick* stick = SimpleJoystick::Instance())
    if (auto* rect = stick->gameObject()->GetComponent<engine::RectTransform>()) {
      // The reach follows the shorter side, so it fits inside the stick either way: a 200 by 240
      // rectangle gives 70.
      const engine::ScreenRect r = rect->ScreenRectangle();
      out.stickReach = 0.35f * std::min(r.max.x - r.min.x, r.max.y - r.min.y);
    }
}
