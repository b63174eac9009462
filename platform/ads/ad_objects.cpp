/*
 * Ad handles keep no ad state of their own: each call locks the weak pointer to the core and looks
 * its record up by id. When the core or the record is gone, actions do nothing and queries return
 * a default. Handlers are stored in the record as well, so they can outlive the handle while an ad
 * finishes its showing.
 */
#include "platform/ads/ad_objects.h"

#include "platform/ads/ads_core.h"

namespace sd::ads {

// Releases the record instead of erasing it, because the core may still need it to report a close
// or a failed show.
AdHandle::~AdHandle() {
  if (auto c = core()) c->release(id_);
}

std::string AdHandle::label() const {
  auto c = core();
  const detail::Record* r = c ? c->find(id_) : nullptr;
  return r ? r->label : std::string();
}

std::string AdHandle::unit_id() const {
  auto c = core();
  const detail::Record* r = c ? c->find(id_) : nullptr;
  return r ? r->unit_id : std::string();
}

bool AdHandle::is_loaded() const {
  auto c = core();
  const detail::Record* r = c ? c->find(id_) : nullptr;
  return r && r->loaded;
}

void BannerView::load(const AdRequest&) {
  if (auto c = core()) c->load(id());
}
void BannerView::show() {
  if (auto c = core()) c->show(id());
}
void BannerView::hide() {
  if (auto c = core()) c->hide(id());
}
void BannerView::destroy() {
  if (auto c = core()) c->destroy(id());
}
// Tells whether the view is set to be visible, which can be true before its ad has loaded.
bool BannerView::is_shown() const {
  auto c = core();
  const detail::Record* r = c ? c->find(id()) : nullptr;
  return r && r->shown;
}
AdSize BannerView::size() const {
  auto c = core();
  const detail::Record* r = c ? c->find(id()) : nullptr;
  return r ? r->size : AdSize{};
}
AdPosition BannerView::position() const {
  auto c = core();
  const detail::Record* r = c ? c->find(id()) : nullptr;
  return r ? r->position : AdPosition::Center;
}

void FullScreenAd::load(const AdRequest&) {
  if (auto c = core()) c->load(id());
}
void FullScreenAd::show() {
  if (auto c = core()) c->show(id());
}
void FullScreenAd::destroy() {
  if (auto c = core()) c->destroy(id());
}
bool FullScreenAd::is_showing() const {
  auto c = core();
  const detail::Record* r = c ? c->find(id()) : nullptr;
  return r && r->showing;
}

namespace {
// The member pointer picks which handler to replace, so one function serves every event type. With
// no record left, the handler is discarded.
template <class F>
void set_handler(const std::shared_ptr<detail::Core>& c, std::uint64_t id, F detail::Handlers::*slot, F handler) {
  if (!c) return;
  if (detail::Record* r = c->find(id)) r->on.*slot = std::move(handler);
}
}  // namespace

void FullScreenAd::on_loaded(std::function<void()> h) { set_handler(core(), id(), &detail::Handlers::loaded, std::move(h)); }
void FullScreenAd::on_failed_to_load(std::function<void(const AdError&)> h) {
  set_handler(core(), id(), &detail::Handlers::failed_to_load, std::move(h));
}
void FullScreenAd::on_opening(std::function<void()> h) { set_handler(core(), id(), &detail::Handlers::opening, std::move(h)); }
void FullScreenAd::on_failed_to_show(std::function<void(const AdError&)> h) {
  set_handler(core(), id(), &detail::Handlers::failed_to_show, std::move(h));
}
void FullScreenAd::on_closed(std::function<void()> h) { set_handler(core(), id(), &detail::Handlers::closed, std::move(h)); }
void RewardedAd::on_user_earned_reward(std::function<void(const Reward&)> h) {
  set_handler(core(), id(), &detail::Handlers::earned_reward, std::move(h));
}

// The load held so far is cancelled before the new one is taken over. Zeroing the source's id
// keeps its destructor from cancelling the load that has just moved here.
PendingLoad& PendingLoad::operator=(PendingLoad&& o) noexcept {
  if (this != &o) {
    cancel();
    core_ = std::move(o.core_);
    id_ = std::exchange(o.id_, 0);
  }
  return *this;
}

// Id 0 means nothing to cancel, which makes a second call harmless. The core erases only a record
// that is still pending, so cancelling after delivery leaves the delivered ad alone.
void PendingLoad::cancel() {
  if (id_ == 0) return;
  if (auto c = core_.lock()) c->cancel_pending(id_);
  id_ = 0;
}

bool PendingLoad::pending() const {
  auto c = core_.lock();
  const detail::Record* r = c && id_ ? c->find(id_) : nullptr;
  return r && r->pending_app_open;
}

}  // namespace sd::ads
