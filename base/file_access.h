// Operating-system file access: one file handle with 64-bit offsets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/byte_view.h"
#include "base/mem_mgr.h"
#include "base/stream_limits.h"
#include "base/wide_view.h"

// Open modes of IQZCRT_FileAccess.
inline constexpr uint32_t kQZ_FileModeRead = 1;        // read-only, the file must exist
inline constexpr uint32_t kQZ_FileModeTruncate = 2;    // read/write, created or truncated
inline constexpr uint32_t kQZ_FileModeOpenAlways = 0;  // read/write, created when missing

// One operating-system file handle with 64-bit offsets. Failures leave errno describing the
// failing call; closing and disposing never change it.
class IQZCRT_FileAccess : public CQZ_Object {
 public:
  virtual ~IQZCRT_FileAccess() = default;
  // Both refuse when a file is already open. A UTF-16 path becomes the name's bytes through
  // QZ_WideToNative; text that names no file fails with EILSEQ.
  virtual bool OpenWide(CQZ_WideView path, uint32_t mode) = 0;
  virtual bool OpenNarrow(CQZ_ByteView path, uint32_t mode) = 0;
  virtual bool Close() = 0;
  // Closes and destroys the object.
  virtual void Dispose() = 0;
  // 0 on failure.
  virtual int64_t Size() const = 0;
  // -1 on failure.
  virtual int64_t Position() const = 0;
  // Absolute offset -> new position, -1 on failure.
  virtual int64_t Seek(int64_t offset) = 0;
  // Bytes read from the current position, 0 on failure.
  virtual size_t Read(void* buffer, size_t count) = 0;
  // Bytes written at the current position; fewer than count only when a write failed.
  virtual size_t Write(const void* buffer, size_t count) = 0;
  // 0 unless offset lies before the end of the file; leaves the position after the bytes read.
  virtual size_t ReadAt(void* buffer, size_t count, int64_t offset) = 0;
  virtual size_t WriteAt(const void* buffer, size_t count, int64_t offset) = 0;
  virtual bool Flush() = 0;
  // Sets the size and moves the position to it.
  virtual bool Truncate(int64_t size) = 0;
};

class CQZCRT_FileAccess_Posix final : public IQZCRT_FileAccess {
 public:
  // readPieceSize bounds one read call of the file system.
  explicit CQZCRT_FileAccess_Posix(size_t readPieceSize = kQZ_FileReadPieceSize);
  ~CQZCRT_FileAccess_Posix() override;
  CQZCRT_FileAccess_Posix(const CQZCRT_FileAccess_Posix&) = delete;
  CQZCRT_FileAccess_Posix& operator=(const CQZCRT_FileAccess_Posix&) = delete;

  bool OpenWide(CQZ_WideView path, uint32_t mode) override;
  bool OpenNarrow(CQZ_ByteView path, uint32_t mode) override;
  bool Close() override;
  void Dispose() override;
  int64_t Size() const override;
  int64_t Position() const override;
  int64_t Seek(int64_t offset) override;
  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void* buffer, size_t count) override;
  size_t ReadAt(void* buffer, size_t count, int64_t offset) override;
  size_t WriteAt(const void* buffer, size_t count, int64_t offset) override;
  bool Flush() override;
  bool Truncate(int64_t size) override;

 private:
  bool OpenPath(const std::string& path, uint32_t mode);

  int fd_ = -1;
  size_t readPieceSize_;
};
