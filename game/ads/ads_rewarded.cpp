// The rewarded and app-open ads, and the rewarded ad's event handlers. An earned reward only
// raises the flag; nothing in the game grants anything for it.

#include <charconv>

#include "game/ads/ads.h"
#include "platform/ads/ads_sdk.h"
#include "platform/core/world.h"

namespace game {

namespace {
// A double in its shortest form: 1 as "1", 2.5 as "2.5".
std::string shortest(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
}  // namespace

bool Ads::CheckRewardedVideo() { return true; }

void Ads::ShowRewardBasedVideo(int myrewardType) {
  rewardType = myrewardType;
  if (!rewardBasedVideo) {
    world().console().log("Rewarded ad is not ready yet.");
    return;
  }
  rewardBasedVideo->show();
  RequestRewardBasedVideo();
}

void Ads::GiveRewardsMine(int) {}

void Ads::ShowAppOpenAd() {
  if (appOpenAds) appOpenAds->show();
}

void Ads::HandleRewardedAdLoaded() { world().console().log("HandleRewardedAdLoaded event received"); }

void Ads::HandleRewardedAdFailedToLoad(const sd::ads::AdError& args) {
  world().console().log("HandleRewardedAdFailedToLoad event received with message: " + args.text());
}

void Ads::HandleRewardedAdOpening() { world().console().log("HandleRewardedAdOpening event received"); }

void Ads::HandleRewardedAdFailedToShow(const sd::ads::AdError& args) {
  world().console().log("HandleRewardedAdFailedToShow event received with message: " + args.text());
}

void Ads::HandleUserEarnedReward(const sd::ads::Reward& args) {
  world().console().log("HandleRewardedAdRewarded event received for " + shortest(args.amount) + " " + args.type);
  world().console().log("ZABRIN");
  Callback();
}

void Ads::HandleRewardedAdClosed() { world().console().log("HandleRewardedAdClosed event received"); }

}  // namespace game
