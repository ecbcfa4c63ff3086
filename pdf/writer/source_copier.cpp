/*
 * Serves each range piece by piece from the block in memory, refilling it from the wanted position
 * whenever that lies outside. The block outlives a call, so a following range may need no read.
 */
#include "pdf/writer/source_copier.h"

#include <algorithm>

#include "base/stream_interfaces.h"
#include "pdf/objects/source_file.h"
#include "pdf/writer/writer_limits.h"

CPDF_SourceCopier::CPDF_SourceCopier(const IPDF_SourceFile& source)
    : file_(source.File()),
      fileLength_(source.FileLength()),
      headerOffset_(source.HeaderOffset()) {}

bool CPDF_SourceCopier::Copy(int64_t pos, int64_t size, IPDF_OutputSink& sink) {
  // Subtracting avoids the overflow `pos + size` could cause. With 1000 bytes, a header at 10 and
  // a size of 90, the last valid `pos` is 900.
  if (pos < 0 || size < 0 || pos > fileLength_ - headerOffset_ - size) return false;
  int64_t absolute = pos + headerOffset_;
  while (size > 0) {
    if (absolute < blockStart_ || absolute >= blockStart_ + blockSize_) {
      if (!Fill(absolute)) return false;
    }
    const int64_t offset = absolute - blockStart_;
    const int64_t piece = std::min(size, blockSize_ - offset);
    if (!sink.Append(block_.get() + offset, static_cast<size_t>(piece))) return false;
    absolute += piece;
    size -= piece;
  }
  return true;
}

bool CPDF_SourceCopier::Fill(int64_t absolute) {
  // Emptied first, so that after a failed read no later copy takes the block's bytes for file
  // data.
  blockSize_ = 0;
  if (!file_) return false;
  if (!block_) {
    block_.reset(QZ_AllocN<uint8_t>(kSourceReadBlock, kQZ_AllocMayFail));
    if (!block_) return false;
  }
  const int64_t size = std::min<int64_t>(kSourceReadBlock, fileLength_ - absolute);
  if (size <= 0 || !file_->ReadAt(block_.get(), absolute, static_cast<size_t>(size))) return false;
  blockStart_ = absolute;
  blockSize_ = size;
  return true;
}
