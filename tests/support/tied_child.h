#pragma once
// fork() for a test whose child must not outlive it: the child is killed when the test
// process ends, so a test that dies leaves no writer or game running behind it.

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

namespace sdtest {

// As fork(). A child whose parent is already gone by the time the tie is made exits with
// `orphan_status` at once.
inline pid_t fork_tied_child(int orphan_status = 1) {
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(orphan_status);
  }
  return pid;
}

}  // namespace sdtest
