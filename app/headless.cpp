/*
 * Plays a script against a world with no window, in fixed steps of `opt.dt`. The text is the named
 * script's or the built-in demo's, and the runner's final status becomes the exit status.
 */
#include "app/headless.h"

#include <cstdio>

#include "app/startup.h"
#include "platform/core/world.h"
#include "platform/script/runner.h"

namespace app {

namespace {

// A headless start with no script plays this and prints what it saw.
constexpr const char* kDemoScript =
    "# a short look at the menu\n"
    "frames 3\n"
    "dump\n";

}  // namespace

int run_headless(const Options& opt) {
  std::string text = kDemoScript;
  const std::string label = opt.script.empty() ? "demo" : opt.script;
  if (!opt.script.empty() && !read_script_file(opt.script, text)) {
    std::fprintf(stderr, "stuntdrive: cannot read the script %s\n", opt.script.c_str());
    return 2;
  }
  sd::Script script;
  std::string error;
  if (!sd::parse_script(text, label, script, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }

  // Made only once the script has parsed, so a script with a mistake fails before the saves are
  // opened.
  auto world = make_world(opt);
  if (!world) return 2;

  sd::ScriptRunner runner(*world, headless_host(*world, static_cast<float>(opt.dt)));
  return static_cast<int>(runner.run(script));
}

}  // namespace app
