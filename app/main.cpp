// stuntdrive: the command line; the window by default, or the headless runner.

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/autoplay.h"
#include "app/check_scenes.h"
#include "app/headless.h"
#include "app/soak.h"
#include "app/windowed.h"
#include "platform/script/verbs.h"

namespace {

// An empty value would quietly mean "the default" (for --data-dir, the player's own saves).
std::string not_empty(const std::string& s) { return s.empty() ? "an empty value names nothing" : std::string(); }

// The whole text must be a number: strtod has to move past the start and stop at the end, so ""
// and "0.5x" are refused. isfinite then turns away "nan", "inf" and an overflow such as "1e999".
// As CLI11 expects of a check, an empty string means the value is accepted.
std::string finite_number(const std::string& s) {
  char* end = nullptr;
  const double d = std::strtod(s.c_str(), &end);
  return end != s.c_str() && *end == '\0' && std::isfinite(d) ? std::string() : "expected a finite number, got " + s;
}

// Refuses an empty name and a folder while the command line is still being read. A file that does
// not exist passes here and is reported when the script is read; "-" is standard input and is not
// looked up on disk.
std::string script_file(const std::string& s) {
  if (s.empty()) return not_empty(s);
  std::error_code ec;
  if (s != "-" && std::filesystem::is_directory(s, ec)) return s + " is a folder, not a script";
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  app::Options opt;
  app::WindowFlags win;
  app::AutoplayOptions autoplay;
  std::string size;
  CLI::App cli{"stuntdrive: a 3D stunt-driving and racing game"};
  cli.set_version_flag("--version", std::string("stuntdrive ") + SD_VERSION);
  auto* headless = cli.add_flag("--headless", opt.headless, "run without a window, at fixed frames");
  cli.add_option("--data-dir", opt.data_dir, "folder of the saved progress (default $XDG_DATA_HOME/stuntdrive)")
      ->check(not_empty);
  cli.add_option("--assets", opt.assets_dir, "folder of scenes and data to read")->check(not_empty)->capture_default_str();
  // The range alone is not enough: "nan" compares neither below nor above a bound, so
  // finite_number turns it away first.
  cli.add_option("--dt", opt.dt, "seconds per frame in a headless run")
      ->check(finite_number)
      ->check(CLI::Range(1e-4, 1.0))
      ->capture_default_str();
  cli.add_option("--seed", opt.seed, "seed of the random source")->capture_default_str();
  auto* script =
      cli.add_option("--script", opt.script, "a command script to run (FILE, or - for standard input)")->check(script_file);
  // Tied to --headless and barred with --script, so a wrong mix is a parse error and the dispatch
  // at the end need not test for it.
  auto* soak = cli.add_option("--soak", opt.soak_seconds, "play level 1 over and over for SECONDS, printing memory use")
      ->needs(headless)
      ->excludes(script);
  bool check_scenes = false;
  cli.add_flag("--check-scenes", check_scenes, "check every scene and level for faults, one line each")
      ->excludes(headless)
      ->excludes(script);
  // Takes exactly two values, kept in order in `autoplay.what`, as in "--autoplay level 3" or
  // "--autoplay race desert".
  auto* play = cli.add_option("--autoplay", autoplay.what, "the game plays itself (level N, race MAP) and prints the result")
                   ->expected(2)
                   ->needs(headless)
                   ->excludes(script)
                   ->excludes(soak);
  cli.add_option("--car", autoplay.car, "with --autoplay: the car to play, 1 to 4")->needs(play)->capture_default_str();
  cli.add_option("--throttle", autoplay.throttle, "with --autoplay: share of each second the gas is held")
      ->needs(play)
      ->capture_default_str();
  cli.add_flag("--crash", autoplay.crash, "with --autoplay level: steer into the first failure zone once a coin is taken")
      ->needs(play);
  cli.add_option("--through", autoplay.through,
                 "with --autoplay level N: go on with the next button up to this level, and press it once more")
      ->needs(play);
  cli.add_flag("--fullscreen", win.fullscreen, "open the window full screen");
  // This check also stores the result: parse_size writes the window's width and height, and `size`
  // itself is not read afterwards. "800x600" sets 800 and 600.
  cli.add_option("--size", size, "window size, WIDTHxHEIGHT (default 1280x720)")
      ->check([&](const std::string& s) { return app::parse_size(s, win.width, win.height); });
  cli.add_option("--fps-cap", win.fps_cap, "at most this many frames a second; 0 for no cap")
      ->check(CLI::Range(0, 1000))
      ->capture_default_str();
  // Kept apart from `win.render_scale`, which is set only when the flag was given. That way
  // "--render-scale 1" can replace a saved scale, while leaving the flag out keeps it.
  double render_scale = 1;
  auto* scale = cli.add_option("--render-scale", render_scale, "draw the 3D view at this share of the window's resolution, 0.5 to 1 (saved)")
                    ->check(finite_number)
                    ->check(CLI::Range(0.5, 1.0))
                    ->excludes(headless);
  cli.add_flag("--verbose", win.verbose, "in the window, write the game's debug console lines to standard error too");
  cli.add_flag("--debug-draw", win.debug_draw, "in the window, draw the debug overlay (layout aids)");
  cli.footer(sd::script_language_help());
  opt.assets_dir = SD_DEFAULT_ASSETS;
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // The help and version requests derive from ParseError in CLI11, so they must be caught before
    // it; otherwise asking for help would be reported as an error. exit() prints the text and
    // gives status 0.
    return cli.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    // Status 2 stands for unusable input in the runners too, so CLI11's own exit codes are not
    // passed on.
    std::fprintf(stderr, "stuntdrive: %s (see --help)\n", e.what());
    return 2;
  }
  // The order matters: --soak and --autoplay both require --headless, so they must be tested
  // before the plain headless run, which would otherwise take over both. The window is what
  // remains when no other mode was asked for.
  if (check_scenes) return app::run_check_scenes(opt.assets_dir);
  if (scale->count()) win.render_scale = render_scale;
  if (soak->count()) return app::run_soak(opt);
  if (play->count()) return app::run_autoplay(opt, autoplay);
  if (opt.headless) return app::run_headless(opt);
  return app::run_windowed(opt, win);
}
