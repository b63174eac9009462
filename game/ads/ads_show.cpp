// Showing, hiding and destroying the manager's ads. Banner and interstitial shows are gated
// on "RemoveAds" read at the call.

#include "game/ads/ads.h"
#include "platform/ads/ads_sdk.h"

namespace game {

namespace {
void show(const std::unique_ptr<sd::ads::BannerView>& v) {
  if (v) v->show();
}
void hide(const std::unique_ptr<sd::ads::BannerView>& v) {
  if (v) v->hide();
}
}  // namespace

void Ads::ShowBannerTop() {
  if (!ads_removed()) show(bannerView);
}
void Ads::ShowBannerTop2() {
  if (!ads_removed()) show(adaptivebannerView);
}
void Ads::ShowTopadaptivebanner() {
  if (!ads_removed()) show(TopadaptivebannerView);
}
void Ads::ShowBannerRectangle() {
  if (!ads_removed()) show(rectBannerView);
}
void Ads::ShowBannerSmallRectangle() {
  if (!ads_removed()) show(rectsmallBannerView);
}

void Ads::HideAdmobBannerTop() { hide(bannerView); }
void Ads::HideAdmobBannerTop2() { hide(adaptivebannerView); }
void Ads::HideTopadaptivebanner() { hide(TopadaptivebannerView); }
void Ads::HideAdmobBannerRectangle() { hide(rectBannerView); }
void Ads::HideBannerSmallRectangle() { hide(rectsmallBannerView); }

void Ads::HideAllAds() {
  hide(bannerView);
  hide(rectBannerView);
}

void Ads::DestroyAdmobBannerTop() {
  if (bannerView) bannerView->destroy();
}
void Ads::DestroyAdmobRectangle() {
  if (rectBannerView) rectBannerView->destroy();
}

void Ads::ShowInterstitial() {
  if (ads_removed()) return;
  if (interstitial && interstitial->is_loaded()) interstitial->show();
  // Always a fresh one: an interstitial still loading is dropped and starts over.
  RequestInterstitial();
}

void Ads::HideInterstitial() {}

void Ads::DestroyInterstitial() {
  if (interstitial) interstitial->destroy();
}

}  // namespace game
