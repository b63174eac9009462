#pragma once
// The ads stand-in seen as an AdDisplay: its shown banners and full-screen ad, as the window
// draws them.

#include "platform/window/ad_display.h"

namespace sd {

namespace ads {
class AdsSdk;
}

class SdkAdDisplay final : public AdDisplay {
 public:
  // The world's ads stand-in, or nullptr when it has none.
  void attach(ads::AdsSdk* sdk) { sdk_ = sdk; }
  bool attached() const { return sdk_ != nullptr; }
  // Tells the stand-in the screen it lays ads out on, in reference pixels.
  void set_screen(float width, float height);

  std::vector<AdPlaceholder> shown_banners() const override;
  std::string full_screen_ad() const override;
  void close_full_screen_ad() override;

 private:
  ads::AdsSdk* sdk_ = nullptr;
};

}  // namespace sd
