#include <algorithm>
#include <cstring>

#include "pdf/modules/byte_decoders.h"
#include "pdf/modules/codec_limits.h"

namespace {

constexpr uint8_t kRunLengthEnd = 128;

// Walks the runs, writing them when `dst` is given. Answers the output size (0 past the limit,
// with *tooLarge set) and the position after the end byte.
uint64_t WalkRuns(const uint8_t* src, uint32_t size, uint8_t* dst, uint64_t* endPos,
                  bool* tooLarge) {
  uint64_t pos = 0;
  uint64_t total = 0;
  *tooLarge = false;
  while (pos < size) {
    const uint8_t length = src[pos];
    if (length == kRunLengthEnd) {
      ++pos;
      break;
    }
    const uint64_t count = length < kRunLengthEnd ? length + 1u : 257u - length;
    if (total + count > kRunLengthMaxOutput - 1) {
      *tooLarge = true;
      return 0;
    }
    if (length < kRunLengthEnd) {
      // A literal run cut short by the end of the input is completed with zeros.
      const uint64_t available = std::min<uint64_t>(count, size - pos - 1);
      if (dst) {
        std::memcpy(dst + total, src + pos + 1, available);
        std::memset(dst + total + available, 0, count - available);
      }
      pos += count + 1;
    } else {
      // A repeat whose byte lies past the input repeats zero.
      if (dst) std::memset(dst + total, pos + 1 < size ? src[pos + 1] : 0, count);
      pos += 2;
    }
    total += count;
  }
  *endPos = pos;
  return total;
}

}  // namespace

int64_t RunLengthDecodeData(const uint8_t* src, uint32_t size, CQZ_UniqueBlock<uint8_t>* out,
                            uint32_t* outSize) {
  out->reset();
  *outSize = 0;
  uint64_t endPos = 0;
  bool tooLarge = false;
  const uint64_t total = WalkRuns(src, size, nullptr, &endPos, &tooLarge);
  if (tooLarge) return -1;
  if (total > 0) {
    CQZ_UniqueBlock<uint8_t> buffer(QZ_AllocN<uint8_t>(total + 1, kQZ_AllocMayFail));
    if (!buffer) return -1;
    WalkRuns(src, size, buffer.get(), &endPos, &tooLarge);
    buffer.get()[total] = 0;
    *outSize = static_cast<uint32_t>(total);
    *out = std::move(buffer);
  }
  return static_cast<int64_t>(std::min<uint64_t>(size, endPos));
}
