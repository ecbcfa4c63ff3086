// Small fonts, colour spaces and patterns with fixed metrics for the page model's tests.
#pragma once

#include <cstdint>
#include <map>

#include "base/retain_ptr.h"
#include "pdf/colorspaces/color_space.h"
#include "pdf/fonts/font.h"
#include "pdf/patterns/pattern.h"

// One byte per code; every glyph is `width` wide with the same box unless set per code.
class TestFont final : public CPDF_Font {
 public:
  // The defaults give a horizontal font with one box for all glyphs. Tests that need something
  // else pass it here or set the public fields afterwards.
  explicit TestFont(int32_t width = 500, CPDF_GlyphBox box = {0, -200, 500, 800},
                    FontType type = FontType::kType1)
      : CPDF_Font(type, nullptr), width_(width), box_(box) {}

  // Since every code takes one byte, the number of codes is the number of bytes.
  int32_t CountCodes(CQZ_ByteView bytes) const override { return bytes.GetLength(); }
  uint32_t NextCode(CQZ_ByteView bytes, size_t& offset) const override {
    // Moves offset on by one for the next call. The caller must keep offset within the bytes, as
    // the end is not checked here.
    return bytes[static_cast<int>(offset++)];
  }
  int32_t CodeLength(uint32_t) const override { return 1; }
  void AppendCode(uint32_t code, CQZ_GrowBuf& out) const override {
    // Only the low byte is written, so a code such as 0x141 would go out as 0x41.
    out.AppendByte(static_cast<uint8_t>(code));
  }
  bool IsSpaceOneByte() const override { return spaceOneByte; }
  int32_t CharWidth(uint32_t code) override {
    // An entry in widths replaces the constructor's width for that code alone. Codes without an
    // entry are looked up but not added.
    auto it = widths.find(code);
    return it == widths.end() ? width_ : it->second;
  }
  CPDF_GlyphBox CharBox(uint32_t) override { return box_; }
  bool IsVertical() const override { return vertical; }
  void VerticalOrigin(uint16_t, int16_t& vx, int16_t& vy) const override {
    // The origin is the same for every glyph, whatever the argument.
    vx = originX;
    vy = originY;
  }
  int16_t VerticalAdvance(uint16_t) const override { return verticalAdvance; }

  // Public so that a test can change the metrics after construction; they are read anew on each
  // call, with no cached values to refresh.
  std::map<uint32_t, int32_t> widths;
  bool spaceOneByte = true;
  bool vertical = false;
  int16_t originX = 0;
  int16_t originY = 0;
  int16_t verticalAdvance = -1000;

 private:
  int32_t width_;
  CPDF_GlyphBox box_;
};

// Gray-like: one component, default 0, converts v to (v, v, v); with `convertible` false it
// cannot convert.
class TestColorSpace final : public CPDF_ColorSpace {
 public:
  TestColorSpace(ColorFamily family, uint32_t components, bool convertible = true,
                 CPDF_ColorSpace* base = nullptr)
      : CPDF_ColorSpace(family, components, nullptr), convertible_(convertible), base_(base) {}

  void DefaultValues(float* values) const override {
    // The caller's array must have room for as many floats as the space has components.
    for (uint32_t i = 0; i < ComponentCount(); ++i) values[i] = 0;
  }
  bool ToRGB(const float* values, float& r, float& g, float& b) const override {
    // Returns before r, g and b are touched, so they keep the caller's values when conversion
    // fails.
    if (!convertible_) return false;
    r = values[0];
    // Missing components repeat the first value: a single 0.5 gives (0.5, 0.5, 0.5), while three
    // components pass straight through.
    g = ComponentCount() > 1 ? values[1] : values[0];
    b = ComponentCount() > 2 ? values[2] : values[0];
    return true;
  }
  CPDF_ColorSpace* BaseSpace() const override { return base_.Get(); }

 private:
  bool convertible_;
  // Holds a reference, so the base lives at least as long as this space. BaseSpace hands out the
  // plain pointer without adding another; it is null for a space made without a base.
  CQZ_RetainPtr<CPDF_ColorSpace> base_;
};

// Stands for a tiling pattern with no dictionary or content behind it; whether it is coloured is
// all that the colour tests need from it.
class TestTilingPattern final : public CPDF_TilingPattern {
 public:
  explicit TestTilingPattern(bool colored)
      : CPDF_TilingPattern(PatternKind::kTiling, nullptr, CQZ_Affine()), colored_(colored) {}
  bool IsColored() const override { return colored_; }

 private:
  bool colored_;
};
