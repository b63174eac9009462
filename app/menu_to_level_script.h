#pragma once
// The script lines of a player who taps from the main menu through the car and mode panels
// straight into a level, up to the driving scene having loaded.

#include <string>

namespace app {

inline std::string menu_to_level_script(int level) {
  return "frames 1\n"
         "call mainmanu.maintocar\n"
         "call mainmanu.cartomode\n"
         "call mainmanu.modetolevel\n"
         "call mainmanu.level" +
         std::to_string(level) +
         "\n"
         "until scene == \"gameplay\" max 10\n";
}

}  // namespace app
