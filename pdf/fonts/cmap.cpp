/*
 * Splits strings into character codes, writes codes back as bytes and maps codes to CIDs.
 * Codespace ranges decide how many bytes a code takes, in reading and in writing; CID and notdef
 * ranges are separate tables that serve only the mapping. The Add methods drop malformed ranges
 * and those past a limit. Once CID or notdef ranges have been added, Finish has to sort them
 * before CidOf is called, because the lookup is a binary search.
 */
#include "pdf/fonts/cmap.h"

#include <algorithm>

#include "pdf/fonts/font_limits.h"

namespace {

constexpr CPDF_CodespaceRange kTwoByteCodespace = {2, {0, 0, 0, 0}, {0xFF, 0xFF, 0, 0}};

// Byte i (0 = first) of `code` written on `bytes` bytes.
uint8_t ByteOf(uint32_t code, int32_t bytes, int32_t i) {
  // The first byte is the highest: 0x1234 on two bytes gives 0x12 for i = 0 and 0x34 for i = 1.
  return static_cast<uint8_t>(code >> (8 * (bytes - 1 - i)));
}

// How many leading bytes of `data` (n available) lie within the range's bounds.
int32_t MatchedBytes(const CPDF_CodespaceRange& range, const uint8_t* data, int32_t n) {
  int32_t matched = 0;
  while (matched < range.bytes && matched < n && data[matched] >= range.low[matched] &&
         data[matched] <= range.high[matched]) {
    ++matched;
  }
  return matched;
}

}  // namespace

CPDF_CMap CPDF_CMap::Identity(bool vertical) {
  CPDF_CMap cmap;
  cmap.LoadPredefined(vertical ? "Identity-V" : "Identity-H");
  return cmap;
}

bool CPDF_CMap::LoadPredefined(CQZ_ByteView name) {
  if (name == "Identity-H" || name == "Identity-V") {
    AddCodespace(kTwoByteCodespace);
    // No CID ranges are needed: this flag makes CidOf return the code itself.
    identity_ = true;
    vertical_ = name == "Identity-V";
    return true;
  }
  const CPDF_PredefinedCMap* end = kPredefinedCMaps + kPredefinedCMapCount;
  // The search requires kPredefinedCMaps to be sorted by name.
  const CPDF_PredefinedCMap* found = std::lower_bound(
      kPredefinedCMaps, end, name,
      [](const CPDF_PredefinedCMap& cmap, CQZ_ByteView n) { return CQZ_ByteView(cmap.name) < n; });
  if (found == end || CQZ_ByteView(found->name) != name) return false;
  // Only codespaces and the writing direction are taken from the entry; no CID ranges are added
  // here.
  for (int32_t i = 0; i < found->rangeCount; ++i) AddCodespace(found->ranges[i]);
  vertical_ = found->wmode == 1;
  return true;
}

void CPDF_CMap::AddCodespace(const CPDF_CodespaceRange& range) {
  if (range.bytes < 1 || range.bytes > kMaxCodeBytes) return;
  if (static_cast<int32_t>(codespaces_.size()) >= kMaxCMapCodespaceRanges) return;
  codespaces_.push_back(range);
}

void CPDF_CMap::AddCids(const CidRange& range) {
  if (range.low > range.high) return;
  if (static_cast<int32_t>(cids_.size()) >= kMaxCMapCidEntries) return;
  cids_.push_back(range);
}

void CPDF_CMap::AddNotdef(const CidRange& range) {
  if (range.low > range.high) return;
  if (static_cast<int32_t>(notdefs_.size()) >= kMaxCMapCidEntries) return;
  notdefs_.push_back(range);
}

// Stable sorting keeps the order of adding among equal low ends, so Lookup, scanning backwards,
// meets the one added last first.
void CPDF_CMap::Finish() {
  const auto byLow = [](const CidRange& a, const CidRange& b) { return a.low < b.low; };
  std::stable_sort(cids_.begin(), cids_.end(), byLow);
  std::stable_sort(notdefs_.begin(), notdefs_.end(), byLow);
}

int32_t CPDF_CMap::CountCodes(CQZ_ByteView bytes) const {
  int32_t count = 0;
  size_t offset = 0;
  while (offset < static_cast<size_t>(bytes.GetLength())) {
    // At least one byte is consumed while input remains, so the loop ends.
    NextCode(bytes, offset);
    ++count;
  }
  return count;
}

uint32_t CPDF_CMap::NextCode(CQZ_ByteView bytes, size_t& offset) const {
  const size_t length = static_cast<size_t>(bytes.GetLength());
  if (offset >= length) return 0;
  const uint8_t* data = bytes.UData() + offset;
  const int32_t available = static_cast<int32_t>(std::min<size_t>(length - offset, kMaxCodeBytes));
  // The shortest range that holds the whole code wins; failing that, the code takes the
  // length of the range that matches the most leading bytes (a code outside every range
  // still consumes what its first bytes promise), cut at the end of the string.
  int32_t take = 0;
  int32_t bestMatched = 0;
  // A length above the maximum marks that no range was seen; without codespaces a code is then one
  // byte.
  int32_t bestLength = kMaxCodeBytes + 1;
  for (const CPDF_CodespaceRange& range : codespaces_) {
    const int32_t matched = MatchedBytes(range, data, available);
    if (matched == range.bytes && (take == 0 || range.bytes < take)) take = range.bytes;
    // On equal matches the shorter range wins. If the only range is the two-byte 8140..9FFC, the
    // bytes 81 20 match in one byte and are still consumed together.
    if (matched > bestMatched || (matched == bestMatched && range.bytes < bestLength)) {
      bestMatched = matched;
      bestLength = range.bytes;
    }
  }
  if (take == 0) take = bestLength <= kMaxCodeBytes ? bestLength : 1;
  take = std::min(take, available);
  uint32_t code = 0;
  for (int32_t i = 0; i < take; ++i) code = (code << 8) | data[i];
  offset += static_cast<size_t>(take);
  return code;
}

bool CPDF_CMap::InCodespace(uint32_t code, int32_t bytes) const {
  // A value too wide for the length cannot belong. The length is tested first because shifting a
  // 32-bit value by 32 is undefined.
  if (bytes < kMaxCodeBytes && (code >> (8 * bytes)) != 0) return false;
  for (const CPDF_CodespaceRange& range : codespaces_) {
    if (range.bytes != bytes) continue;
    bool inside = true;
    for (int32_t i = 0; i < bytes && inside; ++i) {
      const uint8_t b = ByteOf(code, bytes, i);
      inside = b >= range.low[i] && b <= range.high[i];
    }
    if (inside) return true;
  }
  return false;
}

// Lengths are tried from the shortest, so a code that fits both a one-byte and a two-byte range is
// written as one byte.
int32_t CPDF_CMap::CodeLength(uint32_t code) const {
  for (int32_t bytes = 1; bytes <= kMaxCodeBytes; ++bytes) {
    if (InCodespace(code, bytes)) return bytes;
  }
  // Outside every range (a cut or stray code): as few bytes as hold the value.
  int32_t bytes = 1;
  while (bytes < kMaxCodeBytes && (code >> (8 * bytes)) != 0) ++bytes;
  return bytes;
}

void CPDF_CMap::AppendCode(uint32_t code, CQZ_GrowBuf& out) const {
  const int32_t bytes = CodeLength(code);
  for (int32_t i = 0; i < bytes; ++i) out.AppendByte(ByteOf(code, bytes, i));
}

bool CPDF_CMap::IsSpaceOneByte() const { return InCodespace(32, 1); }

bool CPDF_CMap::Lookup(const std::vector<CidRange>& ranges, uint32_t code, bool offset,
                       uint16_t& cid) {
  auto it = std::upper_bound(ranges.begin(), ranges.end(), code,
                             [](uint32_t c, const CidRange& r) { return c < r.low; });
  // Ranges may overlap; the nearest one that starts at or below the code and holds it wins.
  for (int32_t scanned = 0; it != ranges.begin() && scanned < kMaxCidRangeOverlap; ++scanned) {
    --it;
    if (code <= it->high) {
      // CID ranges count upwards, so code 0x25 in a range from 0x20 with CID 1 gives 1 + 5 = 6;
      // notdef ranges give every code the same CID.
      const uint32_t value = offset ? it->cid + (code - it->low) : it->cid;
      cid = static_cast<uint16_t>(std::min(value, kMaxCid));
      return true;
    }
  }
  return false;
}

uint16_t CPDF_CMap::CidOf(uint32_t code) const {
  uint16_t cid = 0;
  // Explicit ranges take precedence over identity, and an identity map never reaches the notdef
  // ranges. If nothing holds the code, the CID stays 0.
  if (Lookup(cids_, code, true, cid)) return cid;
  if (identity_) return static_cast<uint16_t>(std::min(code, kMaxCid));
  Lookup(notdefs_, code, false, cid);
  return cid;
}
