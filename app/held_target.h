#ifndef APP_HELD_TARGET_H_
#define APP_HELD_TARGET_H_

#include <string_view>

#include "base/buffer_archive.h"
#include "pdf/writer/target_file_archive.h"

// The output of a conversion, held back until the conversion has checked its source once
// more: the writer fills the new file beside the target, and only Commit puts it in the
// target's place. Dropped without Commit, it leaves the target as it was and no new file.
class CHeldTarget final : public IQZ_BufferArchive {
 public:
  CHeldTarget();
  ~CHeldTarget() override;
  CHeldTarget(const CHeldTarget&) = delete;
  CHeldTarget& operator=(const CHeldTarget&) = delete;

  // False with errno from the failing call.
  bool Open(std::u16string_view target) { return file_.Open(target); }
  // False with errno from the failing call; the new file is then removed.
  bool Commit();

  // The writer clears its archive at the end of every save; the file stays until Commit or
  // destruction.
  void Clear() override { IQZ_BufferArchive::Clear(); }
  bool WriteOut(const uint8_t* data, size_t size) override;

 private:
  CPDF_TargetFileArchive file_;
};

#endif  // APP_HELD_TARGET_H_
