/*
 * Start finds the button and its loading child, then Show sets both from one flag, so they cannot
 * disagree.
 */
#include "meta/look_ads_view.h"

#include "foundation/notification_manager.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "services/ads_manager.h"

namespace tidewater {

void LookAdsView::Start() {
  button_ = GetGameObject().GetComponent<tw::Button>();
  loading_ = GetGameObject().FindChild(kLoading);
  if (NotificationManager* n = NotificationManager::Instance()) {
    adsListener_ = n->adsStatesChangeAction.AddScoped([this](bool loaded) { Show(loaded); });
  }
  // The listener reports only later changes, so the present state is read once; no manager counts
  // as not loaded.
  const AdsManager* ads = AdsManager::Instance();
  Show(ads && ads->IsLoaded());
}

void LookAdsView::Show(bool loaded) {
  if (button_) button_->SetInteractable(loaded);
  if (loading_) loading_->SetActive(!loaded);
}

}  // namespace tidewater
