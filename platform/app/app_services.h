#pragma once
// App services for the game: opening a web address with the desktop's opener. One per world,
// reached through world().system<AppServices>().

#include <functional>
#include <string>
#include <vector>

#include "platform/app/process_launch.h"
#include "platform/core/world.h"

namespace sd {

// http:// or https:// and nothing that could split or bend the argument.
bool is_web_address(const std::string& address);

class AppServices final : public WorldSystem {
 public:
  using Launcher = std::function<LaunchResult(const std::vector<std::string>& argv)>;
  static constexpr const char* kOpener = "xdg-open";

  explicit AppServices(World& world);
  ~AppServices() override;

  // Runs `xdg-open ADDRESS`, the address as one argument and no shell. No result: a failure
  // (not a web address, the opener missing or ending with an error) writes one console line.
  void open_web_address(const std::string& address);
  // Tests put a stand-in for the real program start here.
  void set_launcher(Launcher launcher) { launcher_ = std::move(launcher); }

  // Notices openers that have ended, and how.
  void end_of_frame() override;

 private:
  struct Child {
    int pid;
    std::string address;
  };
  World& world_;
  Launcher launcher_;
  std::vector<Child> children_;
};

}  // namespace sd
