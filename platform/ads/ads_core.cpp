/*
 * Keeps one record per ad and a queue of timed events that change those records and call the
 * game's handlers. Calls such as load and show update the record at once and queue their outcome;
 * deliver_due, run at the end of a frame, takes out what is due and hands it to deliver. A record
 * normally goes with its handle, but stays while a full-screen ad is showing or a failed show is
 * unreported, and finish_show then removes it.
 */
#include "platform/ads/ads_core.h"

#include <algorithm>

#include "platform/core/world.h"

namespace sd::ads::detail {

namespace {
// Unscaled time is a sum of float frame steps; this keeps a 1 s load from slipping a frame.
constexpr double kClockSlack = 1e-6;
}  // namespace

// Trimming in bulk avoids shifting the whole log on every call: at 2000 lines the newest 999 are
// kept, and the added line makes 1000.
void Core::note(std::string line) {
  if (log.size() >= 2 * kLogWindow) log.erase(log.begin(), log.end() - static_cast<std::ptrdiff_t>(kLogWindow - 1));
  log.push_back(std::move(line));
}

double Core::now() const { return world_.time().unscaled_time; }

// The first use of a label fixes its format. Adding a new label can move the vector's storage, so
// don't keep the returned reference across another call.
Counters& Core::counters(const std::string& label, AdFormat format) {
  for (auto& [l, c] : counts)
    if (l == label) return c;
  counts.emplace_back(label, Counters{format});
  return counts.back().second;
}

Record* Core::find(std::uint64_t id) {
  auto it = records.find(id);
  return it == records.end() ? nullptr : &it->second;
}

const Record* Core::find(std::uint64_t id) const {
  auto it = records.find(id);
  return it == records.end() ? nullptr : &it->second;
}

// Ids only rise, so walking the map backwards meets the newest record first.
const Record* Core::current(const std::string& label) const {
  for (auto it = records.rbegin(); it != records.rend(); ++it)
    if (it->second.label == label && it->second.held && !it->second.pending_app_open) return &it->second;
  return nullptr;
}

// A negative delay counts as zero. The sequence number settles the order of events that fall due
// at the same time.
void Core::schedule(EventKind kind, std::uint64_t record, double delay, std::uint64_t ticket,
                    std::function<void()> init_done) {
  events_.push_back(Event{now() + std::max(0.0, delay), next_seq_++, kind, record, ticket, std::move(init_done)});
}

void Core::initialize(std::function<void()> done) {
  ++initialize_calls;
  note("initialize");
  schedule(EventKind::InitDone, 0, 0, 0, std::move(done));
}

// Ids start at 1, which leaves 0 free to mean no record.
std::uint64_t Core::create(AdFormat format, const std::string& label, const std::string& unit_id, AdSize size,
                           AdPosition position) {
  const std::uint64_t id = next_id_++;
  Record r;
  r.format = format;
  r.label = label;
  r.unit_id = unit_id;
  r.size = size;
  r.position = position;
  records.emplace(id, std::move(r));
  ++counters(label, format).created;
  note("create " + label);
  return id;
}

void Core::load(std::uint64_t id) {
  Record* r = find(id);
  if (!r) return;
  if (r->destroyed) return note("load " + r->label + " (destroyed)");
  ++counters(r->label, r->format).requests;
  // If two loads take tickets 7 and 8, the completion carrying 7 no longer matches and is dropped.
  // It must be read before schedule, which advances next_seq_.
  r->load_ticket = next_seq_;  // unique: the event about to be queued takes this number
  note("load " + r->label);
  schedule(EventKind::LoadDone, id, settings.load_seconds, r->load_ticket);
}

void Core::show(std::uint64_t id) {
  Record* r = find(id);
  if (!r) return;
  if (r->destroyed) return note("show " + r->label + " (destroyed)");
  if (r->format == AdFormat::Banner) {
    r->shown = true;
    return note("show " + r->label);
  }
  if (r->showing) return note("show " + r->label + " (already on screen)");
  if (!r->loaded) {
    // Keeps the record alive if the handle is dropped before the failure has been reported.
    r->failure_pending = true;
    note("show " + r->label + " (not loaded)");
    return schedule(EventKind::ShowFailed, id, 0);
  }
  r->loaded = false;  // an ad shows once
  r->showing = true;
  ++counters(r->label, r->format).shows;
  note("show " + r->label);
  schedule(EventKind::Opening, id, 0);
  // Both events fall due together, so the reward must be queued first: it is reported only while
  // the ad is showing, and the close ends that. Other full-screen formats stay up until something
  // else closes them.
  if (r->format == AdFormat::Rewarded) {
    schedule(EventKind::Rewarded, id, settings.rewarded_seconds);
    schedule(EventKind::Closed, id, settings.rewarded_seconds);
  }
}

void Core::hide(std::uint64_t id) {
  Record* r = find(id);
  if (!r || r->format != AdFormat::Banner) return;
  if (r->destroyed) return note("hide " + r->label + " (destroyed)");
  r->shown = false;
  note("hide " + r->label);
}

// The record stays so that later calls can be logged as made on a destroyed ad. Clearing showing
// also silences any queued opening, reward or close.
void Core::destroy(std::uint64_t id) {
  Record* r = find(id);
  if (!r || r->destroyed) return;
  r->destroyed = true;
  r->loaded = false;
  r->shown = false;
  r->showing = false;
  r->closing = false;
  // Tickets start at 1, so no load in flight can match 0.
  r->load_ticket = 0;
  note("destroy " + r->label);
}

void Core::release(std::uint64_t id) {
  Record* r = find(id);
  if (!r) return;
  r->held = false;
  if (!r->showing && !r->failure_pending) records.erase(id);
  else close_buried();
}

// Nothing can reach a full-screen ad whose handle is gone but a close, and a headless run
// never closes one: past a few such ads on screen, the oldest closes as a player would close it.
void Core::close_buried() {
  std::size_t unheld = 0;
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    Record& r = it->second;
    // Ads already being closed are skipped, so repeated releases don't queue a second close for
    // them. With nine others showing, the oldest is the ninth met and gets the event.
    if (r.held || !r.showing || r.closing) continue;
    if (++unheld <= kMaxUnheldOnScreen) continue;
    r.closing = true;
    schedule(EventKind::Closed, it->first, 0);
  }
}

void Core::cancel_pending(std::uint64_t id) {
  Record* r = find(id);
  if (r && r->pending_app_open) records.erase(id);
}

// Only queues the closes; the records change and the handlers run at delivery.
void Core::close_full_screen() {
  for (auto& [id, r] : records)
    if (r.showing) schedule(EventKind::Closed, id, 0);
}

void Core::deliver_due() {
  // With the slack, an event due at 1.0 is delivered when the summed clock reads 0.9999995.
  const double t = now() + kClockSlack;
  // Due events are moved out before any handler runs, so a handler can queue more without
  // disturbing this loop. Those wait for the next call, even with no delay.
  std::vector<Event> due;
  for (auto it = events_.begin(); it != events_.end();) {
    if (it->due <= t) {
      due.push_back(std::move(*it));
      it = events_.erase(it);
    } else {
      ++it;
    }
  }
  std::sort(due.begin(), due.end(), [](const Event& a, const Event& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  // Handlers may create, drop and load ads; nothing below keeps a record across a call.
  for (const Event& e : due) deliver(e);
}

void Core::finish_show(std::uint64_t id) {
  Record* r = find(id);
  if (r && !r->held && !r->showing && !r->failure_pending) records.erase(id);
}

void Core::deliver(const Event& e) {
  if (e.kind == EventKind::InitDone) {
    if (e.init_done) e.init_done();
    return;
  }
  // An earlier handler in the same batch may have dropped this ad, in which case its event is
  // ignored.
  Record* r = find(e.record);
  if (!r) return;
  const std::uint64_t id = e.record;
  switch (e.kind) {
    case EventKind::LoadDone: {
      if (r->load_ticket != e.ticket) return;  // a newer load, or destroyed
      const bool ok = !r->unit_id.empty();
      r->loaded = ok;
      note((ok ? "loaded " : "failed to load ") + r->label);
      const AdError err{kErrorNoUnitId, "no ad unit id"};
      if (r->pending_app_open) {
        // Taken out of the record first, since erasing the record would destroy the callback with
        // it.
        AppOpenCallback done = std::move(r->app_open_done);
        if (!ok) {
          records.erase(id);
          if (done) done(nullptr, &err);
          return;
        }
        // Cleared before the callback, so that cancelling the old PendingLoad can no longer erase
        // the record the new ad refers to. With no callback, the ad is dropped on return and its
        // record goes too.
        r->pending_app_open = false;
        r->held = true;
        std::unique_ptr<AppOpenAd> ad(new AppOpenAd(weak_from_this(), id));
        if (done) done(std::move(ad), nullptr);
        return;
      }
      if (ok) {
        // The handler is copied out, because it may drop its own ad and so destroy the stored
        // original while running.
        if (auto h = r->on.loaded) h();
      } else if (auto h = r->on.failed_to_load) {
        h(err);
      }
      return;
    }
    case EventKind::Opening:
      if (r->showing)
        if (auto h = r->on.opening) h();
      return;
    case EventKind::ShowFailed: {
      r->failure_pending = false;
      // Copied before finish_show, which may erase the record along with its handlers.
      auto h = r->on.failed_to_show;
      finish_show(id);
      if (h) h(AdError{kErrorNotReady, "the ad has not loaded"});
      return;
    }
    case EventKind::Rewarded:
      if (r->showing)
        if (auto h = r->on.earned_reward) h(settings.reward);
      return;
    case EventKind::Closed: {
      // Ignores a close for an ad that was destroyed or has already closed.
      if (!r->showing) return;
      r->showing = false;
      r->closing = false;
      note("closed " + r->label);
      auto h = r->on.closed;
      finish_show(id);
      if (h) h();
      return;
    }
    case EventKind::InitDone: return;
  }
}

}  // namespace sd::ads::detail
