#pragma once
// Starting a helper program (the desktop's opener) without a shell and without waiting for it.

#include <string>
#include <vector>

namespace sd {

struct LaunchResult {
  bool started = false;
  int pid = -1;       // -1 when there is nothing to wait for
  std::string error;  // why it did not start
};

// Runs argv[0], looked up on PATH, with the other elements as its arguments exactly as given.
// Its standard input and output are /dev/null (our standard output carries script results).
LaunchResult launch_program(const std::vector<std::string>& argv);

// True once the program has ended; `status` is its exit status, or 128 + the signal.
bool poll_program(int pid, int& status);

}  // namespace sd
