#pragma once
// A tap as a player makes it: on the middle of a shown, usable button whose handler is named,
// and only where nothing drawn over it (a lock image, a modal panel) takes the touch first.

#include <string>

namespace sd {
class Button;
class World;
}  // namespace sd

namespace app::autoplay {

// The button a tap on it would reach: "mainmanu.cartomode", or with `prefix` the first whose
// handler starts so ("mainmanu.rgt"). Null when there is none or it is covered.
sd::Button* tappable(sd::World& world, const std::string& handler, bool prefix = false);

// Taps it; false when there is nothing to tap.
bool tap(sd::World& world, const std::string& handler, bool prefix = false);

}  // namespace app::autoplay
