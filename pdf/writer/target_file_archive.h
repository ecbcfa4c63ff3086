// The output file of a save: bytes go to a new file in the target's folder, which replaces
// the target only once it is completely written, flushed and closed. Until then an existing
// target (which may be the source being read) is left alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/buffer_archive.h"

class CPDF_TargetFileArchive final : public IQZ_BufferArchive {
 public:
  explicit CPDF_TargetFileArchive(size_t bufferSize);
  ~CPDF_TargetFileArchive() override;

  // Checks that an existing target may be written and creates the new file beside it. False
  // with errno from the failing call (EACCES for a target or a folder the user may not write).
  bool Open(std::u16string_view target);
  // Writes out the buffer, flushes the file to disk, closes it and renames it over the
  // target. False with errno from the failing call; the new file is then removed.
  bool Commit();
  // Removes the new file unless it was committed. Keeps errno.
  void Clear() override;
  bool WriteOut(const uint8_t* data, size_t size) override;
  // Through copy_file_range; after the first refusal (another file system, an old kernel)
  // every later copy is left to plain writes.
  size_t CopyOut(int fd, int64_t offset, size_t size) override;

 private:
  void Discard();

  std::string target_;
  std::string temp_;
  int fd_ = -1;
  bool kernelCopies_ = true;
};
