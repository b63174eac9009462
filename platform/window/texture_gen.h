#pragma once
// Textures made from small descriptions in the "texture" assets, so no image files ship:
//   {"name": "road", "pattern": "lines", "size": 128, "colors": ["#3a3a3a", "#f0f0f0"],
//    "lines": [[0.05, 0.03], [0.5, 0.02, 0.5], [0.95, 0.03]]}
// pattern: "solid", "checker", "stripes", "gradient", "noise" or "lines".

#include <cstdint>
#include <string>
#include <vector>

namespace sd {
struct Asset;
}

namespace sd::window {

struct TexturePixels {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // rows from the top (v = 0) down
  std::string error;               // what was wrong with the description; the pixels still fill in
};

TexturePixels generate_texture(const Asset& description);

}  // namespace sd::window
