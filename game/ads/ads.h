#pragma once
// The process-wide ad manager: five banner views, one interstitial, one rewarded and one
// app-open ad on an object of its own ("AdsManager") that survives scene loads. Callers reach
// it through Instance(); no caller waits for an ad or looks at an outcome.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/ad_objects.h"
#include "platform/core/component.h"

namespace sd {
class World;
namespace ads {
class AdsSdk;
}
}  // namespace sd

namespace game {

class Ads : public sd::Component {
 public:
  // Filled by InitializeAdsManager before the first initialisation.
  std::string AdmobAppOpenID;
  std::string AdmobBannerID;
  std::string AdmobAdaptiveBannerID;  // the adaptive top banner and the smart banner
  std::string RectBannerID;           // the medium rectangle and the IAB banner
  std::string AdmobNativeAdvanceID;   // no operation uses it
  std::string AdmobIntersID;
  std::string myAdmobRewardedID;
  std::string SecondNetworkGameID;  // no operation uses it

  int rewardType = 0;  // the kind given to the last ShowRewardBasedVideo

  static Ads* instance;
  static bool isInitialized;   // raised by the first InitializeAds of the process
  static bool callbackCalled;  // the reward flag, lowered in the manager's next frame

  Ads();
  ~Ads() override;

  // The manager, created with its object when there is none. Never null.
  static Ads* Instance(sd::World& world);

  void InitializeAds();
  void RequestBanner();
  void RequestInterstitial();
  void RequestRewardBasedVideo();

  void ShowBannerTop();
  void ShowBannerTop2();
  void ShowTopadaptivebanner();
  void ShowBannerRectangle();
  void ShowBannerSmallRectangle();
  void HideAdmobBannerTop();
  void HideAdmobBannerTop2();
  void HideTopadaptivebanner();
  void HideAdmobBannerRectangle();
  void HideBannerSmallRectangle();
  void HideAllAds();
  void DestroyAdmobBannerTop();
  void DestroyAdmobRectangle();

  void ShowInterstitial();
  void HideInterstitial();
  void DestroyInterstitial();

  bool CheckRewardedVideo();
  void ShowRewardBasedVideo(int myrewardType);
  void GiveRewardsMine(int a);

  void RequestAndLoadAppOpenAd();
  void ShowAppOpenAd();

  static void Callback();

  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(const sd::ads::AdError& args);
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow(const sd::ads::AdError& args);
  void HandleUserEarnedReward(const sd::ads::Reward& args);
  void HandleRewardedAdClosed();

  void update() override;

  // Read-only views for scripts and tests.
  const sd::ads::BannerView* banner(const std::string& field) const;
  const sd::ads::InterstitialAd* current_interstitial() const { return interstitial.get(); }
  const sd::ads::RewardedAd* current_rewarded() const { return rewardBasedVideo.get(); }
  const sd::ads::AppOpenAd* current_app_open() const { return appOpenAds.get(); }

 private:
  bool ads_removed() const;  // "RemoveAds" read now
  sd::ads::AdsSdk* sdk() const;
  // Wraps a handler so that an event arriving after this manager is gone does nothing.
  template <class... A>
  std::function<void(A...)> guarded(void (Ads::*handler)(A...));

  std::unique_ptr<sd::ads::BannerView> bannerView;
  std::unique_ptr<sd::ads::BannerView> adaptivebannerView;
  std::unique_ptr<sd::ads::BannerView> TopadaptivebannerView;
  std::unique_ptr<sd::ads::BannerView> rectBannerView;
  std::unique_ptr<sd::ads::BannerView> rectsmallBannerView;
  std::unique_ptr<sd::ads::InterstitialAd> interstitial;
  std::unique_ptr<sd::ads::RewardedAd> rewardBasedVideo;
  std::unique_ptr<sd::ads::AppOpenAd> appOpenAds;
  std::vector<sd::ads::PendingLoad> appOpenLoads_;
  std::shared_ptr<Ads*> alive_;
};

}  // namespace game
