// stuntdrive: the command line, and the headless runner that plays a script.

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/headless.h"

int main(int argc, char** argv) {
  app::Options opt;
  CLI::App cli{"stuntdrive: a 3D stunt-driving and racing game"};
  cli.set_version_flag("--version", std::string("stuntdrive ") + SD_VERSION);
  cli.add_flag("--headless", opt.headless, "run without a window, at fixed frames");
  cli.add_option("--data-dir", opt.data_dir, "folder of the saved progress (default $XDG_DATA_HOME/stuntdrive)");
  cli.add_option("--assets", opt.assets_dir, "folder of scenes and data to read")->capture_default_str();
  cli.add_option("--dt", opt.dt, "seconds per frame in a headless run")->check(CLI::Range(1e-4, 1.0))->capture_default_str();
  cli.add_option("--seed", opt.seed, "seed of the random source")->capture_default_str();
  cli.add_option("--script", opt.script, "a command script to run (FILE, or - for standard input)");
  opt.assets_dir = SD_DEFAULT_ASSETS;
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "stuntdrive: %s (see --help)\n", e.what());
    return 2;
  }
  return app::run_headless(opt);
}
