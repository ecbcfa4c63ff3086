// Deflated test data too large to build as a whole.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "pdf/modules/flate_module.h"
#include "tests/pdf/modules/test_bytes.h"

// `count` zero bytes deflated (a decompression bomb: 100 MB take about 100 KB), compressed
// a megabyte at a time.
inline Bytes DeflatedZeros(uint64_t count) {
  const CCodec_FlateModule flate;
  std::unique_ptr<CCodec_DeflateStream> stream = flate.CreateDeflateStream();
  EXPECT_TRUE(stream);
  if (!stream) return {};
  const Bytes zeros(1 << 20, 0);
  Bytes packed;
  Bytes chunk(65536);
  for (uint64_t left = count;;) {
    const uint32_t take = static_cast<uint32_t>(std::min<uint64_t>(left, zeros.size()));
    const bool finish = take == left;
    stream->SetInput(zeros.data(), take);
    do {
      const int64_t written = stream->Run(chunk.data(), static_cast<uint32_t>(chunk.size()), finish);
      EXPECT_GE(written, 0);
      if (written < 0) return {};
      packed.insert(packed.end(), chunk.begin(), chunk.begin() + written);
    } while (stream->FreeOutput() == 0);
    left -= take;
    if (finish) return packed;
  }
}
