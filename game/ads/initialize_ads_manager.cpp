/*
 * Reads the saved "RemoveAds" value, copies the scene's ad unit ids into the shared manager,
 * starts it and leaves one banner showing. The ids go in before InitializeAds, which is called
 * only after every id is set. A missing manager or a saved value of 1 ends the start-up before any
 * id is copied.
 */
#include "game/ads/initialize_ads_manager.h"

#include "game/ads/ads.h"
#include "game/state/saved_keys.h"
#include "platform/core/world.h"
#include "platform/scene/registry.h"

namespace game {

void InitializeAdsManager::start() {
  sd::Prefs& prefs = world().prefs();
  // A missing key is written as 0; a failed write is only logged and the start-up goes on.
  if (!prefs.has_key(keys::kRemoveAds) && !prefs.set_int(keys::kRemoveAds, 0)) world().console().log(prefs.last_error());
  if (prefs.get_int(keys::kRemoveAds) == 1) return;

  Ads* ads = Ads::Instance(world());
  if (!ads) return;
  ads->AdmobAppOpenID = myAdmobAppOpenID;
  ads->AdmobBannerID = myAdmobBannerID;
  ads->AdmobAdaptiveBannerID = myAdmobAdaptiveBannerID;
  ads->RectBannerID = myAdmobRectBannerID;
  ads->AdmobNativeAdvanceID = myAdmobNativeAdvanceID;
  ads->AdmobIntersID = myAdmobIntersID;
  ads->myAdmobRewardedID = myAdmobRewardedID;
  ads->SecondNetworkGameID = mySecondNetworkGameID;

  // Broader than the test above: a saved value such as 2 gets this far, so the ids are copied but
  // no ads start.
  if (prefs.get_int(keys::kRemoveAds) != 0) return;
  ads->InitializeAds();
  ads->HideAdmobBannerTop();
  ads->HideAdmobBannerTop2();
  ads->HideAdmobBannerRectangle();
  ads->HideTopadaptivebanner();
  ads->HideBannerSmallRectangle();
  // Comes after the hides, since one of them hides this same banner.
  ads->ShowBannerTop2();
}

SD_COMPONENT(InitializeAdsManager) {
  f.field("myAdmobAppOpenID", &InitializeAdsManager::myAdmobAppOpenID);
  f.field("myAdmobBannerID", &InitializeAdsManager::myAdmobBannerID);
  f.field("myAdmobAdaptiveBannerID", &InitializeAdsManager::myAdmobAdaptiveBannerID);
  f.field("myAdmobNativeAdvanceID", &InitializeAdsManager::myAdmobNativeAdvanceID);
  f.field("myAdmobRectBannerID", &InitializeAdsManager::myAdmobRectBannerID);
  f.field("myAdmobIntersID", &InitializeAdsManager::myAdmobIntersID);
  f.field("myAdmobRewardedID", &InitializeAdsManager::myAdmobRewardedID);
  f.field("mySecondNetworkGameID", &InitializeAdsManager::mySecondNetworkGameID);
}

}  // namespace game
