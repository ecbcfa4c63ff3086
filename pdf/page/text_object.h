// Text shown by one string operator: character codes and kerning markers along a baseline
// from an origin in page space.
#pragma once

#include <cstdint>
#include <vector>

#include "pdf/page/page_object.h"

// An item that is no character: a kerning amount, in thousandths of text space (a positive
// amount moves the next character back).
inline constexpr uint32_t kKerningMarker = 0xFFFFFFFF;

// A point in user space that each glyph's displacement (tx, ty) moves through the text
// matrix's linear part, one glyph at a time.
struct CPDF_TextPoint {
  CQZ_Affine matrix;
  double x = 0;
  double y = 0;

  void Move(double tx, double ty) {
    x += tx * matrix.a + ty * matrix.c;
    y += tx * matrix.b + ty * matrix.d;
  }
};

enum class TextLineSource : int32_t {
  kSum = 0,     // moves added up, or glyphs shown since the line start
  kMatrix = 1,  // a Tm's translation
  kMove = 2,    // one move from BT (or from a Tm without translation and scale)
};

struct CPDF_TextFlow {
  double startX = 0;
  double startY = 0;
  float leadKerning = 0;
  double endX = 0;
  double endY = 0;
  // Whether the start is a line the source placed with its own numbers rather than a sum of
  // moves, and how: a reader adds later moves to them, and `Tm`'s translation after them.
  TextLineSource lineSource = TextLineSource::kSum;
};

class CPDF_TextObject final : public CPDF_PageObject {
 public:
  CPDF_TextObject() : CPDF_PageObject(PageObjectKind::kText) {}

  void ApplyMatrix(const CQZ_Affine& m) override;
  void CopyKindData(const CPDF_PageObject& other) override;

  // In page space, in double: the origin is a position composed through several matrices.
  double OriginX() const { return originX_; }
  double OriginY() const { return originY_; }
  void SetOrigin(double x, double y) {
    originX_ = x;
    originY_ = y;
  }

  // The origin in user space, before the CTM: the text position transformed by Tm only. The
  // writer writes it under the record's CTM, so that a reader reaches the same double.
  double UserOriginX() const { return userOriginX_; }
  double UserOriginY() const { return userOriginY_; }
  void SetUserOrigin(double x, double y) {
    userOriginX_ = x;
    userOriginY_ = y;
  }

  // How a reader moved through the text, in user space, when it was shown without rise or
  // horizontal scaling: its position before the array's leading kerning amount, that amount,
  // and its position after the glyphs. Text that starts where the last text written ended
  // continues without an offset, as the source showed it. None until set, and again once the
  // items change.
  const CPDF_TextFlow* Flow() const { return hasFlow_ ? &flow_ : nullptr; }
  void SetFlow(const CPDF_TextFlow& flow) {
    flow_ = flow;
    hasFlow_ = true;
  }

  int32_t CountItems() const { return static_cast<int32_t>(codes_.size()); }
  uint32_t CodeAt(int32_t i) const { return codes_[i]; }
  // Item i >= 1: a character's offset along the baseline (text space before the horizontal
  // scale), or a marker's kerning amount; 0 for item 0.
  float PositionAt(int32_t i) const { return i > 0 ? positions_[i - 1] : 0; }
  // `kernings[i - 1]` is read for every marker item i >= 1; the characters' offsets are
  // written by ComputeBox. A marker in first place is dropped.
  void SetItems(std::vector<uint32_t> codes, const std::vector<float>& kernings);
  // How many bytes each item's code took in the shown string (0 for markers), kept only when
  // some code is not as long as its font encodes it: a code outside the CMap's codespace, or
  // one cut at the end of its string. Written back at that length, the bytes split as they
  // did. Empty otherwise; emptied when the items change. Ignored unless one per item.
  bool HasCodeBytes() const { return !codeBytes_.empty(); }
  int32_t CodeBytesAt(int32_t i) const { return codeBytes_[i]; }
  void SetCodeBytes(std::vector<uint8_t> bytes);

  // Lays the characters out with the text record's font and rendering matrix, writes their
  // offsets and the object's box, and answers the advance in the text matrix's space:
  // (Th × width, 0) for horizontal writing, (0, height) for vertical. Without a font the box
  // is the origin and the advance 0. A given `point` is moved glyph by glyph and by each
  // kerning amount.
  void ComputeBox(double fontSize, double charSpace, double wordSpace, double horzScale,
                  double* advanceX, double* advanceY, CPDF_TextPoint* point = nullptr);
  // The box again from the current record (after the matrix changed).
  void RecomputeBox();

 private:
  double originX_ = 0;
  double originY_ = 0;
  double userOriginX_ = 0;
  double userOriginY_ = 0;
  CPDF_TextFlow flow_;
  bool hasFlow_ = false;
  std::vector<uint32_t> codes_;
  std::vector<uint8_t> codeBytes_;
  std::vector<float> positions_;
};
