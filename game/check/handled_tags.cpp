#include "game/check/handled_tags.h"

#include <algorithm>
#include <cctype>

namespace game::check {

const std::vector<std::string_view>& handled_tags() {
  static const std::vector<std::string_view> tags = {
      "", "Untagged",
      // gameplay: the track's zones, coins, racers, police cars and side barriers
      "fail", "Finish", "start", "finishline", "policecube", "underpass", "coin", "car1", "car2", "car3", "car4",
      "policecar", "sidecube",
      // the computer racers' boost pads
      "car1bost", "car2bost", "car3bost", "car4bost",
      // boost: jump ramps
      "jump",
      // carcoin: the magnet pick-up
      "coinmove",
      // the player's car, as scripts find it (tag:Player)
      "Player",
  };
  return tags;
}

bool is_handled_tag(std::string_view tag) {
  const auto& tags = handled_tags();
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

std::string_view handled_tag_like(std::string_view tag) {
  auto same = [tag](std::string_view t) {
    return t.size() == tag.size() && std::equal(t.begin(), t.end(), tag.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
  };
  for (std::string_view t : handled_tags())
    if (!t.empty() && same(t)) return t;
  return {};
}

}  // namespace game::check
