// The rate and privacy links: the address from the settings, handed to the desktop's opener as
// one argument with no shell, and a failure that only writes one console line.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/app_services.h"
#include "platform/ui/ui_components.h"
#include "tests/game/menu/menu_world.h"

namespace {

namespace fs = std::filesystem;

// Replaces an environment variable for one test.
class EnvVar {
 public:
  EnvVar(const char* name, const std::string& value) : name_(name) {
    // The old value is copied into a string before setenv runs, because setenv may invalidate the
    // pointer that getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~EnvVar() {
    // A variable that did not exist before is removed again, not left behind with the test's
    // value.
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the tests pass string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

struct Opened {
  std::vector<std::vector<std::string>> calls;
};

// Records each argument list instead of starting a process. The launcher keeps a reference to
// `opened`, so it must not be called once that object is gone.
void fake_launcher(sdtest::MenuWorld& w, Opened& opened) {
  w->system<sd::AppServices>()->set_launcher([&opened](const std::vector<std::string>& argv) {
    opened.calls.push_back(argv);
    return sd::LaunchResult{true, -1, {}};
  });
}

std::size_t console_size(sdtest::MenuWorld& w) { return w->console().lines().size(); }

TEST(Links, OpenTheConfiguredAddressesWithTheDesktopOpener) {
  sdtest::MenuWorld w;
  Opened opened;
  fake_launcher(w, opened);
  // The menu's start already writes to the console, so new lines are counted from here and not
  // from zero.
  const std::size_t lines = console_size(w);
  w.menu().RateUs();
  w.menu().PrivecyPolicy();
  ASSERT_EQ(opened.calls.size(), 2u);
  EXPECT_EQ(opened.calls[0], (std::vector<std::string>{"xdg-open", "https://example.com/stuntdrive/store"}));
  EXPECT_EQ(opened.calls[1], (std::vector<std::string>{"xdg-open", "https://example.com/stuntdrive/privacy"}));
  EXPECT_EQ(console_size(w), lines);
}

TEST(Links, TheEnvironmentOverridesTheDefaults) {
  // Set before the world is built and held to the end of the test, so it is in place whenever the
  // address is read. Only the rate link is overridden; the privacy link must keep its default.
  EnvVar rate("STUNTDRIVE_RATE_URL", "https://store.example.org/app?id=stuntdrive");
  sdtest::MenuWorld w;
  Opened opened;
  fake_launcher(w, opened);
  w.component<sd::Button>("Canvas/main_panel/rate").click();
  w.component<sd::Button>("Canvas/main_panel/privacy").click();
  ASSERT_EQ(opened.calls.size(), 2u);
  EXPECT_EQ(opened.calls[0][1], "https://store.example.org/app?id=stuntdrive");
  EXPECT_EQ(opened.calls[1][1], "https://example.com/stuntdrive/privacy");
}

// Anything but a plain web address would reach the opener as an option or another kind of
// target; it is refused before anything starts.
TEST(Links, ARefusedAddressStartsNothingAndWritesOneLine) {
  // The last two begin like web addresses but are refused for a space and for having nothing after
  // the slashes.
  for (const char* bad : {"--help", "file:///etc/passwd", "javascript:alert(1)", "https://a b", "https://"}) {
    EnvVar rate("STUNTDRIVE_RATE_URL", bad);
    sdtest::MenuWorld w;
    Opened opened;
    fake_launcher(w, opened);
    const std::size_t lines = console_size(w);
    w.menu().RateUs();
    EXPECT_TRUE(opened.calls.empty()) << bad;
    ASSERT_EQ(console_size(w), lines + 1) << bad;
    EXPECT_NE(w->console().lines().back().find("not a web address"), std::string::npos) << bad;
    EXPECT_TRUE(w.active("Canvas/main_panel")) << "nothing else changes";
  }
}

// A folder on PATH holding a stand-in `xdg-open` script.
class Opener : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps the folders of test programs that run at the same time apart.
    dir = fs::temp_directory_path() / ("sd-opener-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    path = std::make_unique<EnvVar>("PATH", dir.string());  // nothing else: no real opener
  }
  void TearDown() override {
    // Restores PATH now, before the folder it points to is deleted, instead of leaving that to the
    // member's destructor.
    path.reset();
    fs::remove_all(dir);
  }
  void install(const std::string& body) {
    const fs::path script = dir / "xdg-open";
    // The temporary stream closes at the end of this statement, so the script is complete before
    // it can be run. PATH has no other folder, so a body can use only shell built-ins or full
    // paths.
    std::ofstream(script) << "#!/bin/sh\n" << body;
    fs::permissions(script, fs::perms::owner_all);
  }
  // Runs frames until the console has `count` more lines or two seconds pass.
  void frames_until(sdtest::MenuWorld& w, std::size_t lines) {
    // `lines` is compared with the size of the whole console, so callers pass the earlier count
    // plus one. The sleep gives a real child process time to finish, and 200 rounds of 10 ms make
    // up the two seconds.
    for (int i = 0; i < 200 && console_size(w) < lines; ++i) {
      w.step();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  fs::path dir;
  std::unique_ptr<EnvVar> path;
};

TEST_F(Opener, GetsTheAddressAsOneArgumentWithNoShell) {
  // A shell would split this, substitute the $( ) and the backquotes, and pipe.
  const std::string address = "https://example.com/p?a=1&b=$(touch${IFS}pwned);c=`id`|x";
  EnvVar rate("STUNTDRIVE_PRIVACY_URL", address);
  // The script writes two lines, the number of arguments and then the first one. An address split
  // on the way would change the count, and one expanded by a shell would change the text.
  install("printf '%s\\n' \"$#\" \"$1\" > \"" + (dir / "args").string() + "\"\n");
  sdtest::MenuWorld w;
  const std::size_t lines = console_size(w);
  w.menu().PrivecyPolicy();
  // The file exists as soon as the script opens it, so its presence proves nothing; both newlines
  // must be there before it is read.
  auto written = [&] {
    std::ifstream f(dir / "args");
    const std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return std::count(all.begin(), all.end(), '\n') == 2;
  };
  for (int i = 0; i < 200 && !written(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(dir / "args");
  std::string count, arg;
  std::getline(in, count);
  std::getline(in, arg);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(arg, address);
  // Runs frames after the script has written its output, so that a late report about it would
  // reach the console before the count.
  w.run_for(0.2f);
  EXPECT_EQ(console_size(w), lines) << "a successful open writes nothing";
}

TEST_F(Opener, AnOpenerThatFailsWritesOneLine) {
  install("exit 4\n");
  sdtest::MenuWorld w;
  const std::size_t lines = console_size(w);
  w.menu().RateUs();
  // The exit status is known only after the child has ended, so frames have to run until the line
  // arrives.
  frames_until(w, lines + 1);
  ASSERT_EQ(console_size(w), lines + 1);
  EXPECT_EQ(w->console().lines().back(),
            "cannot open https://example.com/stuntdrive/store: xdg-open ended with status 4");
  // More frames show that the failure is reported once and not again on each frame.
  w.run_for(0.5f);
  EXPECT_EQ(console_size(w), lines + 1);
}

TEST_F(Opener, NoOpenerOnThePathWritesOneLine) {
  sdtest::MenuWorld w;
  const std::size_t lines = console_size(w);
  w.menu().RateUs();
  // No frame has run since the press: an opener that cannot be started is reported within the call
  // itself.
  ASSERT_EQ(console_size(w), lines + 1);
  EXPECT_EQ(w->console().lines().back(), "cannot open https://example.com/stuntdrive/store: xdg-open: No such file or directory");
  EXPECT_TRUE(w.active("Canvas/main_panel"));
}

}  // namespace
