// Widths (`W`, `DW`) and vertical metrics (`W2`, `DW2`) of a CIDFont by CID.
#pragma once

#include <cstdint>
#include <vector>

class CPDF_ArrayObj;

class CPDF_CidMetrics {
 public:
  // `w` may be null; `defaultWidth` is `DW` (1000 when absent).
  void LoadWidths(const CPDF_ArrayObj* w, int32_t defaultWidth);
  // `w2` and `dw2` may be null; `DW2` defaults to [880 -1000].
  void LoadVertical(const CPDF_ArrayObj* w2, const CPDF_ArrayObj* dw2);

  int32_t Width(uint16_t cid) const;
  int32_t DefaultWidth() const { return defaultWidth_; }
  // Position vector (vx, vy) from the horizontal origin to the vertical one.
  void VerticalOrigin(uint16_t cid, int16_t& vx, int16_t& vy) const;
  int16_t VerticalAdvance(uint16_t cid) const;

 private:
  struct WidthRange {
    uint16_t first;
    uint16_t last;
    int32_t width;
  };
  struct VerticalRange {
    uint16_t first;
    uint16_t last;
    int16_t advance;  // w1y
    int16_t vx;
    int16_t vy;
  };
  template <typename Range>
  static const Range* Find(const std::vector<Range>& ranges, uint16_t cid);

  std::vector<WidthRange> widths_;
  std::vector<VerticalRange> vertical_;
  int32_t defaultWidth_ = 1000;
  int16_t defaultVy_ = 880;
  int16_t defaultAdvance_ = -1000;
};
