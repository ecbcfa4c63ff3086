// Copies ranges of the source file into the output through one read-ahead block. The objects
// of a save mostly follow one another in the file, so copying them costs a read per block
// rather than one per object, and a large object is never held whole.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/mem_mgr.h"
#include "pdf/syntax/output_sink.h"

class IPDF_SourceFile;
class IQZ_FileRead;

class CPDF_SourceCopier {
 public:
  // Reads through the file of `source`; positions are relative to its header.
  explicit CPDF_SourceCopier(const IPDF_SourceFile& source);
  CPDF_SourceCopier(const CPDF_SourceCopier&) = delete;
  CPDF_SourceCopier& operator=(const CPDF_SourceCopier&) = delete;

  // Appends the `size` bytes at `pos`. False when the file cannot supply them any more, memory
  // for the block ran out, or the sink refused bytes.
  bool Copy(int64_t pos, int64_t size, IPDF_OutputSink& sink);

 private:
  bool Fill(int64_t absolute);

  IQZ_FileRead* file_;
  int64_t fileLength_;
  int64_t headerOffset_;
  CQZ_UniqueBlock<uint8_t> block_;
  // The file bytes the block holds: [blockStart_, blockStart_ + blockSize_).
  int64_t blockStart_ = 0;
  int64_t blockSize_ = 0;
};
