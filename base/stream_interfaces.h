// The stream interfaces through which the engine reads and writes bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/mem_mgr.h"

// Sequential reading.
class IQZ_StreamRead : public CQZ_Object {
 public:
  // Drops one reference; the last one destroys the stream.
  virtual void Dispose() = 0;
  virtual bool AtEnd() const = 0;
  // Relative to the range start when a range is active.
  virtual int64_t Tell() const = 0;
  // Bytes read from the current position.
  virtual size_t ReadNext(void* buffer, size_t count) = 0;

 protected:
  virtual ~IQZ_StreamRead() = default;
};

// Random-access reading, optionally limited to a range of the data.
class IQZ_FileRead : public IQZ_StreamRead {
 public:
  // The range size when a range is active.
  virtual int64_t Length() const = 0;
  // Later positions, sizes and offsets are relative to the range; a refused range leaves the
  // previous state.
  virtual bool LimitRange(int64_t offset, int64_t size) = 0;
  virtual void ResetRange() = 0;
  // True when all `count` bytes at `offset` were read.
  virtual bool ReadAt(void* buffer, int64_t offset, size_t count) = 0;

 protected:
  ~IQZ_FileRead() override = default;
};

// Sequential writing.
class IQZ_StreamWrite : public CQZ_Object {
 public:
  // Shares the reference count of the read side on streams that have both.
  virtual void Dispose() = 0;
  virtual bool Append(const void* buffer, size_t count) = 0;

 protected:
  virtual ~IQZ_StreamWrite() = default;
};

// Random-access writing.
class IQZ_FileWrite : public IQZ_StreamWrite {
 public:
  bool Append(const void* buffer, size_t count) override {
    return WriteAt(buffer, Length(), count);
  }
  virtual int64_t Length() const = 0;
  // Flushes to the device.
  virtual bool Commit() = 0;
  // True when all `count` bytes were written.
  virtual bool WriteAt(const void* buffer, int64_t offset, size_t count) = 0;

 protected:
  ~IQZ_FileWrite() override = default;
};

// A stream that reads and writes the same data; one reference count for both sides.
class IQZ_FileStream : public IQZ_FileRead, public IQZ_FileWrite {
 public:
  // One operation serves both bases.
  void Dispose() override = 0;
  int64_t Length() const override = 0;
  virtual void AddRef() = 0;

 protected:
  ~IQZ_FileStream() override = default;
};

// A file stream over memory blocks.
class IQZ_MemoryStream : public IQZ_FileStream {
 public:
  // One contiguous block rather than a list of fixed-size blocks.
  virtual bool IsOneBlock() const = 0;
  virtual void Presize(size_t initialSize, size_t growSize) = 0;
  // Null when there is no block.
  virtual uint8_t* FirstBlock() = 0;
  // One-block streams only: adopts `buffer` as the data, freeing it later when `takeOver`.
  virtual void AttachBlock(uint8_t* buffer, size_t size, bool takeOver) = 0;
  // One-block streams only: forgets the blocks without freeing them.
  virtual void DetachBlock() = 0;

 protected:
  ~IQZ_MemoryStream() override = default;
};

// Deleter for std::unique_ptr over streams: releases the holder's reference.
struct CQZ_StreamDisposer {
  template <typename T>
  void operator()(T* stream) const {
    stream->Dispose();
  }
};
template <typename T>
using CQZ_StreamPtr = std::unique_ptr<T, CQZ_StreamDisposer>;
