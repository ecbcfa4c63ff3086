// Byte helpers shared by the codec and filter tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Deterministic data with some repetition, so that compressors find matches.
inline Bytes PatternBytes(size_t size, uint32_t seed = 1, uint32_t alphabet = 256) {
  Bytes out(size);
  uint32_t state = seed;
  for (size_t i = 0; i < size; ++i) {
    state = state * 1103515245u + 12345u;
    out[i] = static_cast<uint8_t>((state >> 16) % alphabet);
  }
  return out;
}
