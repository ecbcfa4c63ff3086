// The read calls that do not touch the bytes, for streams that keep their own absolute position
// over data of a known size: position, length and the range. A stream adds its reads.
#pragma once

#include <cstdint>
#include <mutex>

#include "base/stream_range.h"

// The lock of a stream that belongs to the one reader that made it.
struct CQZ_NoLock {
  void lock() {}
  void unlock() {}
};

// `Lock` guards the position and the range (and what the stream adds) around every call.
template <typename Interface, typename Lock>
class CQZ_RangedStream : public Interface {
 public:
  bool AtEnd() const override {
    const std::lock_guard<Lock> hold(lock_);
    return range_.Relative(position_) >= range_.Length(DataSizeLocked());
  }
  int64_t Tell() const override {
    const std::lock_guard<Lock> hold(lock_);
    return range_.Relative(position_);
  }
  int64_t Length() const override {
    const std::lock_guard<Lock> hold(lock_);
    return range_.Length(DataSizeLocked());
  }
  bool LimitRange(int64_t offset, int64_t size) override {
    const std::lock_guard<Lock> hold(lock_);
    if (!range_.Limit(offset, size, DataSizeLocked())) return false;
    position_ = offset;
    return true;
  }
  void ResetRange() override {
    const std::lock_guard<Lock> hold(lock_);
    range_.Reset();
  }

 protected:
  CQZ_RangedStream() = default;
  ~CQZ_RangedStream() override = default;

  // Bytes of data, with the lock held.
  virtual int64_t DataSizeLocked() const = 0;

  mutable Lock lock_;
  CQZ_StreamRange range_;
  int64_t position_ = 0;  // absolute
};
