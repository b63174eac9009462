// The ads stand-in: simulated load latency in unscaled time, failures on an empty unit id,
// callbacks at the end of a frame, banner visibility, and what dropping a handle does.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ads/ads_core.h"
#include "platform/ads/ads_sdk.h"
#include "tests/support/test_world.h"

namespace {

using sd::ads::AdPosition;
using sd::ads::AdRequest;
using sd::ads::AdSize;

// Takes ads through create, load, show and close in a test world and checks which callbacks arrive
// and when. Calls on a handle only start things; the tests then advance frames, because results
// are delivered at the end of a frame. Callbacks write to the shared events list or to locals,
// while state() reads the SDK's own record of a placement, giving an empty value for an unknown
// placement or key. The settings test builds a fresh world for each case instead, since the config
// file and environment are read as the world is made.
class Sdk : public ::testing::Test {
 protected:
  sd::ads::AdsSdk& sdk() { return *w->system<sd::ads::AdsSdk>(); }
  sd::Value state(const std::string& placement, const std::string& key) {
    std::vector<std::pair<std::string, sd::Value>> s;
    sdk().describe(s);
    const sd::Value* p = s.front().second.find(placement);
    const sd::Value* v = p ? p->find(key) : nullptr;
    return v ? *v : sd::Value();
  }
  sdtest::TestWorld w;
  std::vector<std::string> events;
};

TEST_F(Sdk, LoadsTakeTheSetLatencyInUnscaledTime) {
  for (const double latency : {1.0, 0.25, 0.0}) {
    sdtest::TestWorld fresh;
    auto& s = *fresh->system<sd::ads::AdsSdk>();
    s.settings().load_seconds = latency;
    fresh->set_time_scale(0);  // a paused game still gets its ads
    auto ad = s.create_interstitial("i", "unit");
    bool loaded_in_call = false;
    // The flag is read twice: it must be false straight after load() and true once the latency has
    // passed.
    ad->on_loaded([&] { loaded_in_call = true; });
    ad->load(AdRequest{});
    EXPECT_FALSE(loaded_in_call) << "never inside the call";
    // At 1 s latency the ad is checked after 0.95 s and again after 1.01 s. Zero latency skips the
    // early check, as the wait would be negative, but still needs a frame to deliver.
    if (latency > 0) {
      fresh.run_for(static_cast<float>(latency) - 0.05f);
      EXPECT_FALSE(ad->is_loaded()) << latency;
    }
    fresh.run_for(0.06f);
    EXPECT_TRUE(ad->is_loaded()) << latency;
    EXPECT_TRUE(loaded_in_call) << latency;
  }
}

TEST_F(Sdk, AnEmptyUnitIdFailsToLoad) {
  auto ad = sdk().create_rewarded("r", "");
  std::string error;
  ad->on_failed_to_load([&](const sd::ads::AdError& e) { error = e.text(); });
  ad->load(AdRequest{});
  // 1.1 s is just past the default load time of 1 s, so the outcome has been delivered by now.
  w.run_for(1.1f);
  EXPECT_FALSE(ad->is_loaded());
  EXPECT_EQ(error, "code 1: no ad unit id");
  auto banner = sdk().create_banner("b", "", AdSize::banner(), AdPosition::Top);
  banner->load(AdRequest{});
  w.run_for(1.1f);
  EXPECT_FALSE(banner->is_loaded());
}

TEST_F(Sdk, BannerVisibilityIsKeptWhetherOrNotTheAdHasLoaded) {
  struct {
    const char* what;
    std::vector<bool> calls;  // true = show, false = hide, before the load completes
    bool shown;
  } const cases[] = {
      {"new views show", {}, true},
      {"hidden before loading stays hidden", {false}, false},
      {"shown again before loading", {false, true}, true},
  };
  for (const auto& c : cases) {
    auto v = sdk().create_banner(c.what, "unit", AdSize::medium_rectangle(), AdPosition::BottomLeft);
    v->load(AdRequest{});
    for (bool show : c.calls) show ? v->show() : v->hide();
    EXPECT_EQ(v->is_shown(), c.shown) << c.what;
    w.run_for(1.1f);
    EXPECT_TRUE(v->is_loaded()) << c.what;
    // Checked again after loading, since a completed load must not bring a hidden banner back.
    EXPECT_EQ(v->is_shown(), c.shown) << c.what;
    EXPECT_EQ(state(c.what, "shown"), sd::Value(c.shown)) << c.what;
  }
  auto v = sdk().create_banner("gone", "unit", AdSize::banner(), AdPosition::Top);
  // Destroying is final for the view: the show and load that follow leave it neither shown nor
  // loaded.
  v->destroy();
  v->show();
  v->load(AdRequest{});
  w.run_for(1.1f);
  EXPECT_FALSE(v->is_shown());
  EXPECT_FALSE(v->is_loaded());
}

TEST_F(Sdk, ADroppedOrReloadedAdReportsNothingFromTheOldLoad) {
  int loads = 0;
  {
    // The inner scope ends with the load still pending, so the handle goes away before its
    // callback could run.
    auto dropped = sdk().create_interstitial("i", "unit");
    dropped->on_loaded([&] { ++loads; });
    dropped->load(AdRequest{});
  }
  auto again = sdk().create_interstitial("i", "unit");
  again->on_loaded([&] { ++loads; });
  again->load(AdRequest{});
  w.run_for(0.5f);
  // The second load restarts the wait at 0.5 s. At 1.1 s the first would have finished, but the
  // new one has run only 0.6 s; the last 0.5 s takes it past its full second.
  again->load(AdRequest{});  // starts over
  w.run_for(0.6f);
  EXPECT_EQ(loads, 0);
  EXPECT_FALSE(again->is_loaded());
  w.run_for(0.5f);
  EXPECT_EQ(loads, 1);
  // Requests are counted per placement, not per handle: one from the dropped ad and two from this
  // one.
  EXPECT_EQ(state("i", "requests"), sd::Value(3));
}

// Showing is used up once, and an ad on screen plays out after its handle is gone.
TEST_F(Sdk, ARewardedAdOnScreenPlaysOutAfterItsHandleIsDropped) {
  auto ad = sdk().create_rewarded("r", "unit");
  ad->on_opening([&] { events.push_back("opening"); });
  ad->on_user_earned_reward([&](const sd::ads::Reward& r) { events.push_back("reward " + r.type); });
  ad->on_closed([&] { events.push_back("closed"); });
  ad->load(AdRequest{});
  w.run_for(1.1f);
  ad->show();
  EXPECT_TRUE(events.empty()) << "delivered at the end of a frame";
  EXPECT_FALSE(ad->is_loaded());
  // The handle goes before even the opening callback is delivered. The SDK keeps the ad on screen
  // together with its callbacks, so all three events still arrive in order.
  ad.reset();
  ASSERT_EQ(sdk().on_screen().size(), 1u);
  w.run_for(1.1f);
  EXPECT_EQ(events, (std::vector<std::string>{"opening", "reward reward", "closed"}));
  EXPECT_TRUE(sdk().on_screen().empty());
  EXPECT_EQ(state("r", "shows"), sd::Value(1));
}

// The game shows its interstitial and at once asks for a new one, dropping the handle of the
// ad on screen; a headless run never closes them. Over a long session the buried ones close
// and the call log keeps a recent window, while the counts stay exact.
TEST_F(Sdk, ALongSessionOfDroppedInterstitialsStaysBounded) {
  using Core = sd::ads::detail::Core;
  constexpr int kShows = 3000;
  // With no latency, one step per round is enough to have the next ad loaded.
  sdk().settings().load_seconds = 0;
  int closed = 0;
  auto fresh = [&] {
    auto ad = sdk().create_interstitial("i", "unit");
    ad->on_closed([&] { ++closed; });
    ad->load(AdRequest{});
    return ad;
  };
  auto ad = fresh();
  for (int i = 0; i < kShows; ++i) {
    w.step();
    ASSERT_TRUE(ad->is_loaded()) << i;
    ad->show();
    // The new ad is created and loaded before the assignment destroys the old handle, so the ad on
    // screen loses its owner only after its successor exists.
    ad = fresh();
  }
  // This step delivers the last round's load and close, which the end of the log is checked for
  // below.
  w.step();
  EXPECT_EQ(state("i", "shows"), sd::Value(kShows));
  // One request more than shows, because the first ad is loaded before the loop and each round
  // loads another.
  EXPECT_EQ(state("i", "requests"), sd::Value(kShows + 1));
  EXPECT_EQ(sdk().on_screen().size(), Core::kMaxUnheldOnScreen);
  // The ads still on screen are exactly those not yet closed, so the two numbers add up to kShows.
  EXPECT_EQ(closed, kShows - static_cast<int>(Core::kMaxUnheldOnScreen));
  const std::vector<std::string>& log = sdk().log();
  EXPECT_GE(log.size(), Core::kLogWindow);
  EXPECT_LE(log.size(), 2 * Core::kLogWindow);
  ASSERT_GE(log.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(log.end() - 5, log.end()),
            (std::vector<std::string>{"show i", "create i", "load i", "loaded i", "closed i"}));

  sdk().close_full_screen();  // the player closes what is left
  w.step();
  EXPECT_TRUE(sdk().on_screen().empty());
  EXPECT_EQ(closed, kShows);
  EXPECT_EQ(sdk().log().back(), "closed i");
}

TEST_F(Sdk, ClosedBeforeTheEndGivesNoReward) {
  auto ad = sdk().create_rewarded("r", "unit");
  ad->on_user_earned_reward([&](const sd::ads::Reward&) { events.push_back("reward"); });
  ad->on_closed([&] { events.push_back("closed"); });
  ad->load(AdRequest{});
  w.run_for(1.1f);
  ad->show();
  // Closing at 0.3 s cuts the ad short. The 1.5 s afterwards would be long enough for a reward to
  // turn up if the ad had kept playing.
  w.run_for(0.3f);
  sdk().close_full_screen();
  w.run_for(1.5f);
  EXPECT_EQ(events, std::vector<std::string>{"closed"});
}

TEST_F(Sdk, AppOpenAdsArriveThroughTheCallbackUnlessTheLoadIsDropped) {
  std::unique_ptr<sd::ads::AppOpenAd> got;
  std::string error;
  // The returned handle has to stay alive until the load completes; dropping it cancels the
  // callback, as the second request shows.
  auto ok = sdk().load_app_open("a", "unit", sd::ads::Orientation::Portrait, AdRequest{},
                                [&](std::unique_ptr<sd::ads::AppOpenAd> ad, const sd::ads::AdError* e) {
                                  got = std::move(ad);
                                  if (e) error = e->message;
                                });
  bool dropped_called = false;
  {
    auto dropped = sdk().load_app_open("a", "unit", sd::ads::Orientation::Portrait, AdRequest{},
                                       [&](std::unique_ptr<sd::ads::AppOpenAd>, const sd::ads::AdError*) {
                                         dropped_called = true;
                                       });
  }
  EXPECT_EQ(state("a", "loaded"), sd::Value(false));
  w.run_for(1.1f);
  ASSERT_NE(got, nullptr);
  EXPECT_TRUE(error.empty());
  EXPECT_FALSE(dropped_called);
  EXPECT_EQ(state("a", "loaded"), sd::Value(true));
  got->show();
  EXPECT_EQ(state("a", "shows"), sd::Value(1));
}

TEST_F(Sdk, InitialiseCompletesAtTheEndOfTheFrame) {
  bool done = false;
  sdk().initialize([&] { done = true; });
  EXPECT_FALSE(done);
  EXPECT_EQ(sdk().initialize_calls(), 1);
  w.step();
  EXPECT_TRUE(done);
  EXPECT_EQ(state("nothing", "created"), sd::Value());
}

TEST(SdkSettings, AreReadFromTheConfigFileAndTheEnvironment) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test runs going on at the same time out of each other's
  // files.
  const fs::path dir = fs::temp_directory_path() / ("sd-ads-" + std::to_string(::getpid()));
  fs::create_directories(dir / "config");
  struct {
    const char* file;
    const char* env;
    double load;
    const char* line;  // the console line it must write, or ""
  } const cases[] = {
      {R"({"load_seconds": 0.5})", nullptr, 0.5, ""},
      {R"({"load_seconds": 0})", nullptr, 0, ""},
      {R"({"load_seconds": -1})", nullptr, 1, "config/ads.json: load_seconds: expected a number of at least 0, got -1"},
      {R"({"load_seconds": "soon"})", nullptr, 1, "config/ads.json: load_seconds: expected a number of at least 0, got text"},
      {R"({"load_seconds": 0.5})", "2", 2, ""},
      {R"({"load_seconds": 0.5})", "fast", 1, "STUNTDRIVE_ADS_LOAD_SECONDS: expected a number of at least 0, got \"fast\""},
      {R"({"load_seconds": )", nullptr, 1, "config/ads.json:1:"},
  };
  for (const auto& c : cases) {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // world reads it.
    std::ofstream(dir / "config" / "ads.json") << c.file;
    // Set only while the world is constructed and unset right after, so that no case inherits the
    // value of the one before.
    if (c.env) ::setenv("STUNTDRIVE_ADS_LOAD_SECONDS", c.env, 1);
    sdtest::TestWorld w(dir.string());
    ::unsetenv("STUNTDRIVE_ADS_LOAD_SECONDS");
    EXPECT_DOUBLE_EQ(w->system<sd::ads::AdsSdk>()->settings().load_seconds, c.load) << c.file;
    const auto& lines = w->console().lines();
    if (*c.line) {
      ASSERT_EQ(lines.size(), 1u) << c.file;
      EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
    } else {
      // The message is built only when the check fails, so front() is not reached on an empty
      // list.
      EXPECT_TRUE(lines.empty()) << c.file << ": " << lines.front();
    }
  }
  fs::remove_all(dir);
}

}  // namespace
