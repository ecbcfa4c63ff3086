/*
 * Packs hexadecimal digits into bytes, keeping the first digit of a pair in `high` until the
 * second arrives, however many skipped bytes lie between them.
 */
#include <cstring>

#include "base/hex_digit.h"
#include "pdf/modules/byte_decoders.h"

int64_t AsciiHexDecodeData(const uint8_t* src, uint32_t size, CQZ_UniqueBlock<uint8_t>* out,
                           uint32_t* outSize) {
  out->reset();
  *outSize = 0;
  const void* end = size ? std::memchr(src, '>', size) : nullptr;
  const uint32_t digitsEnd =
      end ? static_cast<uint32_t>(static_cast<const uint8_t*>(end) - src) : size;
  // Half the input rounded down, plus one byte for an odd final digit and one for the terminating
  // zero: 5 digits need 3 + 1 = 4.
  CQZ_UniqueBlock<uint8_t> buffer(
      QZ_AllocN<uint8_t>(static_cast<size_t>(digitsEnd) / 2 + 2, kQZ_AllocMayFail));
  if (!buffer) return -1;
  uint8_t* dst = buffer.get();
  int high = -1;
  for (uint32_t pos = 0; pos < digitsEnd; ++pos) {
    const int digit = QZ_HexDigitValue(src[pos]);
    if (digit < 0) continue;
    if (high < 0) {
      high = digit;
    } else {
      *dst++ = static_cast<uint8_t>(high << 4 | digit);
      high = -1;
    }
  }
  if (high >= 0) *dst++ = static_cast<uint8_t>(high << 4);
  *dst = 0;
  *outSize = static_cast<uint32_t>(dst - buffer.get());
  if (*outSize > 0) *out = std::move(buffer);
  return end ? static_cast<int64_t>(digitsEnd) + 1 : size;
}
