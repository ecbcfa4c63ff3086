// Keeps errno across clean-up code.
#pragma once

#include <cerrno>

// Restores errno when it goes out of scope. Clean-up (closing files, freeing memory) holds one
// so that the error of the call that actually failed reaches the caller of a failed save.
class CQZCRT_ErrnoKeeper {
 public:
  CQZCRT_ErrnoKeeper() noexcept : saved_(errno) {}
  ~CQZCRT_ErrnoKeeper() { errno = saved_; }
  CQZCRT_ErrnoKeeper(const CQZCRT_ErrnoKeeper&) = delete;
  CQZCRT_ErrnoKeeper& operator=(const CQZCRT_ErrnoKeeper&) = delete;

 private:
  int saved_;
};
