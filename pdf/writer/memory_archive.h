// An output archive that collects the whole output in memory (saves in tests and fuzzing).
#pragma once

#include "base/buffer_archive.h"
#include "base/grow_buf.h"

class CPDF_MemoryArchive final : public IQZ_BufferArchive {
 public:
  // `out` receives the bytes and must outlive the archive.
  CPDF_MemoryArchive(size_t bufferSize, CQZ_GrowBuf& out)
      : IQZ_BufferArchive(bufferSize), out_(out) {}
  ~CPDF_MemoryArchive() override { IQZ_BufferArchive::Clear(); }

  bool WriteOut(const uint8_t* data, size_t size) override {
    return size == 0 || out_.AppendBytes(data, size);
  }

 private:
  CQZ_GrowBuf& out_;
};
