// Where a save put each object it wrote, and the subsections of the cross-reference section
// that describes them. Held by object number only for what was written, so a sparse source
// (one object numbered 16000000) costs what it holds, not what its largest number says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// 16 bytes: one is kept for every object written.
struct CPDF_WrittenEntry {
  uint64_t second = 0;  // offset or object-stream number
  uint32_t objnum = 0;
  uint16_t index = 0;   // index inside the object stream (fewer than kMaxObjectStreamMembers)
  uint8_t type = 0;     // 1 at an offset, 2 inside an object stream
};

// A run of consecutive object numbers that one subsection lists.
struct CPDF_XRefRun {
  uint32_t first = 0;
  uint32_t count = 0;
};

class CPDF_WrittenObjects {
 public:
  void Clear();
  // Makes room for `count` records at once, so that the list does not pass through copies
  // of itself as it grows.
  void Reserve(size_t count);
  void RecordOffset(uint32_t objnum, int64_t offset);
  void RecordMember(uint32_t objnum, uint32_t streamNum, uint32_t index);
  int64_t LargestOffset() const { return largestOffset_; }

  // The entries by ascending number; a number recorded twice keeps its last record. Sorts
  // once after the last record.
  const std::vector<CPDF_WrittenEntry>& Sorted();
  // The entry of `objnum` after Sorted(), or null.
  const CPDF_WrittenEntry* Find(uint32_t objnum) const;

  // The runs that cover every written number and, with `withZero`, number 0. A gap of at most
  // `maxGap` unwritten numbers stays inside a run (its numbers are listed free), so that an
  // ordinary file keeps the one subsection from 0 that readers expect of a file never
  // updated; longer gaps start a new subsection. Needs Sorted().
  std::vector<CPDF_XRefRun> Runs(bool withZero, uint32_t maxGap) const;

 private:
  std::vector<CPDF_WrittenEntry> entries_;
  bool sorted_ = true;
  int64_t largestOffset_ = 0;
};
