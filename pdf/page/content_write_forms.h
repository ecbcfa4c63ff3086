// The text forms shared by the content writer's files: matrices, names, path data and inline
// images.
#pragma once

#include "base/byte_view.h"
#include "base/geometry/affine.h"
#include "base/geometry/path_points.h"
#include "base/grow_buf.h"
#include "base/number_text.h"

class CPDF_StreamObj;

// A real as the shortest decimal without exponent that reads back as the same float:
// positions keep the digits they were given (745.2736, not 745.274), since a glyph on a pixel
// boundary moves to the other side for the smallest shift.
void AppendNumber(CQZ_GrowBuf& out, float value);
// The same for a double (matrices, text positions): it reads back as the same double, so a
// composed value lands where the source's operators put it.
void AppendNumber(CQZ_GrowBuf& out, double value);
// Fraction digits of the decimals that producers write; a composed value may need up to 17.
inline constexpr int kShortFractionDigits = 6;

// A text position offset as written, and the value a reader takes from it.
struct CPDF_OffsetText {
  // The shortest decimal of `v`.
  void Set(double v);
  int FractionDigits() const;
  // No more fraction digits than sources write (kShortFractionDigits), or than `other` has.
  bool FitsBeside(const CPDF_OffsetText& other) const;

  char text[kQZ_MaxRealSyntax];
  size_t size = 0;
  double value = 0;
};

// The offset that a reader adds to `from`, then adding the translation `tm`, to land exactly
// on `to`, in the fewest fraction digits that do: the "-11.955" a source wrote rather than
// "-11.955000000000041", the difference of the two sums. A renderer that reads decimals its
// own way then adds the same operands as it did for the source. False when even the exact
// difference misses.
bool FindOffset(double from, double tm, double to, CPDF_OffsetText& offset);
// "a b c d e f", reals separated by single spaces.
void AppendMatrix(CQZ_GrowBuf& out, const CQZ_Affine& m);
// Name bytes in their escaped form, without the "/".
void AppendEncodedName(CQZ_GrowBuf& out, CQZ_ByteView name);
// Rectangles as "re", other paths point by point; nothing for an empty path.
void AppendPathData(CQZ_GrowBuf& out, const CQZ_PathPoints& path);
// "BI" ... "EI " with abbreviated names and the stream's stored bytes unchanged.
void AppendInlineImage(CQZ_GrowBuf& out, const CPDF_StreamObj& stream);
