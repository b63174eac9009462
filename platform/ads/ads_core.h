#pragma once
// Internal to platform/ads: the stand-in's records, its event queue and its counters.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/ad_objects.h"
#include "platform/ads/ads_sdk.h"

namespace sd::ads::detail {

struct Handlers {
  std::function<void()> loaded;
  std::function<void(const AdError&)> failed_to_load;
  std::function<void()> opening;
  std::function<void(const AdError&)> failed_to_show;
  std::function<void(const Reward&)> earned_reward;
  std::function<void()> closed;
};

struct Record {
  AdFormat format = AdFormat::Banner;
  std::string label;
  std::string unit_id;
  AdSize size;
  AdPosition position = AdPosition::Center;
  bool held = true;        // a handle still refers to it
  bool loaded = false;
  bool shown = true;       // banners: visible once loaded unless hidden
  bool showing = false;    // full-screen: on screen
  bool closing = false;    // full-screen: closed at the end of this frame, being buried
  bool failure_pending = false;  // a show that has yet to report it failed
  bool destroyed = false;
  std::uint64_t load_ticket = 0;  // the latest load; an older completion is stale
  bool pending_app_open = false;  // an app-open load not yet handed to the game
  AppOpenCallback app_open_done;
  Handlers on;
};

enum class EventKind { InitDone, LoadDone, Opening, ShowFailed, Rewarded, Closed };

struct Event {
  double due = 0;
  std::uint64_t seq = 0;
  EventKind kind = EventKind::LoadDone;
  std::uint64_t record = 0;
  std::uint64_t ticket = 0;
  std::function<void()> init_done;
};

struct Counters {
  AdFormat format = AdFormat::Banner;
  int created = 0;
  int requests = 0;
  int shows = 0;
};

class Core : public std::enable_shared_from_this<Core> {
 public:
  explicit Core(World& world) : world_(world) {}

  AdsSettings settings;
  RequestConfiguration request_config;
  int initialize_calls = 0;
  int screen_width = 1280;
  int screen_height = 720;

  void initialize(std::function<void()> done);
  std::uint64_t create(AdFormat format, const std::string& label, const std::string& unit_id, AdSize size,
                       AdPosition position);
  Record* find(std::uint64_t id);
  const Record* find(std::uint64_t id) const;
  void load(std::uint64_t id);
  void show(std::uint64_t id);
  void hide(std::uint64_t id);
  void destroy(std::uint64_t id);
  void release(std::uint64_t id);  // its handle is gone
  void cancel_pending(std::uint64_t id);
  void close_full_screen();
  void deliver_due();

  // The call log keeps the newest kLogWindow lines at least, and never twice as many.
  static constexpr std::size_t kLogWindow = 1000;
  // Full-screen ads left on screen with no handle, newest first, past which the oldest closes.
  static constexpr std::size_t kMaxUnheldOnScreen = 8;

  void note(std::string line);
  Counters& counters(const std::string& label, AdFormat format);
  // The newest record under `label` that a handle still holds.
  const Record* current(const std::string& label) const;

  std::map<std::uint64_t, Record> records;
  std::vector<std::pair<std::string, Counters>> counts;  // in declaration, then creation, order
  std::vector<std::string> log;

 private:
  void schedule(EventKind kind, std::uint64_t record, double delay, std::uint64_t ticket = 0,
                std::function<void()> init_done = {});
  void deliver(const Event& e);
  void finish_show(std::uint64_t id);
  void close_buried();
  double now() const;

  World& world_;
  std::vector<Event> events_;
  std::uint64_t next_id_ = 1;
  std::uint64_t next_seq_ = 1;
};

}  // namespace sd::ads::detail
