// A font as page content needs it: splitting shown strings into character codes, the advance
// and glyph box of each code, vertical metrics, and encoding a code back into bytes. No font
// program is parsed; glyph boxes come from the font descriptor and err large.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/byte_view.h"
#include "base/grow_buf.h"
#include "base/retain_ptr.h"

class CPDF_DictObj;

enum class FontType : int32_t { kType1 = 1, kTrueType = 2, kType3 = 3, kCid = 4 };

// A glyph box in thousandths of text space.
struct CPDF_GlyphBox {
  int32_t left = 0;
  int32_t bottom = 0;
  int32_t right = 0;
  int32_t top = 0;
};

class CPDF_Font : public CQZ_Retainable {
 public:
  FontType Type() const { return type_; }
  bool IsType3() const { return type_ == FontType::kType3; }
  bool IsCid() const { return type_ == FontType::kCid; }
  // The font dictionary it was made from; null for a stock font.
  CPDF_DictObj* FontDict() const { return dict_; }

  // The number of codes in `bytes`.
  virtual int32_t CountCodes(CQZ_ByteView bytes) const = 0;
  // The code starting at `offset`, which moves past it (at least one byte, never past the
  // end).
  virtual uint32_t NextCode(CQZ_ByteView bytes, size_t& offset) const = 0;
  // How many bytes encode `code` (1 for simple fonts).
  virtual int32_t CodeLength(uint32_t code) const = 0;
  // Appends the bytes that encode `code`.
  virtual void AppendCode(uint32_t code, CQZ_GrowBuf& out) const = 0;
  // Whether code 32 is a one-byte code (word spacing applies to it only then).
  virtual bool IsSpaceOneByte() const = 0;

  // Advance width and glyph box in thousandths of text space. Not const: a Type 3 font
  // prepares a glyph procedure the first time a code is asked for.
  virtual int32_t CharWidth(uint32_t code) = 0;
  virtual CPDF_GlyphBox CharBox(uint32_t code) = 0;

  // Vertical writing (CID fonts with a vertical CMap only).
  virtual bool IsVertical() const { return false; }
  virtual uint16_t CidFromCode(uint32_t code) const { return static_cast<uint16_t>(code); }
  // Vertical origin (vx, vy) and advance (negative: downwards) in thousandths.
  virtual void VerticalOrigin(uint16_t cid, int16_t& vx, int16_t& vy) const {
    (void)cid;
    vx = 0;
    vy = 0;
  }
  virtual int16_t VerticalAdvance(uint16_t cid) const {
    (void)cid;
    return 0;
  }

 protected:
  CPDF_Font(FontType type, CPDF_DictObj* dict) : type_(type), dict_(dict) {}

 private:
  const FontType type_;
  CPDF_DictObj* const dict_;
};
