// Command scripts: the parser, then every expression and value of a script that parses, read
// against the menu scene of the real assets (nothing is assigned and no frame runs).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/world.h"
#include "platform/scene/open_world.h"
#include "platform/script/expr.h"
#include "platform/script/script.h"
#include "platform/store/settings_store.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Parses each input as a script and reads its commands against one world that is built once and
// shared by all inputs. That sharing is why read_command() only evaluates and compares: an
// assignment would make a result depend on earlier inputs.
std::unique_ptr<sd::World> g_world;

// Relies on parse_script() for the argument counts: only a[0] is checked here, and only because
// dump may come without one. A bare dump falls through to the last branch and describes the whole
// world.
void read_command(sd::World& world, const sd::ScriptCommand& c) {
  const auto& a = c.args;
  sd::Target target;
  sd::Value value, other;
  std::string why;
  if ((c.verb == "get" || c.verb == "set" || c.verb == "dump") && !a.empty()) {
    if (sd::evaluate(world, a[0], target).empty()) (void)target.as_value();
    if (c.verb == "set") (void)sd::read_value(world, a[1], value);
  } else if (c.verb == "until" || c.verb == "expect") {
    // An empty string means success, so compare() runs only when both sides were read.
    if (sd::read_value(world, a[0], value).empty() && sd::read_value(world, a[2], other).empty())
      (void)sd::compare(value, a[1], other, why);
  } else if (c.verb == "dump") {
    (void)sd::describe_world(world);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_world = sd::open_world(SD_ASSETS_DIR, sd::SettingsStore::in_memory(), 0, false);
  g_world->load_scene_now(g_world->scene_list().front());
  // The single frame, run once before the first input.
  g_world->step(1.0f / 60.0f);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  sd::Script script;
  std::string error;
  if (!sd::parse_script(text, "fuzz.sds", script, error)) {
    sdfuzz::expect_one_line(error);
    // rfind at position 0 is a prefix test.
    if (error.rfind("fuzz.sds:", 0) != 0) sdfuzz::fault("a script fault that does not name the file: " + error);
    return 0;
  }
  for (const auto& c : script.commands) read_command(*g_world, c);
  return 0;
}
