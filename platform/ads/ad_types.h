#pragma once
// The plain values the ads stand-in works with: sizes, screen positions, requests, errors and
// rewards.

#include <string>

namespace sd::ads {

enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen };

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

enum class Orientation { Portrait, Landscape };

// A banner's size in density-independent pixels. A width of 0 spans the screen.
struct AdSize {
  enum class Kind { Banner, MediumRectangle, IabBanner, SmartBanner, AnchoredAdaptive };
  Kind kind = Kind::Banner;
  int width = 320;
  int height = 50;

  static AdSize banner() { return {Kind::Banner, 320, 50}; }
  static AdSize medium_rectangle() { return {Kind::MediumRectangle, 300, 250}; }
  static AdSize iab_banner() { return {Kind::IabBanner, 468, 60}; }
  static AdSize smart_banner() { return {Kind::SmartBanner, 0, 50}; }
  bool operator==(const AdSize&) const = default;
};

// What a load asks for. The stand-in serves no targeting and no extras.
struct AdRequest {};

struct RequestConfiguration {
  bool same_app_key_enabled = false;
};

struct AdError {
  int code = 0;
  std::string message;
  // The text form handed to event handlers: "code 1: no ad unit id".
  std::string text() const { return "code " + std::to_string(code) + ": " + message; }
};

inline constexpr int kErrorNoUnitId = 1;
inline constexpr int kErrorNotReady = 2;

struct Reward {
  std::string type;
  double amount = 0;
};

}  // namespace sd::ads
