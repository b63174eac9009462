#include "platform/window/sdk_ad_display.h"

#include <cmath>

#include "platform/ads/ads_sdk.h"

namespace sd {

namespace {

const char* anchor_of(ads::AdPosition p) {
  switch (p) {
    case ads::AdPosition::Top: return "top";
    case ads::AdPosition::Bottom: return "bottom";
    case ads::AdPosition::TopLeft: return "top_left";
    case ads::AdPosition::TopRight: return "top_right";
    case ads::AdPosition::BottomLeft: return "bottom_left";
    case ads::AdPosition::BottomRight: return "bottom_right";
    case ads::AdPosition::Center: return "center";
  }
  // Reached just for a value outside the enum. Leaving out a default case lets the compiler warn
  // when a new position is added.
  return "center";
}

const char* format_name(ads::AdFormat f) {
  switch (f) {
    case ads::AdFormat::Banner: return "banner";
    case ads::AdFormat::Interstitial: return "interstitial";
    case ads::AdFormat::Rewarded: return "rewarded";
    case ads::AdFormat::AppOpen: return "app open";
  }
  return "ad";
}

}  // namespace

void SdkAdDisplay::set_screen(float width, float height) {
  if (sdk_) sdk_->set_screen(static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
}

std::vector<AdPlaceholder> SdkAdDisplay::shown_banners() const {
  std::vector<AdPlaceholder> out;
  if (!sdk_) return out;
  for (const ads::ScreenAd& a : sdk_->on_screen()) {
    if (a.format != ads::AdFormat::Banner || !a.loaded) continue;
    AdPlaceholder p;
    // A width of zero or less is labelled "full", while the raw number still goes into p.width. A
    // 320 by 50 banner labelled "shop" reads "shop  320x50".
    const std::string w = a.size.width > 0 ? std::to_string(a.size.width) : "full";
    p.label = a.label + "  " + w + "x" + std::to_string(a.size.height);
    p.width = static_cast<float>(a.size.width);
    p.height = static_cast<float>(a.size.height);
    p.position = anchor_of(a.position);
    out.push_back(std::move(p));
  }
  return out;
}

std::string SdkAdDisplay::full_screen_ad() const {
  if (!sdk_) return {};
  for (const ads::ScreenAd& a : sdk_->on_screen())
    if (a.format != ads::AdFormat::Banner) {
      const std::string kind = format_name(a.format);
      // Avoids naming the kind twice: the label "rewarded" stays "rewarded", while "bonus" becomes
      // "rewarded  bonus".
      return a.label == kind ? kind : kind + "  " + a.label;
    }
  return {};
}

void SdkAdDisplay::close_full_screen_ad() {
  if (sdk_) sdk_->close_full_screen();
}

}  // namespace sd
