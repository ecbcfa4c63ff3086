// A CMap as a CID font uses it: codespace ranges that split a string into codes of 1 to 4
// bytes, the writing mode, and the code-to-CID map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/byte_view.h"
#include "base/grow_buf.h"
#include "pdf/fonts/predefined_cmap_data.h"

class CPDF_StreamObj;

class CPDF_CMap {
 public:
  // Identity-H (or Identity-V): two-byte codes, each its own CID.
  static CPDF_CMap Identity(bool vertical);
  // Adds the predefined CMap `name` (Identity-H/V included) to what is loaded; false for an
  // unknown name.
  bool LoadPredefined(CQZ_ByteView name);
  // Adds an embedded CMap stream and the CMaps it uses; false when nothing has a codespace
  // range afterwards.
  bool LoadStream(const CPDF_StreamObj* stream);

  bool IsVertical() const { return vertical_; }
  // Whether codes map to CIDs by data this CMap holds (false for predefined CMaps other
  // than Identity, whose code-to-CID tables are not compiled in).
  bool HasCidMap() const { return identity_ || !cids_.empty(); }

  int32_t CountCodes(CQZ_ByteView bytes) const;
  // The code at `offset`; moves past it (at least one byte, never past the end).
  uint32_t NextCode(CQZ_ByteView bytes, size_t& offset) const;
  int32_t CodeLength(uint32_t code) const;
  void AppendCode(uint32_t code, CQZ_GrowBuf& out) const;
  // Whether the byte 32 alone is a code.
  bool IsSpaceOneByte() const;
  // The CID of `code`: the mapped CID, else the identity (Identity CMaps), else the
  // not-defined CID of its range, else 0.
  uint16_t CidOf(uint32_t code) const;

  // Filled by the loaders.
  struct CidRange {
    uint32_t low;
    uint32_t high;
    uint16_t cid;
  };
  void SetVertical(bool vertical) { vertical_ = vertical; }
  void AddCodespace(const CPDF_CodespaceRange& range);
  void AddCids(const CidRange& range);
  void AddNotdef(const CidRange& range);
  // Sorts the maps once loading is done.
  void Finish();

 private:
  bool LoadStreamAt(const CPDF_StreamObj* stream, int32_t depth,
                    std::vector<const CPDF_StreamObj*>& chain);
  // Whether `code`, written on `bytes` bytes, lies in a codespace range of that length.
  bool InCodespace(uint32_t code, int32_t bytes) const;
  // The CID for `code` from the ranges (offset from the range's first CID, or the range's
  // CID for all its codes); false when no range holds it.
  static bool Lookup(const std::vector<CidRange>& ranges, uint32_t code, bool offset,
                     uint16_t& cid);

  std::vector<CPDF_CodespaceRange> codespaces_;
  std::vector<CidRange> cids_;
  std::vector<CidRange> notdefs_;
  bool vertical_ = false;
  bool identity_ = false;
};
