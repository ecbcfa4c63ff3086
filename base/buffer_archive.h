// Buffered output: bytes and text collect in a fixed buffer that is handed on when full.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/byte_view.h"
#include "base/mem_mgr.h"
#include "base/stream_interfaces.h"
#include "base/wide_view.h"

// Collects output in a buffer of a fixed size and passes every full buffer to WriteOut.
// Not locked: an archive belongs to the one writer that uses it.
class IQZ_BufferArchive : public CQZ_Object {
 public:
  // The buffer is allocated through `allocator` (null: the memory manager) on first use.
  explicit IQZ_BufferArchive(size_t bufferSize, IQZ_Allocator* allocator = nullptr);
  IQZ_BufferArchive(const IQZ_BufferArchive&) = delete;
  IQZ_BufferArchive& operator=(const IQZ_BufferArchive&) = delete;

  // Frees the buffer; buffered bytes are dropped, nothing is written. Keeps errno.
  virtual void Clear();
  // Hands on `size` bytes; true on success.
  virtual bool WriteOut(const uint8_t* data, size_t size) = 0;
  virtual ~IQZ_BufferArchive();

  // `size` when every byte was taken, 0 for no data, -1 when the buffer cannot be allocated
  // or a flush fails.
  int64_t EmitBytes(const void* data, size_t size);
  int64_t EmitByte(uint8_t value) { return EmitBytes(&value, 1); }
  // The value in decimal; characters written or -1.
  int64_t EmitInt(int32_t value);
  int64_t EmitText(CQZ_ByteView text) {
    return EmitBytes(text.Data(), static_cast<size_t>(text.GetLength()));
  }
  // Writes out the buffered bytes; the buffer is empty afterwards whatever the result.
  bool FlushBuffer();

  size_t BufferSize() const { return bufferSize_; }
  size_t BufferedBytes() const { return fill_; }

 private:
  IQZ_Allocator* allocator_;
  size_t bufferSize_;
  uint8_t* buffer_ = nullptr;
  size_t fill_ = 0;
};

// An archive that writes to a file it opens and owns.
class CQZ_FileBufferArchive final : public IQZ_BufferArchive {
 public:
  explicit CQZ_FileBufferArchive(size_t bufferSize, IQZ_Allocator* allocator = nullptr)
      : IQZ_BufferArchive(bufferSize, allocator) {}
  ~CQZ_FileBufferArchive() override;

  // Creates the file, or truncates it when it exists, releasing a file opened before. False
  // for an empty path or when the file cannot be opened, with errno set by the failing call.
  bool OpenPath(CQZ_WideView path);
  // Releases the file (closing it), then clears the buffer. Keeps errno.
  void Clear() override;
  // False without a file; the file's Append otherwise.
  bool WriteOut(const uint8_t* data, size_t size) override;

 private:
  CQZ_StreamPtr<IQZ_FileWrite> file_;
};
