#pragma once
// The keys of the player's saved progress (integers; an absent key reads as 0).

#include <string>

namespace game::keys {

inline constexpr const char* kCoins = "coins";          // coin balance
inline constexpr const char* kLevels = "levels";        // highest unlocked level; level 1 is always open
inline constexpr const char* kCar2 = "cars";            // car 2 owned when >= 1
inline constexpr const char* kCar3 = "carss";           // car 3 owned when >= 1
inline constexpr const char* kCar4 = "carsss";          // car 4 owned when >= 1
inline constexpr const char* kRemoveAds = "RemoveAds";  // non-zero: no banners or interstitials
// The best time of level N, in hundredths of a second; absent until it is first finished.
inline std::string best_time(int level) { return "BestTime" + std::to_string(level); }

}  // namespace game::keys
