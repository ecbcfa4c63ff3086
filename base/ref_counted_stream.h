// Reference counting for the streams that hand out more than one reference.
#pragma once

#include <atomic>

#include "base/errno_keeper.h"

// Starts with one reference; the last Dispose destroys the stream, keeping errno for the caller
// whose call failed.
template <typename Interface>
class CQZ_RefCountedStream : public Interface {
 public:
  void AddRef() override { refCount_.fetch_add(1, std::memory_order_relaxed); }
  void Dispose() override {
    if (refCount_.fetch_sub(1, std::memory_order_acq_rel) > 1) return;
    const CQZCRT_ErrnoKeeper keepErrno;
    delete this;
  }

 protected:
  CQZ_RefCountedStream() = default;
  ~CQZ_RefCountedStream() override = default;

 private:
  std::atomic<int> refCount_{1};
};
