#pragma once
// One copy of the game per data folder: an exclusive lock on a file next to the store, held
// while the store is open. The kernel drops it when the process ends, however it ends.

#include <string>

namespace sd {

class StoreLock {
 public:
  StoreLock() = default;
  ~StoreLock();
  StoreLock(StoreLock&& o) noexcept;
  StoreLock& operator=(StoreLock&& o) noexcept;

  // Locks `path` (created when missing, never removed). False with `error` one line when it
  // cannot be had; `held_elsewhere` then tells whether another holder has it.
  bool take(const std::string& path, std::string* error, bool* held_elsewhere);

 private:
  int fd_ = -1;
};

}  // namespace sd
