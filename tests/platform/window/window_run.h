#pragma once
// Running the real program in a window for the window tests, and reading what its
// screenshots and the disk audio driver recorded.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>
#include <string>
#include <vector>

#include "platform/window/png_file.h"
#include "tests/support/program_run.h"

namespace window_run {

namespace fs = std::filesystem;

inline const std::string kOffscreen = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ";
// In a sanitizer build the GL driver and D-Bus leave allocations LeakSanitizer reports from
// unloaded modules it cannot name; the window program's own code is leak-checked in process.
inline const std::string kNoLibraryLeakReports = "ASAN_OPTIONS=detect_leaks=0 ";
inline constexpr double kAudioRate = 22050;

using sdtest::Outcome;
using sdtest::slurp;

inline bool have_xvfb() { return std::system("command -v xvfb-run >/dev/null && command -v xdotool >/dev/null") == 0; }

// A fresh folder per test: the run's working folder (screenshots land there) and its data.
class WindowRun : public ::testing::Test {
 protected:
  void SetUp() override { dir = sdtest::fresh_test_dir("sd-window-"); }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }

  // Runs `env stuntdrive args` in `dir`, with `script` as --script when given; `assets` empty
  // means the real game.
  Outcome run(const std::string& env, const std::string& args, const std::string& script = "", const std::string& assets = "") {
    std::string cmd = "cd '" + dir.string() + "' && " + kNoLibraryLeakReports + env + std::string(SD_STUNTDRIVE_BIN) + " --data-dir " + (dir / "data").string();
    if (!assets.empty()) cmd += " --assets " + assets;
    if (!script.empty()) {
      std::ofstream(dir / "s.sds") << script;
      cmd += " --script " + (dir / "s.sds").string();
    }
    return sdtest::run_captured(cmd + " " + args, dir);
  }

  // Runs SCRIPT in a window on a fresh X server while x11_steps.sh sends the real mouse and key
  // input of STEPS, each step on what the game printed; `args` go to the game. The game's
  // output lands in `dir`/out.
  Outcome run_x11(const std::string& script, const std::string& steps, const std::string& args = "") {
    std::ofstream(dir / "s.sds") << script;
    std::ofstream(dir / "steps") << steps;
    const std::string cmd = "cd '" + dir.string() + "' && " + kNoLibraryLeakReports +
                            "SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x800x24' " + SD_FIXTURES_DIR +
                            "/window/x11_steps.sh " + SD_STUNTDRIVE_BIN + " " + (dir / "data").string() + " " +
                            (dir / "s.sds").string() + " " + (dir / "steps").string() + " " + (dir / "out").string() +
                            " " + args + " 2>" + (dir / "err").string();
    return sdtest::outcome_of(std::system(cmd.c_str()), dir);
  }

  sd::RgbaImage png(const std::string& name) {
    sd::RgbaImage img;
    std::string err;
    EXPECT_TRUE(sd::read_png((dir / name).string(), img, err)) << err;
    return img;
  }

  // The float samples the disk audio driver wrote.
  std::vector<float> samples(const fs::path& raw) {
    const std::string bytes = slurp(raw);
    std::vector<float> s(bytes.size() / sizeof(float));
    std::memcpy(s.data(), bytes.data(), s.size() * sizeof(float));
    return s;
  }

  fs::path dir;
};

struct Rgb {
  double r = 0, g = 0, b = 0;
};

inline const std::uint8_t* pixel(const sd::RgbaImage& img, int x, int y) {
  return &img.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4];
}

// Mean colour of a rect of pixels, 0..255.
inline Rgb mean(const sd::RgbaImage& img, int x0, int y0, int x1, int y1) {
  Rgb m;
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) {
      const auto* p = pixel(img, x, y);
      m.r += p[0];
      m.g += p[1];
      m.b += p[2];
      ++n;
    }
  if (n) m = {m.r / n, m.g / n, m.b / n};
  return m;
}

inline double distance(Rgb a, Rgb b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b); }

// Pixels of a rect close to a colour.
inline int count_near(const sd::RgbaImage& img, int x0, int y0, int x1, int y1, Rgb c, double within = 40) {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) {
      const auto* p = pixel(img, x, y);
      if (std::fabs(p[0] - c.r) < within && std::fabs(p[1] - c.g) < within && std::fabs(p[2] - c.b) < within) ++n;
    }
  return n;
}

// Share of pixels that differ clearly between two pictures of the same size.
inline double changed(const sd::RgbaImage& a, const sd::RgbaImage& b) {
  if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) return 1;
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.pixels.size(); i += 4) {
    const int d = std::abs(a.pixels[i] - b.pixels[i]) + std::abs(a.pixels[i + 1] - b.pixels[i + 1]) + std::abs(a.pixels[i + 2] - b.pixels[i + 2]);
    n += d > 60;
  }
  return static_cast<double>(n) / static_cast<double>(a.pixels.size() / 4);
}

// Distinct colours, coarsely: a blank or one-colour picture has a handful.
inline std::size_t variety(const sd::RgbaImage& img) {
  std::vector<bool> seen(4096);
  std::size_t n = 0;
  for (std::size_t i = 0; i < img.pixels.size(); i += 4) {
    const std::size_t k = (img.pixels[i] >> 4) << 8 | (img.pixels[i + 1] >> 4) << 4 | (img.pixels[i + 2] >> 4);
    if (!seen[k]) {
      seen[k] = true;
      ++n;
    }
  }
  return n;
}

// Amplitude of one frequency in samples [from, from + count) (Goertzel).
inline double tone_amplitude(const std::vector<float>& s, std::size_t from, std::size_t count, double hz, double rate = kAudioRate) {
  const double w = 2 * M_PI * hz / rate, k = 2 * std::cos(w);
  double a = 0, b = 0;
  const std::size_t end = std::min(s.size(), from + count);
  for (std::size_t i = from; i < end; ++i) {
    const double c = s[i] + k * a - b;
    b = a;
    a = c;
  }
  const double n = static_cast<double>(end > from ? end - from : 1);
  return 2 * std::sqrt(std::max(0.0, a * a + b * b - k * a * b)) / n;
}

// The samples without the runs of exact silence at least `gap` long that a device writes while
// its queue is empty (a played sound crosses zero at single samples only).
inline std::vector<float> without_gaps(const std::vector<float>& s, std::size_t gap = 64) {
  std::vector<float> out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    std::size_t j = i;
    while (j < s.size() && s[j] == 0.0f) ++j;
    if (j - i < gap) out.insert(out.end(), s.begin() + static_cast<std::ptrdiff_t>(i), s.begin() + static_cast<std::ptrdiff_t>(j));
    if (j < s.size()) out.push_back(s[j]);
    i = j + 1;
  }
  return out;
}

}  // namespace window_run
