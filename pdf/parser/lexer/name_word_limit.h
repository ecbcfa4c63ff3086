// The bound on a name word, counted in decoded bytes: a "#xy" escape is one byte, as the name
// decoder reads it. A name then keeps the same bytes whether the file wrote them as they are
// or escaped, while the bytes as written stay within three times the bound.
#pragma once

#include <cstdint>

class CPDF_NameWordLimit {
 public:
  explicit CPDF_NameWordLimit(int maxDecoded) : maxDecoded_(maxDecoded) {}

  // Whether the next byte of the word (after the "/") is kept; once the bound is reached the
  // rest of the word is dropped.
  bool Keep(uint8_t b);
  // Once the word has ended: how many kept bytes to cut from its end. A "#" with fewer than two
  // bytes after it stays as written, one decoded byte per byte, which may pass the bound.
  int Overrun() const;

 private:
  int maxDecoded_;
  int decoded_ = 0;
  // Bytes of the escape being read ("#" and its digits so far); 0 outside an escape.
  int escapeBytes_ = 0;
};
