// The menu's ad start-up: once per process, gated on "RemoveAds", the adaptive top banner
// alone on screen afterwards, and the same manager and views after a return to the menu.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/ads/ads.h"
#include "tests/game/menu/menu_world.h"

namespace {

// Checks what the menu's start-up leaves behind for different stored values of "RemoveAds", and
// what a second visit to the menu changes. Each test builds a MenuWorld, which runs the start-up
// in its constructor, then compares the manager's static state with the ad SDK's record of calls
// and views. A table drives the first test; the others use the default world, where the full
// start-up runs. These names are the keys that ads_state and banner() look views up by.
const char* const kBanners[] = {"bannerView", "adaptivebannerView", "TopadaptivebannerView", "rectBannerView",
                                "rectsmallBannerView"};

// One row of the table: the value stored before the menu starts and what must hold afterwards. An
// empty `stored` leaves the key unwritten, which is different from storing 0.
struct RemoveAds {
  const char* what;
  std::optional<int> stored;
  int after;          // "RemoveAds" once the menu has started
  bool manager;       // the start-up made the manager
  bool initialised;   // the SDK was started and the ads requested
};

// The instantiation below registers these runs as "Key/Startup", so the plain tests named Startup
// can use the ordinary fixture without a clash.
class Startup : public ::testing::TestWithParam<RemoveAds> {};

TEST_P(Startup, FollowsRemoveAds) {
  const RemoveAds& c = GetParam();
  // The key is written before the menu starts, because the start-up reads it once the world is
  // built. For the "absent" row nothing is written, and the start-up itself must store the 0
  // checked below.
  sdtest::MenuWorld w([&](sd::World& world) {
    if (c.stored) world.prefs().set_int("RemoveAds", *c.stored);
  });
  EXPECT_TRUE(w->prefs().has_key("RemoveAds"));
  EXPECT_EQ(w.prefs("RemoveAds"), c.after);
  EXPECT_EQ(game::Ads::instance != nullptr, c.manager);
  EXPECT_EQ(game::Ads::isInitialized, c.initialised);
  EXPECT_EQ(w.ads().initialize_calls(), c.initialised ? 1 : 0);
  // Row "one" has no manager here, so the pointer can be followed in the other rows only. Row
  // "two" has its ids although nothing was initialised.
  if (c.manager) {
    EXPECT_EQ(game::Ads::instance->AdmobIntersID, "ca-app-pub-3940256099942544/1033173712");
  }
  for (const char* b : kBanners) {
    EXPECT_EQ(w.ads_state(b, "created"), sd::Value(c.initialised ? 1 : 0)) << b;
    EXPECT_EQ(w.ads_state(b, "shown"), sd::Value(c.initialised && std::string(b) == "adaptivebannerView")) << b;
  }

  // Later requests: a manager now exists either way, and shows pass only at 0.
  w.run_for(1.1f);
  // For row "one" this call creates the manager, which has not been through the start-up's copying
  // of ids.
  game::Ads* ads = game::Ads::Instance(*w);
  ASSERT_NE(ads, nullptr);
  if (!c.manager) {
    EXPECT_EQ(ads->AdmobIntersID, "") << "an empty manager";
  }
  ads->ShowBannerRectangle();
  ads->ShowInterstitial();
  EXPECT_EQ(w.ads_state("rectBannerView", "shown"), sd::Value(c.initialised));
  // The 1.1 s above let the interstitial load, so an initialised row counts one show. Rows "one"
  // and "two" count none, as their key is not 0.
  EXPECT_EQ(w.ads_state("interstitial", "shows"), sd::Value(c.initialised ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Key, Startup,
                         ::testing::Values(RemoveAds{"absent", std::nullopt, 0, true, true},
                                           RemoveAds{"zero", 0, 0, true, true},
                                           RemoveAds{"one", 1, 1, false, false},
                                           RemoveAds{"two", 2, 2, true, false}),
                         [](const auto& p) { return std::string(p.param.what); });

TEST(Startup, ReturningToTheMenuReusesTheManagerAndItsViews) {
  sdtest::MenuWorld w;
  w.run_for(1.1f);
  game::Ads* first = game::Ads::instance;
  w.menu().level5();
  w.run_for(3.1f);
  ASSERT_EQ(w->active_scene_name(), "gameplay");
  EXPECT_EQ(game::Ads::instance, first);
  EXPECT_EQ(w.ads_state("rectBannerView", "shown"), sd::Value(false)) << "the driving scene hides it";
  // Overwritten on purpose: the original id can come back only if the returning menu copies it
  // again.
  game::Ads::instance->AdmobIntersID = "changed in the driving scene";
  w->load_scene("mainmanu");
  // The frames let the menu scene come up and its start-up run before anything is checked.
  w.step(2);
  EXPECT_EQ(game::Ads::instance, first);
  EXPECT_EQ(first->AdmobIntersID, "ca-app-pub-3940256099942544/1033173712") << "the ids are copied again";
  EXPECT_EQ(w.ads().initialize_calls(), 1);
  // A count still at 1 shows that the second start-up made no new views, even though the adaptive
  // banner is on screen again.
  for (const char* b : kBanners) {
    EXPECT_EQ(w.ads_state(b, "created"), sd::Value(1)) << b;
    EXPECT_EQ(w.ads_state(b, "shown"), sd::Value(std::string(b) == "adaptivebannerView")) << b;
  }
  // Counts root objects by name, each match adding 1. The pointer check above would not notice a
  // spare manager object left beside the first.
  int managers = 0;
  for (const sd::GameObject* o : w->roots()) managers += o->name() == "AdsManager";
  EXPECT_EQ(managers, 1);
}

// The order of the one-time start, as the stand-in saw the calls.
TEST(Startup, CreatesLoadsHidesAndShowsInOrder) {
  sdtest::MenuWorld w;
  // The whole log is compared, so an added, missing or moved call fails the test. All five views
  // are created before the first load, and the hides come after the requests, so the closing show
  // leaves one banner up.
  const std::vector<std::string> expected = {
      "request configuration same_app_key=on",
      "initialize",
      "create bannerView",
      "create adaptivebannerView",
      "create TopadaptivebannerView",
      "create rectBannerView",
      "create rectsmallBannerView",
      "load adaptivebannerView",
      "load TopadaptivebannerView",
      "load bannerView",
      "load rectBannerView",
      "load rectsmallBannerView",
      "create interstitial",
      "load interstitial",
      "create rewarded",
      "load rewarded",
      "hide bannerView",
      "hide adaptivebannerView",
      "hide rectBannerView",
      "hide TopadaptivebannerView",
      "hide rectsmallBannerView",
      "show adaptivebannerView",
  };
  EXPECT_EQ(w.ads().log(), expected);
}

TEST(Startup, EachViewHasItsUnitSizeAndPlace) {
  using sd::ads::AdPosition;
  using Kind = sd::ads::AdSize::Kind;
  sdtest::MenuWorld w;
  const game::Ads& ads = *game::Ads::instance;
  // `unit` refers to the manager's own string, so each view is compared with the id the manager
  // holds. Two pairs of views share an id and differ in size and position.
  const struct {
    const char* field;
    const std::string& unit;
    Kind size;
    AdPosition position;
  } views[] = {
      {"bannerView", ads.AdmobBannerID, Kind::Banner, AdPosition::BottomRight},
      {"adaptivebannerView", ads.AdmobAdaptiveBannerID, Kind::AnchoredAdaptive, AdPosition::Top},
      {"TopadaptivebannerView", ads.AdmobAdaptiveBannerID, Kind::SmartBanner, AdPosition::Bottom},
      {"rectBannerView", ads.RectBannerID, Kind::MediumRectangle, AdPosition::BottomLeft},
      {"rectsmallBannerView", ads.RectBannerID, Kind::IabBanner, AdPosition::Top},
  };
  for (const auto& v : views) {
    const sd::ads::BannerView* view = ads.banner(v.field);
    // Stops the test on a null view, since the lines below follow the pointer.
    ASSERT_NE(view, nullptr) << v.field;
    EXPECT_EQ(view->unit_id(), v.unit) << v.field;
    EXPECT_EQ(view->size().kind, v.size) << v.field;
    EXPECT_EQ(view->position(), v.position) << v.field;
  }
  EXPECT_EQ(ads.banner("adaptivebannerView")->size().width, 1280) << "the full screen width";
}

}  // namespace
