#pragma once
// Running the real stuntdrive program from a test: a fresh folder per test, and what a run
// printed and how it ended.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace sdtest {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;  // the exit status, -1 when killed by a signal
  std::string out, err;
};

inline std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The running test's full name as one file name: a parameterised test's "Suite/Name/3" would
// otherwise be a folder in a folder that no clean-up of the inner one removes.
inline std::string test_file_name() {
  const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(t->test_suite_name()) + "." + t->name();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') c = '_';
  return name;
}

// A folder of its own for the running test, with an empty data folder in it.
inline fs::path fresh_test_dir(const std::string& prefix) {
  const fs::path dir = fs::temp_directory_path() / (prefix + std::to_string(::getpid()) + "-" + test_file_name());
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  return dir;
}

// How a finished run ended (`raw` as std::system gives it), with what it wrote to `dir`/out and
// `dir`/err.
inline Outcome outcome_of(int raw, const fs::path& dir) {
  Outcome r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = slurp(dir / "out");
  r.err = slurp(dir / "err");
  return r;
}

// Runs a shell command with standard output and error captured in `dir`.
inline Outcome run_captured(const std::string& cmd, const fs::path& dir) {
  const std::string full = cmd + " >" + (dir / "out").string() + " 2>" + (dir / "err").string();
  return outcome_of(std::system(full.c_str()), dir);
}

}  // namespace sdtest
