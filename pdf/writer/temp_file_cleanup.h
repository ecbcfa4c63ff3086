// Named temporary files that a termination signal must not leave behind. While a path is
// registered, SIGTERM, SIGINT and SIGHUP (those still at their default action) first unlink
// it and then end the process as they would have. The handler uses only async-signal-safe
// calls on paths copied into fixed slots beforehand.
#pragma once

#include <cstddef>

// A registration; the path is forgotten when it is destroyed. Holds no slot when all are in
// use or the path is too long (the file is then left to the caller's own removal).
class CPDF_TempFileCleanup {
 public:
  explicit CPDF_TempFileCleanup(const char* path);
  ~CPDF_TempFileCleanup();
  CPDF_TempFileCleanup(const CPDF_TempFileCleanup&) = delete;
  CPDF_TempFileCleanup& operator=(const CPDF_TempFileCleanup&) = delete;

  bool Registered() const { return slot_ >= 0; }

 private:
  int slot_ = -1;
};
