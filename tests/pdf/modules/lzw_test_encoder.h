// An LZW encoder for tests: the inverse of the decoder's rules (code widths that follow the
// decoder's table, one entry behind the encoder's; a table that fills and stays full).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

inline std::vector<uint8_t> LzwTestEncode(const std::vector<uint8_t>& data, bool earlyChange,
                                          bool leadingClear = true) {
  std::vector<uint8_t> out;
  uint32_t acc = 0;
  int accBits = 0;
  uint32_t emitted = 0;
  auto width = [&] {
    // The decoder reading code number `emitted` has added one entry for each code after the
    // first, until its table is full.
    const uint32_t added = emitted == 0 ? 0 : emitted - 1;
    const uint32_t next = std::min<uint32_t>(258 + added, 4096);
    const uint32_t reach = next + (earlyChange ? 1 : 0);
    return reach < 512 ? 9 : reach < 1024 ? 10 : reach < 2048 ? 11 : 12;
  };
  auto put = [&](uint32_t code, int bits) {
    acc = (acc << bits) | code;
    accBits += bits;
    while (accBits >= 8) {
      out.push_back(static_cast<uint8_t>(acc >> (accBits - 8)));
      accBits -= 8;
    }
    acc &= (1u << accBits) - 1;
  };
  if (leadingClear) put(256, 9);
  std::map<std::string, uint32_t> table;
  for (uint32_t c = 0; c < 256; ++c) table[std::string(1, static_cast<char>(c))] = c;
  uint32_t nextCode = 258;
  std::string w;
  for (uint8_t byte : data) {
    std::string wc = w + static_cast<char>(byte);
    if (table.count(wc)) {
      w = wc;
      continue;
    }
    put(table[w], width());
    ++emitted;
    if (nextCode < 4096) table[wc] = nextCode++;
    w = std::string(1, static_cast<char>(byte));
  }
  if (!w.empty()) {
    put(table[w], width());
    ++emitted;
  }
  put(257, width());
  if (accBits > 0) put(0, 8 - accBits);
  return out;
}
