// An LZW encoder for tests: the inverse of the decoder's rules (code widths that follow the
// decoder's table, one entry behind the encoder's; a table that fills and stays full).
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Packs codes into bytes at the widths the decoder reads them with.
class CLzwTestPacker {
 public:
  explicit CLzwTestPacker(bool earlyChange) : earlyChange_(earlyChange) {}

  // A code that the decoder reads after a clear (the clear code itself, or a leading one).
  void PutClear() { Put(256, 9); }
  // A code that the decoder reads as data (every code after the first adds a table entry).
  void PutCode(uint32_t code) {
    Put(code, Width());
    ++emitted_;
  }
  std::vector<uint8_t> Finish() {
    Put(257, Width());
    if (accBits_ > 0) Put(0, 8 - accBits_);
    return out_;
  }

 private:
  int Width() const {
    const uint32_t added = emitted_ == 0 ? 0 : emitted_ - 1;
    const uint32_t next = std::min<uint32_t>(258 + added, 4096);
    const uint32_t reach = next + (earlyChange_ ? 1 : 0);
    return reach < 512 ? 9 : reach < 1024 ? 10 : reach < 2048 ? 11 : 12;
  }
  void Put(uint32_t code, int bits) {
    acc_ = (acc_ << bits) | code;
    accBits_ += bits;
    while (accBits_ >= 8) {
      out_.push_back(static_cast<uint8_t>(acc_ >> (accBits_ - 8)));
      accBits_ -= 8;
    }
    acc_ &= (1u << accBits_) - 1;
  }

  bool earlyChange_;
  std::vector<uint8_t> out_;
  uint32_t acc_ = 0;
  int accBits_ = 0;
  uint32_t emitted_ = 0;
};

inline std::vector<uint8_t> LzwTestEncode(const std::vector<uint8_t>& data, bool earlyChange,
                                          bool leadingClear = true) {
  CLzwTestPacker packer(earlyChange);
  if (leadingClear) packer.PutClear();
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
    packer.PutCode(table[w]);
    if (nextCode < 4096) table[wc] = nextCode++;
    w = std::string(1, static_cast<char>(byte));
  }
  if (!w.empty()) packer.PutCode(table[w]);
  return packer.Finish();
}

// At least `count` zero bytes in few codes: each code names the string being defined (one zero
// longer than the last) until the table is full, then the longest string again and again.
inline std::vector<uint8_t> LzwTestZeros(uint64_t count, bool earlyChange) {
  CLzwTestPacker packer(earlyChange);
  packer.PutClear();
  packer.PutCode(0);
  uint64_t produced = 1;
  uint32_t code = 258;
  for (; produced < count && code < 4096; ++code) {
    packer.PutCode(code);
    produced += code - 256;
  }
  const uint32_t longest = code - 1;
  while (produced < count) {
    packer.PutCode(longest);
    produced += longest - 256;
  }
  return packer.Finish();
}
