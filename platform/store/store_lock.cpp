#include "platform/store/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace sd {

StoreLock::~StoreLock() {
  if (fd_ >= 0) ::close(fd_);
}

StoreLock::StoreLock(StoreLock&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}

StoreLock& StoreLock::operator=(StoreLock&& o) noexcept {
  std::swap(fd_, o.fd_);
  return *this;
}

bool StoreLock::take(const std::string& path, std::string* error, bool* held_elsewhere) {
  *held_elsewhere = false;
  // flock, not fcntl: sqlite's own fcntl locks on the store file are independent of it, and
  // the lock belongs to this open file, so closing another descriptor cannot drop it.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    *error = "cannot open its lock file " + path + ": " + std::generic_category().message(errno);
    return false;
  }
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int err = errno;
    ::close(fd);
    *held_elsewhere = err == EWOULDBLOCK;
    *error = *held_elsewhere ? "another copy of the game is using it (it holds " + path + ")"
                             : "cannot lock " + path + ": " + std::generic_category().message(err);
    return false;
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  return true;
}

}  // namespace sd
