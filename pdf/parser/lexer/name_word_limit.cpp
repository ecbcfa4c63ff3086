/*
 * Counts the bytes of a name word as they arrive, so that long names are cut by decoded length.
 */
#include "pdf/parser/lexer/name_word_limit.h"

#include <algorithm>

bool CPDF_NameWordLimit::Keep(uint8_t b) {
  if (escapeBytes_ > 0) {
    if (++escapeBytes_ == 3) {
      escapeBytes_ = 0;
      ++decoded_;
    }
    return true;
  }
  if (decoded_ >= maxDecoded_) return false;
  if (b == '#')
    escapeBytes_ = 1;
  else
    ++decoded_;
  return true;
}

int CPDF_NameWordLimit::Overrun() const {
  // With a bound of 3, "AB#4" gives 2 + 2 - 3 = 1, so the "4" is cut.
  return std::max(0, decoded_ + escapeBytes_ - maxDecoded_);
}
