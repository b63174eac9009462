/*
 * Starts a program with fork and exec, and learns through a pipe whether the exec worked.
 * launch_program() blocks only until that is known; the caller then polls the returned pid with
 * poll_program() until it gives true, otherwise the ended child stays a zombie while we run.
 */
#include "platform/app/process_launch.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sd {

LaunchResult launch_program(const std::vector<std::string>& argv) {
  LaunchResult r;
  if (argv.empty() || argv[0].empty()) {
    r.error = "no program to run";
    return r;
  }
  // Everything the child needs is made before fork: after it only exec-safe calls remain.
  std::vector<char*> args;
  // execvp wants non-const pointers; the strings still belong to argv, which outlives their use.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  int report[2];  // the child writes errno here when exec fails; a successful exec closes it
  if (devnull < 0 || ::pipe2(report, O_CLOEXEC) != 0) {
    r.error = std::strerror(errno);
    if (devnull >= 0) ::close(devnull);
    return r;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    r.error = std::strerror(errno);
    ::close(devnull);
    ::close(report[0]);
    ::close(report[1]);
    return r;
  }
  if (pid == 0) {
    ::dup2(devnull, STDIN_FILENO);
    ::dup2(devnull, STDOUT_FILENO);
    ::execvp(args[0], args.data());
    // Saved before write(), which may change errno.
    const int err = errno;
    [[maybe_unused]] const auto n = ::write(report[1], &err, sizeof err);
    ::_exit(127);
  }
  ::close(devnull);
  ::close(report[1]);
  int child_errno = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &child_errno, sizeof child_errno);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  // A full int means exec failed; a successful exec closes the pipe and read gives 0.
  if (got == static_cast<ssize_t>(sizeof child_errno)) {
    // The child is about to exit, so this wait is short and reaps it.
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.error = argv[0] + ": " + std::strerror(child_errno);
    return r;
  }
  r.started = true;
  r.pid = pid;
  return r;
}

bool poll_program(int pid, int& status) {
  if (pid <= 0) return true;
  int raw = 0;
  const pid_t done = ::waitpid(pid, &raw, WNOHANG);
  if (done == 0) return false;
  if (done < 0) {
    status = 0;  // not ours to wait for any more
    return true;
  }
  // A child killed by signal 9 gives 137.
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return true;
}

}  // namespace sd
