// The manager's requests once the start-up has run: interstitials always replaced, the
// rewarded ad and its handlers, the app-open ad, and "RemoveAds" read at each show.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/ads/ads.h"
#include "tests/game/menu/menu_world.h"

namespace {

// Each fixture test gets a fresh MenuWorld whose constructor has already run the menu's start-up,
// so ads() can dereference the static instance at once. The tests call the manager, let game time
// pass with run_for or step, then read per-ad counters through ads_state or the console lines
// written since a mark. Timing matters: an interstitial request is still loading after 0.9 s and
// has loaded by 1.1 s. The Rewarded tests build their own world instead, because they need
// "RemoveAds" in place before the start-up reads it.
class Manager : public ::testing::Test {
 protected:
  game::Ads& ads() { return *game::Ads::instance; }
  // Console lines written since the mark.
  std::vector<std::string> lines_since(std::size_t mark) {
    const auto& all = w->console().lines();
    return {all.begin() + static_cast<std::ptrdiff_t>(mark), all.end()};
  }
  // A mark is a line count rather than an iterator, so it stays usable while the console's list
  // grows.
  std::size_t mark() { return w->console().lines().size(); }
  sdtest::MenuWorld w;
};

TEST_F(Manager, AnInterstitialAskedForBeforeItLoadsShowsNothingAndStartsAgain) {
  w.run_for(0.5f);
  ads().ShowInterstitial();
  EXPECT_EQ(w.ads_state("interstitial", "shows"), sd::Value(0));
  EXPECT_EQ(w.ads_state("interstitial", "requests"), sd::Value(2));
  // By now 1.4 s have passed since the start-up's request but 0.9 s since the one that replaced
  // it. If the first load still counted, the ad would read as loaded here.
  w.run_for(0.9f);
  EXPECT_EQ(w.ads_state("interstitial", "loaded"), sd::Value(false)) << "the first load was dropped";
  w.run_for(0.2f);
  EXPECT_EQ(w.ads_state("interstitial", "loaded"), sd::Value(true));
  ads().ShowInterstitial();
  EXPECT_EQ(w.ads_state("interstitial", "shows"), sd::Value(1));
  EXPECT_EQ(w.ads_state("interstitial", "requests"), sd::Value(3));
  EXPECT_EQ(w.ads_state("interstitial", "loaded"), sd::Value(false)) << "a fresh one is loading";
}

// A refused interstitial leaves the request count at 1, so the loaded ad is neither shown nor
// replaced. Once the key is back at 0, the next show uses that same ad with no further wait.
TEST_F(Manager, RemoveAdsIsReadAtEachShow) {
  w.run_for(1.1f);
  w->prefs().set_int("RemoveAds", 3);
  ads().ShowBannerRectangle();
  ads().ShowBannerTop();
  ads().ShowInterstitial();
  EXPECT_EQ(w.ads_state("rectBannerView", "shown"), sd::Value(false));
  EXPECT_EQ(w.ads_state("bannerView", "shown"), sd::Value(false));
  EXPECT_EQ(w.ads_state("interstitial", "requests"), sd::Value(1));
  ads().HideAdmobBannerTop2();  // hiding is never gated
  EXPECT_EQ(w.ads_state("adaptivebannerView", "shown"), sd::Value(false));
  w->prefs().set_int("RemoveAds", 0);
  ads().ShowBannerRectangle();
  ads().ShowInterstitial();
  EXPECT_EQ(w.ads_state("rectBannerView", "shown"), sd::Value(true));
  EXPECT_EQ(w.ads_state("interstitial", "shows"), sd::Value(1));
}

TEST_F(Manager, HideAllAndDestroyTakeTheirViews) {
  ads().ShowBannerTop();
  ads().ShowBannerRectangle();
  ads().ShowBannerSmallRectangle();
  ads().HideAllAds();
  EXPECT_EQ(w.ads_state("bannerView", "shown"), sd::Value(false));
  EXPECT_EQ(w.ads_state("rectBannerView", "shown"), sd::Value(false));
  EXPECT_EQ(w.ads_state("rectsmallBannerView", "shown"), sd::Value(true));
  // Destroying is stronger than hiding: the shows that follow do not bring these two views back.
  ads().DestroyAdmobBannerTop();
  ads().DestroyAdmobRectangle();
  ads().ShowBannerTop();
  ads().ShowBannerRectangle();
  // Long enough for a load to finish, so a view remade by the shows above would be caught. It also
  // means the interstitial has had time to load, and the zero shows at the end come from
  // destroying it.
  w.run_for(1.1f);
  EXPECT_EQ(w.ads_state("bannerView", "shown"), sd::Value(false));
  EXPECT_EQ(w.ads_state("rectBannerView", "loaded"), sd::Value(false));
  ads().DestroyInterstitial();
  ads().ShowInterstitial();
  EXPECT_EQ(w.ads_state("interstitial", "shows"), sd::Value(0));
}

// Only the first rewarded ad carries the handlers; showing it replaces it with one that has none.
TEST_F(Manager, AnEarnedRewardWritesItsLinesAndRaisesTheFlagForOneFrame) {
  w->prefs().set_int("RemoveAds", 1);  // not consulted for rewarded ads
  w.run_for(1.1f);
  // Taken before the show, so the lines compared below cover both the call itself and the frame
  // after it.
  std::size_t m = mark();
  ads().ShowRewardBasedVideo(3);
  EXPECT_EQ(ads().rewardType, 3);
  EXPECT_EQ(w.ads_state("rewarded", "shows"), sd::Value(1));
  EXPECT_EQ(w.ads_state("rewarded", "requests"), sd::Value(2));
  w.step();
  EXPECT_EQ(lines_since(m), std::vector<std::string>{"HandleRewardedAdOpening event received"});
  m = mark();
  bool raised = false;
  // The flag is looked at after each single frame because it is down again one frame later; a
  // longer step could miss it. The limit of 120 frames ends the test if no reward comes.
  for (int i = 0; i < 120 && !raised; ++i) {
    w.step();
    raised = game::Ads::callbackCalled;
  }
  ASSERT_TRUE(raised);
  // The extra parentheses keep the commas inside the braces from being read as further macro
  // arguments.
  EXPECT_EQ(lines_since(m), (std::vector<std::string>{"HandleRewardedAdRewarded event received for 1 reward", "ZABRIN",
                                                      "HandleRewardedAdClosed event received"}));
  w.step();
  EXPECT_FALSE(game::Ads::callbackCalled);
  m = mark();
  // Covers the replacement's whole load, so a load handler on it would have written a line by now.
  w.run_for(1.5f);
  EXPECT_TRUE(lines_since(m).empty()) << "the fresh rewarded ad has no handlers";
  EXPECT_EQ(w.ads_state("rewarded", "loaded"), sd::Value(true));
}

TEST_F(Manager, ARewardedAdShownBeforeItLoadsReportsTheFailure) {
  const std::size_t m = mark();
  ads().ShowRewardBasedVideo(1);
  w.step();
  EXPECT_EQ(lines_since(m), std::vector<std::string>{
                                "HandleRewardedAdFailedToShow event received with message: code 2: the ad has not loaded"});
}

TEST(Rewarded, WithoutTheStartUpThereIsNoRewardedAd) {
  sdtest::MenuWorld w([](sd::World& world) { world.prefs().set_int("RemoveAds", 2); });
  // With 2 stored, the manager exists but no rewarded ad was requested, so the call writes a line
  // instead of showing anything.
  game::Ads::Instance(*w)->ShowRewardBasedVideo(1);
  EXPECT_EQ(w->console().lines().back(), "Rewarded ad is not ready yet.");
}

TEST(Rewarded, AnEmptyUnitIdFailsToLoad) {
  // At 2 the start-up copies the ids and stops short of the initialisation.
  sdtest::MenuWorld w([](sd::World& world) { world.prefs().set_int("RemoveAds", 2); });
  game::Ads& ads = *game::Ads::instance;
  // Set after the start-up has copied the ids and before InitializeAds makes the requests, so the
  // rewarded request uses this value.
  ads.myAdmobRewardedID = "";
  w->prefs().set_int("RemoveAds", 0);
  ads.InitializeAds();
  w.run_for(1.1f);
  const auto& lines = w->console().lines();
  // Searches the whole console, since other lines may come before or after this one.
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "HandleRewardedAdFailedToLoad event received with message: code 1: no ad unit id"),
            lines.end());
  ads.InitializeAds();
  EXPECT_EQ(w.ads().initialize_calls(), 1) << "once per process";
}

TEST_F(Manager, AppOpenAdLoadsShowsAndKeepsTheLastOneOnAFailedLoad) {
  ads().ShowAppOpenAd();
  EXPECT_EQ(w.ads_state("app_open", "shows"), sd::Value(0));
  // The start-up does not request an app-open ad, so the test has to ask for one itself before a
  // show can count.
  ads().RequestAndLoadAppOpenAd();
  w.run_for(1.1f);
  EXPECT_EQ(w.ads_state("app_open", "loaded"), sd::Value(true));
  ads().AdmobAppOpenID = "";
  ads().RequestAndLoadAppOpenAd();
  w.run_for(1.1f);
  EXPECT_EQ(w->console().lines().back(), "Failed to load the ad. (reason: no ad unit id)");
  // The failed load did not discard the ad loaded before it, so this show succeeds.
  ads().ShowAppOpenAd();
  EXPECT_EQ(w.ads_state("app_open", "shows"), sd::Value(1));
}

TEST_F(Manager, InstanceMakesANewManagerWhenItsObjectIsGone) {
  game::Ads* first = &ads();
  w->destroy(first->game_object());
  // Asked for in the same frame as the destroy. From here on the first pointer is compared by
  // address and not followed.
  game::Ads* second = game::Ads::Instance(*w);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->game_object().name(), "AdsManager");
  w.step();
  // Another frame has passed since the old object was destroyed, and that must not have cleared or
  // replaced the new instance.
  EXPECT_EQ(game::Ads::Instance(*w), second);
  EXPECT_TRUE(second->CheckRewardedVideo());
}

}  // namespace
