#pragma once
// The menu scene's ad start-up: hands the manager its ad unit ids and, once per process,
// starts the ads SDK; then shows the adaptive top banner alone.

#include <string>

#include "platform/core/component.h"

namespace game {

class InitializeAdsManager : public sd::Component {
 public:
  std::string myAdmobAppOpenID;
  std::string myAdmobBannerID;
  std::string myAdmobAdaptiveBannerID;
  std::string myAdmobNativeAdvanceID;
  std::string myAdmobRectBannerID;
  std::string myAdmobIntersID;
  std::string myAdmobRewardedID;
  std::string mySecondNetworkGameID;

  void start() override;
};

}  // namespace game
