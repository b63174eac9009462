#pragma once
// PNG files: screenshots out, and reading them back for checks.

#include <cstdint>
#include <string>
#include <vector>

namespace sd {

struct RgbaImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // rows from the top, 4 bytes a pixel
};

bool write_png(const std::string& file, const RgbaImage& image, std::string& error);
bool read_png(const std::string& file, RgbaImage& image, std::string& error);

}  // namespace sd
