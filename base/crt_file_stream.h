// File streams over an operating-system file.
#pragma once

#include <cstdint>
#include <mutex>

#include "base/byte_view.h"
#include "base/file_access.h"
#include "base/ref_counted_stream.h"
#include "base/stream_interfaces.h"
#include "base/stream_range.h"
#include "base/wide_view.h"

// A locked, reference-counted stream over one open file, optionally limited to a sub-range.
class CQZ_CRTFileStream final : public CQZ_RefCountedStream<IQZ_FileStream> {
 public:
  // Takes over `file`, which is open. The stream starts with one reference.
  explicit CQZ_CRTFileStream(CQZ_StreamPtr<IQZCRT_FileAccess> file);
  CQZ_CRTFileStream(const CQZ_CRTFileStream&) = delete;
  CQZ_CRTFileStream& operator=(const CQZ_CRTFileStream&) = delete;

  bool AtEnd() const override;
  int64_t Tell() const override;
  size_t ReadNext(void* buffer, size_t count) override;
  int64_t Length() const override;
  bool LimitRange(int64_t offset, int64_t size) override;
  void ResetRange() override;
  bool ReadAt(void* buffer, int64_t offset, size_t count) override;
  bool Commit() override;
  bool WriteAt(const void* buffer, int64_t offset, size_t count) override;

 private:
  ~CQZ_CRTFileStream() override;
  int64_t TellLocked() const;
  int64_t LengthLocked() const;

  mutable std::mutex lock_;
  CQZ_StreamPtr<IQZCRT_FileAccess> file_;
  CQZ_StreamRange range_;
};

// An existing file opened read-only; null on failure, with errno set by the failing call.
CQZ_StreamPtr<IQZ_FileStream> OpenReadStream(CQZ_ByteView path);
CQZ_StreamPtr<IQZ_FileStream> OpenReadStream(CQZ_WideView path);

// The write side of a stream over a file created, or truncated when it exists; null on
// failure, with errno set by the failing call.
CQZ_StreamPtr<IQZ_FileWrite> OpenWriteStream(CQZ_ByteView path);
CQZ_StreamPtr<IQZ_FileWrite> OpenWriteStream(CQZ_WideView path);
