#pragma once
// The two scenes and their places in the scene list (assets/scenes/scenes.json).

namespace game::scenes {

inline constexpr const char* kMenu = "mainmanu";
inline constexpr const char* kDriving = "gameplay";
inline constexpr int kMenuIndex = 0;
inline constexpr int kDrivingIndex = 1;

}  // namespace game::scenes
