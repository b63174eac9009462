/*
 * Converts between RgbaImage and PNG files through stb, reporting failure as false plus a message
 * in error.
 */
#include "platform/window/png_file.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

namespace sd {

bool write_png(const std::string& file, const RgbaImage& image, std::string& error) {
  // A 2 x 2 picture must hold exactly 16 bytes: stb gets only a pointer and would read past a
  // shorter buffer.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    error = "no picture to write to " + file;
    return false;
  }
  if (!stbi_write_png(file.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
    error = "cannot write the PNG file " + file;
    return false;
  }
  return true;
}

bool read_png(const std::string& file, RgbaImage& image, std::string& error) {
  int w = 0, h = 0, n = 0;
  // The final 4 makes stb expand any source to RGBA, so the size below holds whatever n reports.
  unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 4);
  if (!data) {
    error = "cannot read the PNG file " + file + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown");
    return false;
  }
  image.width = w;
  image.height = h;
  image.pixels.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(data);
  return true;
}

}  // namespace sd
