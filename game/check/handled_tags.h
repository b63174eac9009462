#pragma once
// The tags the game's components tell contacts and objects apart by.

#include <string>
#include <string_view>
#include <vector>

namespace game::check {

// Every tag some game component reacts to, and the two that mark nothing.
const std::vector<std::string_view>& handled_tags();
bool is_handled_tag(std::string_view tag);
// A handled tag that differs only in case, or empty: what a mistyped tag most likely meant.
std::string_view handled_tag_like(std::string_view tag);

}  // namespace game::check
