/*
 * Decodes base-85 text in two passes: the first measures the leading run of acceptable bytes to
 * size one buffer, the second collects five digits into a 32-bit value and lets PutGroup write its
 * bytes. The buffer is handed over only at the end, so a failure leaves `out` empty.
 */
#include <cstring>

#include "pdf/modules/byte_decoders.h"
#include "pdf/modules/codec_limits.h"

namespace {

bool IsAscii85Space(uint8_t b) { return b == ' ' || b == '\t' || b == '\n' || b == '\r'; }
bool IsAscii85Digit(uint8_t b) { return b >= '!' && b <= 'u'; }

// Writes the first `count` bytes of a group value, most significant first.
uint8_t* PutGroup(uint8_t* dst, uint32_t value, int count) {
  for (int i = 0; i < count; ++i) *dst++ = static_cast<uint8_t>(value >> (24 - 8 * i));
  return dst;
}

}  // namespace

int64_t Ascii85DecodeData(const uint8_t* src, uint32_t size, CQZ_UniqueBlock<uint8_t>* out,
                          uint32_t* outSize) {
  out->reset();
  *outSize = 0;
  uint32_t measured = 0;
  uint32_t zeros = 0;
  while (measured < size) {
    const uint8_t b = src[measured];
    if (b == 'z')
      ++zeros;
    else if (!IsAscii85Space(b) && !IsAscii85Digit(b))
      break;
    ++measured;
  }
  if (measured == 0) return 0;
  if (zeros >= kAscii85MaxZeroGroups) return -1;
  // An upper bound: a "z" is one measured byte that yields four, hence 3 more each, and other
  // bytes yield at most one each.
  const uint64_t capacity = static_cast<uint64_t>(measured) + 3 * static_cast<uint64_t>(zeros);
  if (capacity >= kQZ_MaxCountedBytes) return -1;
  CQZ_UniqueBlock<uint8_t> buffer(QZ_AllocN<uint8_t>(capacity + 1, kQZ_AllocMayFail));
  if (!buffer) return -1;

  uint8_t* dst = buffer.get();
  uint32_t value = 0;
  int digits = 0;
  uint32_t pos = 0;
  for (; pos < size; ++pos) {
    const uint8_t b = src[pos];
    if (IsAscii85Space(b)) continue;
    if (b == 'z') {
      // A "z" restarts the group; a partial group before it is dropped.
      dst = PutGroup(dst, 0, 4);
      value = 0;
      digits = 0;
      continue;
    }
    if (!IsAscii85Digit(b)) break;
    value = value * 85 + (b - '!');
    if (++digits == 5) {
      dst = PutGroup(dst, value, 4);
      value = 0;
      digits = 0;
    }
  }
  // A lone digit is less than a byte and is dropped. Padding with the highest digit makes up for
  // the cut-off low bytes: digits 24 and 63 decode to 77, where padding with zeros would give 76.
  if (digits > 1) {
    for (int i = digits; i < 5; ++i) value = value * 85 + ('u' - '!');
    dst = PutGroup(dst, value, digits - 1);
  }
  *dst = 0;
  *outSize = static_cast<uint32_t>(dst - buffer.get());
  if (*outSize > 0) *out = std::move(buffer);
  if (pos < size) {
    ++pos;  // the byte that ended the data
    if (pos < size && src[pos] == '>') ++pos;
  }
  return pos;
}
