#include "pdf/writer/written_objects.h"

#include <algorithm>
#include <cstdint>

#include "pdf/writer/writer_limits.h"

static_assert(kMaxObjectStreamMembers <= UINT16_MAX, "member indexes are kept in 16 bits");

void CPDF_WrittenObjects::Clear() {
  entries_.clear();
  sorted_ = true;
  largestOffset_ = 0;
}

void CPDF_WrittenObjects::Reserve(size_t count) {
  entries_.reserve(count);
}

void CPDF_WrittenObjects::RecordOffset(uint32_t objnum, int64_t offset) {
  if (!entries_.empty() && entries_.back().objnum >= objnum) sorted_ = false;
  entries_.push_back({static_cast<uint64_t>(offset), objnum, 0, 1});
  largestOffset_ = std::max(largestOffset_, offset);
}

void CPDF_WrittenObjects::RecordMember(uint32_t objnum, uint32_t streamNum, uint32_t index) {
  if (!entries_.empty() && entries_.back().objnum >= objnum) sorted_ = false;
  entries_.push_back({streamNum, objnum, static_cast<uint16_t>(index), 2});
}

const std::vector<CPDF_WrittenEntry>& CPDF_WrittenObjects::Sorted() {
  if (sorted_) return entries_;
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const CPDF_WrittenEntry& a, const CPDF_WrittenEntry& b) {
                     return a.objnum < b.objnum;
                   });
  // Of equal numbers the last recorded is the one in force.
  auto kept = entries_.begin();
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    const auto next = it + 1;
    if (next != entries_.end() && next->objnum == it->objnum) continue;
    *kept++ = *it;
  }
  entries_.erase(kept, entries_.end());
  sorted_ = true;
  return entries_;
}

const CPDF_WrittenEntry* CPDF_WrittenObjects::Find(uint32_t objnum) const {
  const auto it = std::lower_bound(
      entries_.begin(), entries_.end(), objnum,
      [](const CPDF_WrittenEntry& entry, uint32_t n) { return entry.objnum < n; });
  return it != entries_.end() && it->objnum == objnum ? &*it : nullptr;
}

std::vector<CPDF_XRefRun> CPDF_WrittenObjects::Runs(bool withZero, uint32_t maxGap) const {
  std::vector<CPDF_XRefRun> runs;
  if (withZero) runs.push_back({0, 1});
  for (const CPDF_WrittenEntry& entry : entries_) {
    if (!runs.empty()) {
      CPDF_XRefRun& last = runs.back();
      const uint64_t end = static_cast<uint64_t>(last.first) + last.count;
      if (entry.objnum < end) continue;
      if (entry.objnum - end <= maxGap) {
        last.count = entry.objnum - last.first + 1;
        continue;
      }
    }
    runs.push_back({entry.objnum, 1});
  }
  return runs;
}
