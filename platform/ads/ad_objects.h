#pragma once
// The ad objects a game holds: banner views and full-screen ads. Each is a handle on the
// stand-in's state; dropping the handle drops the ad. A full-screen ad that is on screen when
// its handle goes plays out first and still reports its events.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/ads/ad_types.h"

namespace sd::ads {

class AdsSdk;
namespace detail {
class Core;
}

class AdHandle {
 public:
  AdHandle(const AdHandle&) = delete;
  AdHandle& operator=(const AdHandle&) = delete;
  virtual ~AdHandle();

  std::string label() const;
  std::string unit_id() const;
  bool is_loaded() const;

 protected:
  AdHandle(std::weak_ptr<detail::Core> core, std::uint64_t id) : core_(std::move(core)), id_(id) {}
  std::shared_ptr<detail::Core> core() const { return core_.lock(); }
  std::uint64_t id() const { return id_; }

 private:
  std::weak_ptr<detail::Core> core_;
  std::uint64_t id_;
};

// A banner view is on screen from its creation once its ad has loaded, unless it is hidden;
// show and hide take effect whether or not the ad has loaded, and a hidden view stays hidden
// until it is shown again.
class BannerView final : public AdHandle {
 public:
  void load(const AdRequest& request);
  void show();
  void hide();
  // The view is gone; later calls do nothing.
  void destroy();
  bool is_shown() const;
  AdSize size() const;
  AdPosition position() const;

 private:
  friend class detail::Core;
  friend class AdsSdk;
  using AdHandle::AdHandle;
};

// Interstitial, rewarded and app-open ads. Handlers run on the main thread at the end of a frame.
class FullScreenAd : public AdHandle {
 public:
  void load(const AdRequest& request);
  // Shows a loaded ad (used up once shown); an ad that has not loaded shows nothing and reports
  // failed_to_show.
  void show();
  void destroy();
  bool is_showing() const;

  void on_loaded(std::function<void()> handler);
  void on_failed_to_load(std::function<void(const AdError&)> handler);
  void on_opening(std::function<void()> handler);
  void on_failed_to_show(std::function<void(const AdError&)> handler);
  void on_closed(std::function<void()> handler);

 protected:
  using AdHandle::AdHandle;
};

class InterstitialAd final : public FullScreenAd {
 private:
  friend class detail::Core;
  friend class AdsSdk;
  using FullScreenAd::FullScreenAd;
};

class RewardedAd final : public FullScreenAd {
 public:
  void on_user_earned_reward(std::function<void(const Reward&)> handler);

 private:
  friend class detail::Core;
  friend class AdsSdk;
  using FullScreenAd::FullScreenAd;
};

class AppOpenAd final : public FullScreenAd {
 private:
  friend class detail::Core;
  friend class AdsSdk;
  using FullScreenAd::FullScreenAd;
};

// An app-open ad on its way; dropping this cancels the load and its callback.
class PendingLoad {
 public:
  PendingLoad() = default;
  PendingLoad(std::weak_ptr<detail::Core> core, std::uint64_t id) : core_(std::move(core)), id_(id) {}
  PendingLoad(PendingLoad&& o) noexcept : core_(std::move(o.core_)), id_(std::exchange(o.id_, 0)) {}
  PendingLoad& operator=(PendingLoad&& o) noexcept;
  PendingLoad(const PendingLoad&) = delete;
  PendingLoad& operator=(const PendingLoad&) = delete;
  ~PendingLoad() { cancel(); }
  void cancel();
  bool pending() const;

 private:
  std::weak_ptr<detail::Core> core_;
  std::uint64_t id_ = 0;
};

// Receives the loaded app-open ad, or the error with no ad.
using AppOpenCallback = std::function<void(std::unique_ptr<AppOpenAd> ad, const AdError* error)>;

}  // namespace sd::ads
