#pragma once
// A stand-in for a mobile advertising SDK: no network, no real ads. Loads complete after a
// simulated latency in unscaled time, an empty ad unit id fails to load, and every event and
// completion callback is delivered on the main thread at the end of a frame. One per world,
// reached through world().system<ads::AdsSdk>(); its state goes into the dump under "ads".

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/ad_objects.h"
#include "platform/ads/ad_types.h"
#include "platform/core/world.h"

namespace sd::ads {

namespace detail {
class Core;
}

struct AdsSettings {
  double load_seconds = 1;      // unscaled; 0 completes at the end of the same frame
  double rewarded_seconds = 1;  // how long a rewarded ad plays before it rewards and closes
  Reward reward{"reward", 1};
};

// Names the state reports even before anything is created under them (as the component
// registry names types). Process-wide; call from a static initialiser.
void declare_placement(const std::string& label, AdFormat format);

// What the window draws: shown banners and the full-screen ad on screen.
struct ScreenAd {
  std::string label;
  AdFormat format = AdFormat::Banner;
  AdSize size;
  AdPosition position = AdPosition::Center;
  bool loaded = false;
};

class AdsSdk final : public WorldSystem {
 public:
  // Reads ASSETS/config/ads.json ("load_seconds", "rewarded_seconds"); the environment variable
  // STUNTDRIVE_ADS_LOAD_SECONDS overrides the first. A bad value is one console line and the
  // default stays.
  explicit AdsSdk(World& world);
  ~AdsSdk() override;

  AdsSettings& settings();

  void initialize(std::function<void()> on_complete);
  int initialize_calls() const;
  void set_request_configuration(const RequestConfiguration& config);
  const RequestConfiguration& request_configuration() const;

  // The screen the ads are laid out on (the window sets it; 1280x720 until then).
  void set_screen(int width, int height);
  Orientation orientation() const;
  // An anchored adaptive banner for `orientation` at `width` (0: the full screen width).
  AdSize anchored_adaptive_size(Orientation orientation, int width = 0) const;

  std::unique_ptr<BannerView> create_banner(const std::string& label, const std::string& unit_id, AdSize size,
                                            AdPosition position);
  std::unique_ptr<InterstitialAd> create_interstitial(const std::string& label, const std::string& unit_id);
  std::unique_ptr<RewardedAd> create_rewarded(const std::string& label, const std::string& unit_id);
  PendingLoad load_app_open(const std::string& label, const std::string& unit_id, Orientation orientation,
                            const AdRequest& request, AppOpenCallback callback);

  std::vector<ScreenAd> on_screen() const;
  // The player closes the full-screen ad (the window, on a click).
  void close_full_screen();
  // Every call the game made, in order ("load adaptivebannerView", "show interstitial", ...).
  const std::vector<std::string>& log() const;

  void end_of_frame() override;
  void describe(std::vector<std::pair<std::string, Value>>& state) const override;

 private:
  std::shared_ptr<detail::Core> core_;
};

}  // namespace sd::ads
