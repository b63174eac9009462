#pragma once
// How the window learns what ads are on screen. The ads stand-in's world system also derives
// from AdDisplay; the window finds it among the world's systems and draws each banner as a
// labelled placeholder, and an interstitial as a full-screen overlay that a click, a touch or
// Esc closes (the window then calls close_interstitial).

#include <string>
#include <vector>

namespace sd {

struct AdPlaceholder {
  std::string label;             // shown inside the placeholder ("banner 320x50", the unit id...)
  float width = 320;             // reference pixels (1280x720 screen); 0 spans the screen width
  float height = 50;
  std::string position = "bottom";  // a UiRect anchor: "top", "bottom", "center", "top_left", ...
  float x = 0, y = 0;            // offset from that anchor, reference pixels (x right, y down)
};

class AdDisplay {
 public:
  virtual ~AdDisplay() = default;
  virtual std::vector<AdPlaceholder> shown_banners() const = 0;
  // The label of the full-screen ad now shown (interstitial, rewarded, app open), or empty.
  virtual std::string full_screen_ad() const = 0;
  virtual void close_full_screen_ad() = 0;
};

class World;
// The first world system that is an AdDisplay, or nullptr.
AdDisplay* find_ad_display(World& world);

}  // namespace sd
