/*
 * The world system through which a game creates ads, and which reports their state. Placements
 * declared beforehand and settings from the ads config are read when it is constructed. Each
 * create call makes a record in the shared core and returns a handle holding the core weakly, so a
 * handle doesn't keep the core alive. Queued results reach the game's handlers only when
 * end_of_frame runs.
 */
#include "platform/ads/ads_sdk.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/ads_core.h"
#include "platform/app/app_config.h"

namespace sd::ads {

namespace {

// Built on first use, so a placement declared during static initialization finds the list ready
// whatever the order of the source files.
std::vector<std::pair<std::string, AdFormat>>& declared() {
  static std::vector<std::pair<std::string, AdFormat>> d;
  return d;
}

std::unique_ptr<WorldSystem> make_ads(World& world) { return std::make_unique<AdsSdk>(world); }
// The comma expression makes the registration run as this constant is initialized; its value has
// no other use.
[[maybe_unused]] const bool g_registered = (register_world_system(&make_ads), true);

void read_settings(World& world, AdsSettings& s) {
  const ConfigFile config(world.assets_dir(), "ads");
  std::string error;
  // A setting that yields no value leaves the one already in the struct.
  if (auto v = config.number("load_seconds", "STUNTDRIVE_ADS_LOAD_SECONDS", 0, error)) s.load_seconds = *v;
  if (!error.empty()) world.console().warn(error);
  // Cleared so that a problem with the first setting isn't reported again for the second.
  error.clear();
  if (auto v = config.number("rewarded_seconds", nullptr, 0, error)) s.rewarded_seconds = *v;
  if (!error.empty() && error != config.error()) world.console().warn(error);
}

}  // namespace

// The first declaration of a label wins, format included. One made after the system is constructed
// gets no counters until an ad is created under it.
void declare_placement(const std::string& label, AdFormat format) {
  for (const auto& [l, f] : declared())
    if (l == label) return;
  declared().emplace_back(label, format);
}

AdsSdk::AdsSdk(World& world) : core_(std::make_shared<detail::Core>(world)) {
  // Starts the counters at zero in declaration order, so describe lists a placement before any ad
  // exists for it.
  for (const auto& [label, format] : declared()) core_->counters(label, format);
  read_settings(world, core_->settings);
}

AdsSdk::~AdsSdk() = default;

AdsSettings& AdsSdk::settings() { return core_->settings; }

void AdsSdk::initialize(std::function<void()> on_complete) { core_->initialize(std::move(on_complete)); }
int AdsSdk::initialize_calls() const { return core_->initialize_calls; }

void AdsSdk::set_request_configuration(const RequestConfiguration& config) {
  core_->request_config = config;
  core_->note(std::string("request configuration same_app_key=") + (config.same_app_key_enabled ? "on" : "off"));
}
const RequestConfiguration& AdsSdk::request_configuration() const { return core_->request_config; }

void AdsSdk::set_screen(int width, int height) {
  // A size with a zero or negative side is ignored and the previous one stays.
  if (width <= 0 || height <= 0) return;
  core_->screen_width = width;
  core_->screen_height = height;
}

// A square screen counts as landscape.
Orientation AdsSdk::orientation() const {
  return core_->screen_width >= core_->screen_height ? Orientation::Landscape : Orientation::Portrait;
}

// A width of zero or less means the full screen width.
AdSize AdsSdk::anchored_adaptive_size(Orientation orientation, int width) const {
  const int w = width > 0 ? width : core_->screen_width;
  // 15 % of the screen's short side, held between the standard banner heights.
  const int short_side = std::min(core_->screen_width, core_->screen_height);
  // This is the screen's height in the orientation asked for, not the current one. On an 800 by
  // 480 screen, landscape gives 480 * 0.15 = 72, while portrait gives 120, which is held to 90.
  const int along = orientation == Orientation::Landscape ? short_side : std::max(core_->screen_width, core_->screen_height);
  const int h = std::clamp(static_cast<int>(std::lround(along * 0.15)), 50, 90);
  return AdSize{AdSize::Kind::AnchoredAdaptive, w, h};
}

std::unique_ptr<BannerView> AdsSdk::create_banner(const std::string& label, const std::string& unit_id, AdSize size,
                                                  AdPosition position) {
  const auto id = core_->create(AdFormat::Banner, label, unit_id, size, position);
  return std::unique_ptr<BannerView>(new BannerView(core_, id));
}

std::unique_ptr<InterstitialAd> AdsSdk::create_interstitial(const std::string& label, const std::string& unit_id) {
  const auto id = core_->create(AdFormat::Interstitial, label, unit_id, {}, AdPosition::Center);
  return std::unique_ptr<InterstitialAd>(new InterstitialAd(core_, id));
}

std::unique_ptr<RewardedAd> AdsSdk::create_rewarded(const std::string& label, const std::string& unit_id) {
  const auto id = core_->create(AdFormat::Rewarded, label, unit_id, {}, AdPosition::Center);
  return std::unique_ptr<RewardedAd>(new RewardedAd(core_, id));
}

PendingLoad AdsSdk::load_app_open(const std::string& label, const std::string& unit_id, Orientation orientation,
                                  const AdRequest&, AppOpenCallback callback) {
  const auto id = core_->create(AdFormat::AppOpen, label, unit_id, {}, AdPosition::Center);
  detail::Record& r = *core_->find(id);
  // No ad object exists yet, so the record is marked unheld and pending until delivery creates
  // one. The caller must keep the returned PendingLoad: discarding it cancels the load and the
  // callback never runs.
  r.held = false;
  r.pending_app_open = true;
  r.app_open_done = std::move(callback);
  core_->note(std::string("orientation ") + (orientation == Orientation::Portrait ? "portrait" : "landscape"));
  core_->load(id);
  return PendingLoad(core_, id);
}

std::vector<ScreenAd> AdsSdk::on_screen() const {
  std::vector<ScreenAd> out;
  for (const auto& [id, r] : core_->records) {
    const bool banner = r.format == AdFormat::Banner;
    // A banner is listed even before its ad has loaded, with the flag telling which. A full-screen
    // ad is listed while showing, even without a handle, and always as loaded, because showing it
    // has cleared the record's own flag.
    if (banner ? (r.held && r.shown && !r.destroyed) : r.showing)
      out.push_back(ScreenAd{r.label, r.format, r.size, r.position, banner ? r.loaded : true});
  }
  return out;
}

void AdsSdk::close_full_screen() { core_->close_full_screen(); }

const std::vector<std::string>& AdsSdk::log() const { return core_->log; }

void AdsSdk::end_of_frame() { core_->deliver_due(); }

void AdsSdk::describe(std::vector<std::pair<std::string, Value>>& state) const {
  Value::Object ads;
  // A count of initialize calls, not a flag: it reads 2 after two calls.
  ads.emplace_back("sdk_initialized", core_->initialize_calls);
  for (const auto& [label, c] : core_->counts) {
    // Null when no handle holds an ad under this label. The flags then read false, while the
    // counters keep their totals across all its ads.
    const detail::Record* r = core_->current(label);
    const bool loaded = r && r->loaded;
    Value::Object o;
    switch (c.format) {
      case AdFormat::Banner:
        o = {{"created", c.created}, {"loaded", loaded}, {"shown", r && r->shown && !r->destroyed}};
        break;
      case AdFormat::Interstitial:
      case AdFormat::Rewarded:
        o = {{"loaded", loaded}, {"shows", c.shows}, {"requests", c.requests}};
        break;
      case AdFormat::AppOpen:
        o = {{"loaded", loaded}, {"shows", c.shows}};
        break;
    }
    ads.emplace_back(label, Value(std::move(o)));
  }
  state.emplace_back("ads", Value(std::move(ads)));
}

}  // namespace sd::ads
