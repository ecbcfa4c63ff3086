// Where serialised PDF syntax goes: the output archive (counting the bytes into the save's
// offset) or an in-memory buffer (object-stream members).
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/buffer_archive.h"
#include "base/byte_view.h"
#include "base/grow_buf.h"

class IPDF_OutputSink {
 public:
  // False when the bytes could not be taken; the save is then abandoned.
  virtual bool Append(const void* data, size_t size) = 0;

  bool Text(CQZ_ByteView text) {
    return Append(text.Data(), static_cast<size_t>(text.GetLength()));
  }
  // Decimal, without padding.
  bool Decimal(int64_t value);

 protected:
  ~IPDF_OutputSink() = default;
};

// Appends to the archive and advances `offset` by every byte taken.
class CPDF_ArchiveSink final : public IPDF_OutputSink {
 public:
  CPDF_ArchiveSink(IQZ_BufferArchive& archive, int64_t& offset)
      : archive_(archive), offset_(offset) {}
  bool Append(const void* data, size_t size) override;

 private:
  IQZ_BufferArchive& archive_;
  int64_t& offset_;
};

class CPDF_GrowBufSink final : public IPDF_OutputSink {
 public:
  explicit CPDF_GrowBufSink(CQZ_GrowBuf& buffer) : buffer_(buffer) {}
  bool Append(const void* data, size_t size) override {
    return size == 0 || buffer_.AppendBytes(data, size);
  }

 private:
  CQZ_GrowBuf& buffer_;
};
