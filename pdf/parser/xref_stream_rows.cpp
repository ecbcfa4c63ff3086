#include "pdf/parser/xref_stream_rows.h"

#include <limits>

#include "pdf/parser/xref_entries.h"

namespace {

uint64_t ReadField(const uint8_t* row, size_t width) {
  uint64_t value = 0;
  for (size_t i = 0; i < width; ++i) value = (value << 8) | row[i];
  return value;
}

// A field value as a file position or object number; values beyond int64 wrap the way the
// 64-bit decimal rule does for classic tables.
int64_t AsOffset(uint64_t value) { return static_cast<int64_t>(value); }

}  // namespace

bool PDF_ValidXRefWidths(const std::vector<int32_t>& widths, size_t* entrySize) {
  if (widths.size() < 3) return false;
  int64_t sum = 0;
  for (int32_t width : widths) {
    if (width < 0) return false;
    sum += width;
    if (sum > std::numeric_limits<int32_t>::max()) return false;
  }
  if (sum == 0) return false;
  *entrySize = static_cast<size_t>(sum);
  return true;
}

bool PDF_ApplyXRefStreamRows(const uint8_t* data, size_t size,
                             const std::vector<int32_t>& widths,
                             const std::vector<CPDF_XRefSubsection>& subsections,
                             uint32_t section, bool hybrid, CPDF_XRefEntries& entries) {
  size_t entrySize = 0;
  if (!PDF_ValidXRefWidths(widths, &entrySize)) return false;
  const size_t w0 = static_cast<size_t>(widths[0]);
  const size_t w1 = static_cast<size_t>(widths[1]);
  const size_t w2 = static_cast<size_t>(widths[2]);
  const uint64_t totalRows = size / entrySize;
  uint64_t rowIndex = 0;
  for (const CPDF_XRefSubsection& sub : subsections) {
    const uint64_t rowsLeft = totalRows - rowIndex;
    // A count the data cannot hold is cut to the rows that are there.
    const uint64_t count =
        sub.count <= 0 ? 0 : std::min<uint64_t>(static_cast<uint64_t>(sub.count), rowsLeft);
    const uint64_t firstRow = rowIndex;
    rowIndex += count;
    // A pair with a negative start, nothing in it, or reaching beyond the arrays is passed over.
    if (sub.first < 0 || count == 0) continue;
    if (static_cast<uint64_t>(sub.first) + count > entries.Count()) continue;
    const uint32_t first = static_cast<uint32_t>(sub.first);
    for (uint64_t i = 0; i < count; ++i) {
      const uint8_t* row = data + (firstRow + i) * entrySize;
      const uint32_t objnum = first + static_cast<uint32_t>(i);
      const uint64_t type = w0 == 0 ? 1 : ReadField(row, w0);
      const uint64_t field2 = ReadField(row + w0, w1);
      const uint64_t field3 = ReadField(row + w0 + w1, w2);
      const uint8_t kind = entries.Kind(objnum);
      const uint32_t owner = entries.Section(objnum);
      if (owner != 0 && !(hybrid && owner == section && kind == kXRefKindFree)) continue;
      const bool defines = type == 1 || type == 2;
      if (kind == kXRefKindObjStream) {
        // Named as an object stream by a newer row: the row gives its place, the kind stays.
        entries.SetOffset(objnum, AsOffset(field2));
        entries.AddKnownPosition(AsOffset(field2));
        if (defines) entries.SetSection(objnum, section);
        continue;
      }
      if (type == 1) {
        const uint16_t generation = static_cast<uint16_t>(field3);
        entries.Set(objnum, kXRefKindFile, AsOffset(field2), generation);
        entries.SetSection(objnum, section);
        if (generation != 0) entries.SetHasGenerations(true);
        entries.AddKnownPosition(AsOffset(field2));
      } else if (type == 2) {
        if (field2 >= entries.Count()) return false;
        const uint32_t stream = static_cast<uint32_t>(field2);
        entries.Set(objnum, kXRefKindCompressed, AsOffset(field2), 0);
        entries.SetSection(objnum, section);
        entries.SetKind(stream, kXRefKindObjStream);
      } else {
        // Free entries, and types this reader does not know, which stand for the null object.
        entries.Set(objnum, kXRefKindFree, 0, entries.Generation(objnum));
      }
    }
  }
  return true;
}
