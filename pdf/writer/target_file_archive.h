// The output file of a save: bytes go to a new file in the target's folder, which replaces
// the target only once it is completely written, flushed and closed. Until then an existing
// target (which may be the source being read) is left alone.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/buffer_archive.h"
#include "pdf/writer/temp_file_cleanup.h"

class CPDF_TargetFileArchive final : public IQZ_BufferArchive {
 public:
  // kUnnamed: the new file has no name until it is complete (where the file system allows
  // it), so that nothing is left behind whatever ends the process. kNamed: it is named from
  // the start and removed by the termination signals (SIGKILL excepted).
  enum class NewFile { kUnnamed, kNamed };

  explicit CPDF_TargetFileArchive(size_t bufferSize, NewFile newFile = NewFile::kUnnamed);
  ~CPDF_TargetFileArchive() override;

  // Checks that an existing target may be written and creates the new file beside it. False
  // with errno from the failing call (EACCES for a target or a folder the user may not write).
  bool Open(std::u16string_view target);
  // Writes out the buffer, flushes the file to disk, names it when it has no name yet, closes
  // it and renames it over the target. False with errno from the failing call; the new file is
  // then removed.
  bool Commit();
  // Whether the new file is still unnamed.
  bool Unnamed() const { return fd_ >= 0 && temp_.empty(); }
  // Removes the new file unless it was committed. Keeps errno.
  void Clear() override;
  bool WriteOut(const uint8_t* data, size_t size) override;

 private:
  void Discard();
  // Opens an unnamed file in the target's folder; false when the file system cannot.
  bool OpenUnnamed(mode_t mode);
  bool OpenNamed(mode_t mode);
  // Links the unnamed file into the folder under a fresh name (temp_).
  bool LinkUnnamed();

  NewFile newFile_;
  std::string target_;
  std::string temp_;  // empty while the new file has no name
  std::unique_ptr<CPDF_TempFileCleanup> cleanup_;
  int fd_ = -1;
};
