#include "app/held_target.h"

#include "pdf/writer/writer_limits.h"

CHeldTarget::CHeldTarget()
    : IQZ_BufferArchive(kCreatorArchiveBuffer), file_(kCreatorArchiveBuffer) {}

CHeldTarget::~CHeldTarget() { IQZ_BufferArchive::Clear(); }

bool CHeldTarget::Commit() { return FlushBuffer() && file_.Commit(); }

bool CHeldTarget::WriteOut(const uint8_t* data, size_t size) {
  // The file's own buffer is passed by: this archive already collects whole buffers.
  return size == 0 || file_.WriteOut(data, size);
}
