// The one-time start and the requests that create and load the manager's ads.

#include "game/ads/ad_placements.h"
#include "game/ads/ads.h"
#include "platform/ads/ads_sdk.h"

namespace game {

// The returned function captures a weak reference instead of this. Locking it on each event yields
// the manager while it lives and nothing afterwards, when the event is dropped.
template <class... A>
std::function<void(A...)> Ads::guarded(void (Ads::*handler)(A...)) {
  std::weak_ptr<Ads*> alive = alive_;
  return [alive, handler](A... args) {
    if (auto self = alive.lock()) ((*self)->*handler)(args...);
  };
}

void Ads::InitializeAds() {
  if (isInitialized) return;
  // Raised before the SDK is looked up, so the start is tried once per process even when the world
  // has no SDK.
  isInitialized = true;
  sd::ads::AdsSdk* s = sdk();
  if (!s) return;
  sd::ads::RequestConfiguration config;
  config.same_app_key_enabled = true;
  s->set_request_configuration(config);
  s->initialize([] {});  // nothing waits for it
  RequestBanner();
  RequestInterstitial();
  // Must run before the handlers are attached, since it creates the object they are attached to.
  RequestRewardBasedVideo();
  // Only this first rewarded ad carries the handlers.
  rewardBasedVideo->on_loaded(guarded(&Ads::HandleRewardedAdLoaded));
  rewardBasedVideo->on_failed_to_load(guarded(&Ads::HandleRewardedAdFailedToLoad));
  rewardBasedVideo->on_opening(guarded(&Ads::HandleRewardedAdOpening));
  rewardBasedVideo->on_failed_to_show(guarded(&Ads::HandleRewardedAdFailedToShow));
  rewardBasedVideo->on_user_earned_reward(guarded(&Ads::HandleUserEarnedReward));
  rewardBasedVideo->on_closed(guarded(&Ads::HandleRewardedAdClosed));
}

void Ads::RequestBanner() {
  sd::ads::AdsSdk* s = sdk();
  if (!s) return;
  using sd::ads::AdPosition;
  using sd::ads::AdSize;
  // Worked out from the orientation at the time of the request, so a new size needs a new request.
  const AdSize adaptive = s->anchored_adaptive_size(s->orientation());
  // Each assignment destroys the view held before, so a repeated request replaces all five
  // banners.
  bannerView = s->create_banner(placements::kBanner, AdmobBannerID, AdSize::banner(), AdPosition::BottomRight);
  adaptivebannerView = s->create_banner(placements::kAdaptiveTop, AdmobAdaptiveBannerID, adaptive, AdPosition::Top);
  TopadaptivebannerView =
      s->create_banner(placements::kSmart, AdmobAdaptiveBannerID, AdSize::smart_banner(), AdPosition::Bottom);
  rectBannerView =
      s->create_banner(placements::kRectangle, RectBannerID, AdSize::medium_rectangle(), AdPosition::BottomLeft);
  rectsmallBannerView = s->create_banner(placements::kIab, RectBannerID, AdSize::iab_banner(), AdPosition::Top);
  const sd::ads::AdRequest request;
  adaptivebannerView->load(request);
  TopadaptivebannerView->load(request);
  bannerView->load(request);
  rectBannerView->load(request);
  rectsmallBannerView->load(request);
}

void Ads::RequestInterstitial() {
  sd::ads::AdsSdk* s = sdk();
  if (!s) return;
  // Replaces and destroys any interstitial still held, shown or not.
  interstitial = s->create_interstitial(placements::kInterstitial, AdmobIntersID);
  interstitial->load(sd::ads::AdRequest{});
}

void Ads::RequestRewardBasedVideo() {
  sd::ads::AdsSdk* s = sdk();
  if (!s) return;
  rewardBasedVideo = s->create_rewarded(placements::kRewarded, myAdmobRewardedID);
  rewardBasedVideo->load(sd::ads::AdRequest{});
}

void Ads::RequestAndLoadAppOpenAd() {
  sd::ads::AdsSdk* s = sdk();
  if (!s) return;
  // Clears out finished loads first, so the list holds only those still pending plus the new one
  // instead of growing with every call.
  std::erase_if(appOpenLoads_, [](const sd::ads::PendingLoad& p) { return !p.pending(); });
  std::weak_ptr<Ads*> alive = alive_;
  appOpenLoads_.push_back(s->load_app_open(
      placements::kAppOpen, AdmobAppOpenID, sd::ads::Orientation::Portrait, sd::ads::AdRequest{},
      [alive](std::unique_ptr<sd::ads::AppOpenAd> ad, const sd::ads::AdError* error) {
        // The load can finish after the manager is gone; the ad is then released with the
        // callback's parameter.
        auto self = alive.lock();
        if (!self) return;
        if (error) {
          (*self)->world().console().log("Failed to load the ad. (reason: " + error->message + ")");
          // Leaving here keeps an app-open ad from an earlier load in place.
          return;
        }
        (*self)->appOpenAds = std::move(ad);
      }));
}

}  // namespace game
