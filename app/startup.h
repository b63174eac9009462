#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/headless.h"

namespace sd {
class World;
struct ScriptHost;
}

namespace app {

// The set-up both runners share. Each step writes its own one-line error on failure.

// Reads a script file, or standard input for "-".
bool read_script_file(const std::string& name, std::string& text);

// Every fault in the content a run may read (asset library, scene list, config files, each
// listed scene with its prefabs and layouts), one line each; empty when all of it is sound.
std::vector<std::string> content_faults(const std::string& assets_dir);

// Opens the saved progress and builds the world with the first listed scene requested
// (it loads in the first frame). Null when the data folder or the scene list is unusable.
std::unique_ptr<sd::World> make_world(const Options& options);

// What went wrong with the world that a script must stop for; empty when nothing did.
std::string scene_fault(const sd::World& world);

// A line of script output, flushed at once so a watcher sees it as it happens.
void print_line(const std::string& line);

// A script host with no window: a frame steps the world by `dt`, output goes to print_line,
// and a scene that did not load stops the script.
sd::ScriptHost headless_host(sd::World& world, float dt);

}  // namespace app
