#ifndef APP_SOURCE_FILE_H_
#define APP_SOURCE_FILE_H_

#include <sys/stat.h>

#include <cstdint>
#include <mutex>
#include <string_view>

#include "base/ranged_stream.h"
#include "base/stream_interfaces.h"

// How far into a file its PDF header ("%PDF-") may start.
inline constexpr size_t kPdfSignatureWindow = 1024;

// The source of a conversion as the reader reads it: one regular file, opened without
// blocking, whose length is fixed when it is opened. It notes when the file stops matching
// what was opened (a read comes up short, or the size or modification time differ), so that a
// conversion of a file changed under it can be failed rather than written.
class CSourceFile final : public CQZ_RangedStream<IQZ_FileRead, std::mutex> {
 public:
  // Why a source could not be opened. kSystem leaves the cause in Error().
  enum class OpenFailure { kNone, kMissing, kFolder, kNotRegular, kSystem };

  CSourceFile() = default;
  ~CSourceFile() override;
  CSourceFile(const CSourceFile&) = delete;
  CSourceFile& operator=(const CSourceFile&) = delete;

  // Looks at the path before opening it, so that a FIFO, a device or a socket is refused
  // without an open() that could block or act on a device. kMissing also leaves Error() set
  // (ENOENT, EACCES on a folder of the path, ENAMETOOLONG, ...).
  OpenFailure Open(std::u16string_view path);
  int Error() const { return error_; }

  // The first kPdfSignatureWindow bytes hold "%PDF-".
  bool HasPdfSignature() const;
  // A read came up short, or the file's size or modification time now differ from the open.
  bool Changed() const;

  // IQZ_FileRead. The parser never disposes of this stream: its owner does.
  void Dispose() override {}
  size_t ReadNext(void* buffer, size_t count) override;
  bool ReadAt(void* buffer, int64_t offset, size_t count) override;

 private:
  int64_t DataSizeLocked() const override { return opened_.st_size; }
  // Bytes read at the absolute `offset`, up to the end of the file as opened.
  size_t ReadAbsolute(void* buffer, int64_t offset, size_t count) const;

  int fd_ = -1;
  int error_ = 0;
  struct stat opened_ {};
  // Under the stream's lock.
  mutable bool shortRead_ = false;
};

#endif  // APP_SOURCE_FILE_H_
