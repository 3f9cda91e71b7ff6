/*
 * Switches the two buy buttons of one pump automation according to the wallet and, once it is
 * bought, hides both and automates the pump.
 */
#include "game/staff/PompUpgrade.h"

#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"
#include "game/core/PriceText.h"
#include "game/shop/MoneyManager.h"
#include "game/stations/PompObject.h"

MEADOW_COMPONENT(PompUpgrade);

void PompUpgrade::OnBuyUpgrade() {
  if (priceButton) priceButton->SetActive(false);
  if (ad_Button) ad_Button->SetActive(false);
  if (pomp) pomp->AutomatePomp();
}

// A price equal to the balance is still affordable: at price 100, money 100 shows the price button
// and money 99 the ad button. No wallet counts as no money. An automated pump skips this check and
// just has its ad button hidden.
void PompUpgrade::SetupPrice() {
  const bool automated = pomp && pomp->Automated();
  if (!automated) {
    MoneyManager* wallet = MoneyManager::Instance();
    const float money = wallet ? wallet->Money() : 0;
    if (price > money) {
      if (priceButton) priceButton->SetActive(false);
      if (ad_Button) ad_Button->SetActive(true);
      return;
    }
    if (priceText) priceText->text = "<sprite=0>" + Utils::PriceText(price);
    if (priceButton) priceButton->SetActive(true);
  }
  if (ad_Button) ad_Button->SetActive(false);
}

void PompUpgrade::Serialize(engine::Archive& a) {
  a("price", price)("pomp", pomp)("priceButton", priceButton)("priceText", priceText)(
      "indicator", indicator)("ad_Button", ad_Button);
}
