/*
 * Hands web addresses to the desktop opener as child processes and collects them without blocking
 * the frame. open_web_address() checks the address, launches the opener and remembers its pid;
 * end_of_frame() polls the remembered ones, reports a non-zero status and forgets them.
 */
#include "platform/app/app_services.h"

namespace sd {

namespace {
std::unique_ptr<WorldSystem> make_app_services(World& world) { return std::make_unique<AppServices>(world); }
[[maybe_unused]] const bool g_registered = (register_world_system(&make_app_services), true);

// Console lines stay one line whatever the setting held.
std::string printable(const std::string& s) {
  std::string out;
  // The cast matters where char is signed: bytes of UTF-8 text would be negative there and turn
  // into '?'.
  for (char c : s.substr(0, 200)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
  return out;
}
}  // namespace

bool is_web_address(const std::string& address) {
  const bool scheme = address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0;
  if (!scheme || address.size() <= std::string("https://").size()) return false;
  for (char c : address)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  return true;
}

AppServices::AppServices(World& world) : world_(world), launcher_(&launch_program) {}

AppServices::~AppServices() {
  int status = 0;
  // One last poll collects openers that have already ended; those still running are left alone.
  for (const Child& c : children_) poll_program(c.pid, status);
}

void AppServices::open_web_address(const std::string& address) {
  if (!is_web_address(address)) {
    world_.console().warn("cannot open \"" + printable(address) + "\": not a web address (http:// or https://)");
    return;
  }
  const LaunchResult r = launcher_({kOpener, address});
  if (!r.started) {
    world_.console().warn("cannot open " + address + ": " + printable(r.error));
    return;
  }
  // A launcher may report a start without a pid (-1), which leaves nothing to poll.
  if (r.pid > 0) children_.push_back({r.pid, address});
}

void AppServices::end_of_frame() {
  for (auto it = children_.begin(); it != children_.end();) {
    int status = 0;
    if (!poll_program(it->pid, status)) {
      ++it;
      continue;
    }
    if (status != 0)
      world_.console().warn("cannot open " + it->address + ": " + kOpener + " ended with status " + std::to_string(status));
    it = children_.erase(it);
  }
}

}  // namespace sd
