/*
 * Feeds customers to the registered shops from one endless routine, which waits, then makes one
 * attempt per shop. An attempt checks the shop, collects the goods of its open vitrines, picks a
 * table row, draws an order and has the fabrique build the customer. Two members carry data
 * between these steps: _availableResources must be filled before an order is drawn, and drawing it
 * sets _wrappingChance for the build. The shop's wisitorsCount rises here and falls in
 * OnCustomerRemove, which is what lets new customers in under the cap.
 */
#include "game/shop/CustomerGenerator.h"

#include <algorithm>

#include "engine/base/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"
#include "game/shop/Customer.h"
#include "game/shop/CustomerGenerationFabrique.h"
#include "game/shop/MagazineManager.h"
#include "game/shop/Magazines.h"
#include "game/staff/ManagersSpawner.h"
#include "game/stations/MagazineObjects.h"
#include "game/ui/Tutorial.h"

MEADOW_COMPONENT(CustomerGenerator);

namespace {

// Used twice: it divides the delay and multiplies the cap. With a multiplier of 2, a delay of 1
// second becomes 0.5 and a cap of 4 becomes 8.
float CustomersMultiplier() {
  const float m = ManagersSpawner::Multiplier(Utils::ManagerType::DoubleCustomers);
  return m > 0 ? m : 1.0f;  // a broken multiplier must not stop or flood the shops
}

bool IsTeddy(const ObjectSettings* good) {
  return good && good->type == Utils::ObjectType::Teddy;
}

// The result points into the vector, so it must be used before the next emplace_back, which may
// move the lines.
WantedResource* LineOf(std::vector<WantedResource>& order, const ObjectSettings* good) {
  for (WantedResource& line : order)
    if (line.type == good) return &line;
  return nullptr;
}

}  // namespace

void CustomerGenerator::CustomerGenerationSettings::Serialize(engine::Archive& a) {
  a("vitrinesCount", vitrinesCount)("maxCustomers", maxCustomers)("wantedProductsCountRange",
                                                                  wantedProductsCountRange);
}

void CustomerGenerator::Awake() {
  _generationFabrique = gameObject()->GetComponent<CustomerGenerationFabrique>();
}

void CustomerGenerator::Start() {
  engine::StartRoutine(this, SpawnProcess());
}

engine::Routine CustomerGenerator::SpawnProcess() {
  while (true) {
    // The delay is worked out afresh on each pass, so a boost that starts during a wait shortens
    // the next one.
    co_await engine::WaitForSeconds{spawnDelay / CustomersMultiplier()};
    GenerateCustomerTest();
  }
}

void CustomerGenerator::GenerateCustomerTest() {
  Magazines* registry = Magazines::Instance();
  if (!registry) return;
  for (const engine::Ref<MagazineManager>& shop : registry->magazineList)
    if (shop) GenerateCustomer(shop.Get());
}

void CustomerGenerator::GenerateCustomer(MagazineManager* magazineManager) {
  Magazines* registry = Magazines::Instance();
  if (!magazineManager || !registry || !magazineManager->CanGenerateCustomer()) return;
  const std::vector<MagazineObjects*> vitrines = registry->GetAvailableVitrines(magazineManager);
  if (vitrines.empty() || !magazineManager->Cassa()) return;
  // Refilled for each shop, since the list is shared by them all. Two vitrines of one good give
  // two entries, which doubles that good's share of the draw.
  _availableResources.clear();
  for (MagazineObjects* v : vitrines)
    if (ObjectSettings* good = v->GetObjectsSettings()) _availableResources.push_back(good);
  const CustomerGenerationSettings settings =
      GetGenerationSettings(static_cast<int>(vitrines.size()));
  const float m = CustomersMultiplier();
  // Compared as floats, so a fractional cap rounds up in effect: 1.5 times 3 is 4.5, a fifth
  // customer is still let in at a count of 4, and the shop is full at 5. A cap of 0 lets nobody
  // in.
  if (m * static_cast<float>(settings.maxCustomers) <=
      static_cast<float>(magazineManager->wisitorsCount))
    return;
  const Tutorial* tutorial = Tutorial::Instance();
  // Until the tutorial is completed, a customer entering an empty shop gets an order of a fixed
  // size, whatever the table says.
  const bool fixed =
      tutorial && !tutorial->tutorialCompleted && magazineManager->wisitorsCount == 0;
  engine::Transform* spawn = magazineManager->GetRandomSpawnPoint();
  const glm::vec3 at = spawn ? spawn->position() : magazineManager->transform()->position();
  // Must run before the fabrique call below, because it also sets the _wrappingChance passed
  // there.
  std::vector<WantedResource> order =
      GenerateWantedProductList(settings, magazineManager->Wrapper() != nullptr, fixed);
  // A table entry that orders nothing makes no customer: it would only walk in and out.
  if (order.empty() || !_generationFabrique) return;
  Customer* customer =
      _generationFabrique->GenerateRandomCustomer(at, std::move(order), _wrappingChance,
                                                  magazineManager);
  if (!customer) return;
  customer->CustomerRemoveEvent.Add(this, &CustomerGenerator::OnCustomerRemove);
  // Counted after the build has succeeded, so a failed attempt takes no place under the cap.
  ++magazineManager->wisitorsCount;
  ++magazineManager->customersCreated;
}

CustomerGenerator::CustomerGenerationSettings CustomerGenerator::GetGenerationSettings(
    int magazinesCount) const {
  CustomerGenerationSettings found;
  // The last matching row wins, so the table has to be in ascending order of vitrinesCount. With
  // rows for 1, 3 and 5 vitrines, a shop with 4 gets the row for 3. If no row matches, the default
  // with maxCustomers 0 is returned and no customer comes.
  for (const CustomerGenerationSettings& s : generationSettings)
    if (s.vitrinesCount <= magazinesCount) found = s;
  return found;
}

// Keeps the drawing loop finite: a repeated teddy bear adds no unit, so with nothing else on offer
// the loop would spin forever. It is also false for an empty list, which keeps the random index
// from being drawn over no entries.
bool CustomerGenerator::CanAddUnit(const std::vector<WantedResource>& order) const {
  for (const ObjectSettings* good : _availableResources) {
    if (!IsTeddy(good)) return true;
    if (!std::any_of(order.begin(), order.end(),
                     [good](const WantedResource& l) { return l.type == good; }))
      return true;
  }
  return false;
}

std::vector<WantedResource> CustomerGenerator::GenerateWantedProductList(
    const CustomerGenerationSettings& settings, bool wrapExists, bool fixedProductCount) {
  const glm::ivec2 range = settings.wantedProductsCountRange;
  // The upper end of an integer draw is excluded, hence the + 1: a range of 1 to 3 calls Range(1,
  // 4).
  int n = engine::Random::Range(range.x, range.y + 1);
  if (fixedProductCount) n = 2;
  std::vector<WantedResource> order;
  // Counts pieces, not lines: two of one good and one of another make 3 units in 2 lines.
  int units = 0;
  // Ends early when only teddy bears already ordered are left to draw.
  while (units < n && CanAddUnit(order)) {
    ObjectSettings* r = _availableResources[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(_availableResources.size())))];
    if (WantedResource* line = LineOf(order, r)) {
      if (IsTeddy(r)) continue;  // one teddy bear per customer at most
      ++line->count;
    } else {
      order.emplace_back(r, 1);
    }
    ++units;
  }
  // With the default settings, 3 units give 5 / 100 = 0.05 and 2 units give 0, so the fixed
  // tutorial order is then not wrapped.
  _wrappingChance = wrapExists && static_cast<float>(units) >= minimumFlowersCountForWrapping
                        ? wrappingChance / 100.0f
                        : 0.0f;
  return order;
}

void CustomerGenerator::OnCustomerRemove(Customer* customer, MagazineManager* magazineManager) {
  // The count is held at zero or above, since a negative one would let in customers beyond the
  // cap.
  if (magazineManager && magazineManager->wisitorsCount > 0) --magazineManager->wisitorsCount;
  if (customer) customer->CustomerRemoveEvent.Remove(this, &CustomerGenerator::OnCustomerRemove);
}

void CustomerGenerator::Serialize(engine::Archive& a) {
  a("generationSettings", generationSettings)("spawnDelay", spawnDelay)(
      "wrappingChance", wrappingChance)("minimumFlowersCountForWrapping",
                                        minimumFlowersCountForWrapping);
}
