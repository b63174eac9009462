/*
 * Turns a mode name and its argument into one automatic run of the game and an exit status. A
 * table row pairs a test of the argument with a runner; check_autoplay applies that test before a
 * world is made. The runner then fills a request, plays it and prints the outcome as JSON, with a
 * failure also going to stderr.
 */
#include "app/autoplay.h"

#include <cstdio>

#include "app/autoplay/level_bot.h"
#include "app/autoplay/race_bot.h"
#include "app/startup.h"
#include "platform/core/world.h"

namespace app {

namespace {

struct Mode {
  const char* name;
  const char* argument;                        // what the argument is, for messages
  bool (*accepts)(const std::string& argument);
  int (*run)(sd::World& world, const Options& options, const AutoplayOptions& autoplay);
};

bool is_map(const std::string& a) { return a == "mountain" || a == "desert" || a == "snow"; }

int run_race(sd::World& world, const Options& opt, const AutoplayOptions& a) {
  autoplay::RaceRequest r;
  r.map = a.what[1];
  r.car = a.car;
  r.throttle = a.throttle;
  const autoplay::RaceResult result = autoplay::play_race(world, r, static_cast<float>(opt.dt));
  print_line(autoplay::to_json(r, result));
  if (!result.failure.empty()) std::fprintf(stderr, "stuntdrive: autoplay race %s: %s\n", r.map.c_str(), result.failure.c_str());
  if (result.finished) return 0;
  return result.timed_out ? 3 : 2;
}

// The order of the tests matters: the limit of two digits keeps std::stoi from throwing, and
// emptiness is ruled out before a[0] is read. "7" and "30" pass, "0" and "07" fall to the leading
// zero, "31" to the last comparison.
bool is_level(const std::string& a) {
  return a.size() <= 2 && a.find_first_not_of("0123456789") == std::string::npos && !a.empty() && a[0] != '0' &&
         std::stoi(a) <= 30;
}

int run_level(sd::World& world, const Options& opt, const AutoplayOptions& a) {
  autoplay::LevelRequest r;
  r.level = std::stoi(a.what[1]);
  r.through = a.through;
  r.car = a.car;
  r.crash = a.crash;
  autoplay::LevelResult last;
  autoplay::MenuResult menu;
  autoplay::play_levels(
      world, r, static_cast<float>(opt.dt),
      [&](const autoplay::LevelResult& result) {
        print_line(autoplay::to_json(r, result));
        if (!result.failure.empty())
          std::fprintf(stderr, "stuntdrive: autoplay level %d: %s\n", result.level, result.failure.c_str());
        last = result;
      },
      r.through != 0 ? &menu : nullptr);
  // The scene stays empty unless the last level was completed and its next button tapped, so a
  // failed run prints no menu line.
  if (!menu.scene.empty()) print_line(autoplay::to_json(menu));
  if (last.completed || (r.crash && last.failed)) return 0;
  // A timeout is recognised by the word "within" in the level bot's failure text, so rewording
  // that message changes the exit status.
  return last.failure.find("within") != std::string::npos ? 3 : 2;
}

constexpr Mode kModes[] = {
    {"level", "a level number from 1 to 30", is_level, run_level},
    {"race", "a map: mountain, desert or snow", is_map, run_race},
};

const Mode* find_mode(const std::string& name) {
  for (const Mode& m : kModes)
    if (name == m.name) return &m;
  return nullptr;
}

}  // namespace

std::string check_autoplay(const AutoplayOptions& a) {
  if (a.what.size() != 2) return "--autoplay takes a mode and its argument (level N, race MAP)";
  const Mode* m = find_mode(a.what[0]);
  if (!m) {
    std::string known;
    for (const Mode& k : kModes) known += (known.empty() ? "" : ", ") + std::string(k.name);
    return "--autoplay: unknown mode \"" + a.what[0] + "\" (known: " + known + ")";
  }
  if (!m->accepts(a.what[1])) return "--autoplay " + a.what[0] + ": \"" + a.what[1] + "\" is not " + m->argument;
  if (a.car < 1 || a.car > 4) return "--car: " + std::to_string(a.car) + " is not a car 1 to 4";
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(a.throttle > 0 && a.throttle <= 1)) return "--throttle: expected a share above 0 and at most 1";
  // std::stoi can be used because the argument has already passed the mode's test. From level 5, 3
  // is refused and 5 is allowed; 0 means no further levels.
  if (a.through != 0 && (a.what[0] != "level" || a.through < std::stoi(a.what[1]) || a.through > 30))
    return "--through: with --autoplay level N, a level from N to 30";
  if (a.crash && a.what[0] != "level") return "--crash: only with --autoplay level N";
  return {};
}

int run_autoplay(const Options& opt, const AutoplayOptions& a) {
  if (const std::string why = check_autoplay(a); !why.empty()) {
    std::fprintf(stderr, "stuntdrive: %s\n", why.c_str());
    return 2;
  }
  auto world = make_world(opt);
  if (!world) return 2;
  // The check above proved the mode known, so the lookup cannot give null.
  return find_mode(a.what[0])->run(*world, opt, a);
}

}  // namespace app
