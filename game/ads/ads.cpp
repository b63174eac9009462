/*
 * Creates and finds the one live ad manager, and registers its placements, fields and handlers.
 * Placements are declared during static initialisation; the component itself is made on the first
 * call to Instance and then reused. The class-level pointer and flags are shared by the whole
 * process, while the ads and the SDK are reached through the manager's own object and world.
 */
#include "game/ads/ads.h"

#include "game/ads/ad_placements.h"
#include "game/state/saved_keys.h"
#include "platform/ads/ads_sdk.h"
#include "platform/core/world.h"
#include "platform/scene/registry.h"

namespace game {

Ads* Ads::instance = nullptr;
bool Ads::isInitialized = false;
bool Ads::callbackCalled = false;

namespace {
// The constant exists for the side effect of its initialiser, which declares the placements
// without anyone having to call it.
[[maybe_unused]] const bool g_placements = [] {
  using sd::ads::AdFormat;
  for (const char* banner : {placements::kBanner, placements::kAdaptiveTop, placements::kSmart,
                             placements::kRectangle, placements::kIab})
    sd::ads::declare_placement(banner, AdFormat::Banner);
  sd::ads::declare_placement(placements::kInterstitial, AdFormat::Interstitial);
  sd::ads::declare_placement(placements::kRewarded, AdFormat::Rewarded);
  sd::ads::declare_placement(placements::kAppOpen, AdFormat::AppOpen);
  return true;
}();
}  // namespace

// Callbacks hold weak references to alive_, so they can tell when this manager has been destroyed.
Ads::Ads() : alive_(std::make_shared<Ads*>(this)) {}

// The manager clears the class-level pointer itself, so it never outlives its object.
Ads::~Ads() {
  // Instance may already have put a newer manager here, for instance for another world, and that
  // one must stay.
  if (instance == this) instance = nullptr;
}

Ads* Ads::Instance(sd::World& world) {
  // A manager is reused only while its object is not destroyed and it belongs to the world asked
  // for. The null test must come first because the others read through the pointer.
  if (instance && !instance->game_object().destroyed() && &instance->world() == &world) return instance;
  sd::GameObject& holder = world.create_object("AdsManager");
  instance = &holder.add_component<Ads>();
  world.dont_destroy_on_load(holder);
  return instance;
}

// The request methods check this for null and return without creating an ad.
sd::ads::AdsSdk* Ads::sdk() const { return world().system<sd::ads::AdsSdk>(); }

// Any value other than 0 counts as removed.
bool Ads::ads_removed() const { return world().prefs().get_int(keys::kRemoveAds) != 0; }

// Static, so the flag can be raised without a manager at hand.
void Ads::Callback() { callbackCalled = true; }

void Ads::update() {
  // Nothing acts on the flag here, so a reader has to look before this update lowers it.
  if (callbackCalled) callbackCalled = false;
}

// Null means either an unknown name or a banner that has not been requested yet. The manager keeps
// ownership, and a later RequestBanner replaces the view, so the pointer should not be stored.
const sd::ads::BannerView* Ads::banner(const std::string& field) const {
  if (field == placements::kBanner) return bannerView.get();
  if (field == placements::kAdaptiveTop) return adaptivebannerView.get();
  if (field == placements::kSmart) return TopadaptivebannerView.get();
  if (field == placements::kRectangle) return rectBannerView.get();
  if (field == placements::kIab) return rectsmallBannerView.get();
  return nullptr;
}

SD_COMPONENT(Ads) {
  f.field("AdmobAppOpenID", &Ads::AdmobAppOpenID);
  f.field("AdmobBannerID", &Ads::AdmobBannerID);
  f.field("AdmobAdaptiveBannerID", &Ads::AdmobAdaptiveBannerID);
  f.field("RectBannerID", &Ads::RectBannerID);
  f.field("AdmobNativeAdvanceID", &Ads::AdmobNativeAdvanceID);
  f.field("AdmobIntersID", &Ads::AdmobIntersID);
  f.field("myAdmobRewardedID", &Ads::myAdmobRewardedID);
  f.field("SecondNetworkGameID", &Ads::SecondNetworkGameID);
  f.field("rewardType", &Ads::rewardType);
  // Registered with shared, not field, because these are static members and belong to no single
  // component.
  f.shared("isInitialized", &Ads::isInitialized);
  f.shared("callbackCalled", &Ads::callbackCalled);
  f.handler("InitializeAds", &Ads::InitializeAds);
  f.handler("RequestBanner", &Ads::RequestBanner);
  f.handler("RequestInterstitial", &Ads::RequestInterstitial);
  f.handler("RequestRewardBasedVideo", &Ads::RequestRewardBasedVideo);
  f.handler("ShowBannerTop", &Ads::ShowBannerTop);
  f.handler("ShowBannerTop2", &Ads::ShowBannerTop2);
  f.handler("ShowTopadaptivebanner", &Ads::ShowTopadaptivebanner);
  f.handler("ShowBannerRectangle", &Ads::ShowBannerRectangle);
  f.handler("ShowBannerSmallRectangle", &Ads::ShowBannerSmallRectangle);
  f.handler("HideAdmobBannerTop", &Ads::HideAdmobBannerTop);
  f.handler("HideAdmobBannerTop2", &Ads::HideAdmobBannerTop2);
  f.handler("HideTopadaptivebanner", &Ads::HideTopadaptivebanner);
  f.handler("HideAdmobBannerRectangle", &Ads::HideAdmobBannerRectangle);
  f.handler("HideBannerSmallRectangle", &Ads::HideBannerSmallRectangle);
  f.handler("HideAllAds", &Ads::HideAllAds);
  f.handler("DestroyAdmobBannerTop", &Ads::DestroyAdmobBannerTop);
  f.handler("DestroyAdmobRectangle", &Ads::DestroyAdmobRectangle);
  f.handler("ShowInterstitial", &Ads::ShowInterstitial);
  f.handler("HideInterstitial", &Ads::HideInterstitial);
  f.handler("DestroyInterstitial", &Ads::DestroyInterstitial);
  f.handler("ShowRewardBasedVideo", &Ads::ShowRewardBasedVideo);
  f.handler("GiveRewardsMine", &Ads::GiveRewardsMine);
  f.handler("RequestAndLoadAppOpenAd", &Ads::RequestAndLoadAppOpenAd);
  f.handler("ShowAppOpenAd", &Ads::ShowAppOpenAd);
}

}  // namespace game
