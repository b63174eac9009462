#pragma once
// The names the ads stand-in reports the manager's ads under: the manager's own field names.

namespace game::placements {

inline constexpr const char* kBanner = "bannerView";
inline constexpr const char* kAdaptiveTop = "adaptivebannerView";
inline constexpr const char* kSmart = "TopadaptivebannerView";
inline constexpr const char* kRectangle = "rectBannerView";
inline constexpr const char* kIab = "rectsmallBannerView";
inline constexpr const char* kInterstitial = "interstitial";
inline constexpr const char* kRewarded = "rewarded";
inline constexpr const char* kAppOpen = "app_open";

}  // namespace game::placements
