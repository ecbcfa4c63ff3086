/*
 * Flattens the width and vertical metric arrays of a CID font into range tables and answers
 * lookups by CID from them. One walker reads both array layouts and passes each group of values to
 * a callback that appends a range. The tables are then sorted by first CID, the order the binary
 * search in Find relies on. A CID without a range gets the defaults, except that its vertical
 * origin takes vx from its width, so widths must be loaded before origins are asked for.
 */
#include "pdf/fonts/cid_metrics.h"

#include <algorithm>
#include <limits>

#include "pdf/fonts/font_limits.h"
#include "pdf/fonts/glyph_box.h"
#include "pdf/objects/array_object.h"

namespace {

bool IsNumber(const CPDF_Obj* obj) { return KindOf(obj) == kPdfNumber; }

// A CID from a file number; false when it is none.
bool CidFrom(const CPDF_Obj* obj, uint16_t& cid) {
  if (!IsNumber(obj)) return false;
  const int64_t value = ToInt64(obj);
  if (value < 0 || value > static_cast<int64_t>(kMaxCid)) return false;
  cid = static_cast<uint16_t>(value);
  return true;
}

int16_t Metric16(const CPDF_Obj* obj) {
  // Clamping before the cast turns 40000 into 32767 instead of a wrapped negative number.
  return static_cast<int16_t>(std::clamp<int32_t>(RoundMetric(ToReal(obj)),
                                                  std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

// Walks a `W`/`W2` array: "c [v ...]" gives each CID from c its group of `group` values,
// "first last v..." gives every CID of the range the same group. Stops at the entry limit.
template <typename Emit>
void WalkMetricArray(const CPDF_ArrayObj* array, int group, Emit emit) {
  const int count = Count(array);
  int32_t entries = 0;
  int i = 0;
  while (i < count && entries < kMaxCidMetricEntries) {
    uint16_t first = 0;
    if (!CidFrom(TargetAt(array, i), first)) {
      // A stray value that is no CID is skipped alone, so the walk can pick up again at the next
      // element.
      ++i;
      continue;
    }
    const CPDF_Obj* next = TargetAt(array, i + 1);
    if (const CPDF_ArrayObj* values = AsArray(next)) {
      // Integer division drops an incomplete last group: 7 values in groups of 3 serve 2 CIDs.
      const int valueCount = Count(values) / group;
      for (int k = 0; k < valueCount && entries < kMaxCidMetricEntries; ++k) {
        const uint32_t cid = static_cast<uint32_t>(first) + static_cast<uint32_t>(k);
        if (cid > kMaxCid) break;
        emit(static_cast<uint16_t>(cid), static_cast<uint16_t>(cid), values, k * group);
        ++entries;
      }
      i += 2;
      continue;
    }
    uint16_t last = 0;
    // The range form needs its last value, at i + 1 + group, to lie inside the array; otherwise
    // the pair is skipped.
    if (!CidFrom(next, last) || i + 1 + group >= count) {
      i += 2;
      continue;
    }
    // A reversed range emits nothing but still counts towards the limit, and its values are
    // stepped over.
    if (last >= first) emit(first, last, array, i + 2);
    ++entries;
    i += 2 + group;
  }
}

}  // namespace

// upper_bound finds the first range starting above the CID, so stepping back meets the nearest
// starts first. With ranges 1..100 and 5..10, CID 7 takes 5..10, while CID 50 steps past it to
// 1..100. At most kMaxCidRangeOverlap ranges are tried, which bounds the cost of a lookup.
template <typename Range>
const Range* CPDF_CidMetrics::Find(const std::vector<Range>& ranges, uint16_t cid) {
  auto it = std::upper_bound(ranges.begin(), ranges.end(), cid,
                             [](uint16_t c, const Range& r) { return c < r.first; });
  for (int32_t scanned = 0; it != ranges.begin() && scanned < kMaxCidRangeOverlap; ++scanned) {
    --it;
    if (cid <= it->last) return &*it;
  }
  return nullptr;
}

void CPDF_CidMetrics::LoadWidths(const CPDF_ArrayObj* w, int32_t defaultWidth) {
  defaultWidth_ = defaultWidth;
  widths_.clear();
  WalkMetricArray(w, 1, [this](uint16_t first, uint16_t last, const CPDF_ArrayObj* values,
                               int at) {
    widths_.push_back({first, last, RoundMetric(RealAt(values, at))});
  });
  // Stable sorting keeps file order among equal starts; as Find scans backwards, the later entry
  // wins.
  std::stable_sort(widths_.begin(), widths_.end(),
                   [](const WidthRange& a, const WidthRange& b) { return a.first < b.first; });
}

void CPDF_CidMetrics::LoadVertical(const CPDF_ArrayObj* w2, const CPDF_ArrayObj* dw2) {
  if (Count(dw2) == 2 && IsNumber(TargetAt(dw2, 0)) && IsNumber(TargetAt(dw2, 1))) {
    defaultVy_ = Metric16(TargetAt(dw2, 0));
    defaultAdvance_ = Metric16(TargetAt(dw2, 1));
  }
  vertical_.clear();
  WalkMetricArray(w2, 3, [this](uint16_t first, uint16_t last, const CPDF_ArrayObj* values,
                                int at) {
    vertical_.push_back({first, last, Metric16(TargetAt(values, at)),
                         Metric16(TargetAt(values, at + 1)), Metric16(TargetAt(values, at + 2))});
  });
  std::stable_sort(vertical_.begin(), vertical_.end(),
                   [](const VerticalRange& a, const VerticalRange& b) { return a.first < b.first; });
}

int32_t CPDF_CidMetrics::Width(uint16_t cid) const {
  const WidthRange* range = Find(widths_, cid);
  return range ? range->width : defaultWidth_;
}

void CPDF_CidMetrics::VerticalOrigin(uint16_t cid, int16_t& vx, int16_t& vy) const {
  if (const VerticalRange* range = Find(vertical_, cid)) {
    vx = range->vx;
    vy = range->vy;
    return;
  }
  // Without an entry the vertical origin sits above the middle of the advance.
  vx = static_cast<int16_t>(std::clamp<int32_t>(Width(cid) / 2, std::numeric_limits<int16_t>::min(),
                                                std::numeric_limits<int16_t>::max()));
  vy = defaultVy_;
}

int16_t CPDF_CidMetrics::VerticalAdvance(uint16_t cid) const {
  const VerticalRange* range = Find(vertical_, cid);
  return range ? range->advance : defaultAdvance_;
}
