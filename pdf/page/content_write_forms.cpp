#include "pdf/page/content_write_forms.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/number_text.h"
#include "pdf/syntax/syntax_escape.h"

namespace {

// A reader takes content integers in 32 bits, wrapping around: a whole number past that range
// keeps a point, so that it reads back as the real it is rather than near 0.
constexpr double kWrappingIntegerBound = 0x1p31;

}  // namespace

void AppendNumber(CQZ_GrowBuf& out, float value) {
  char text[kQZ_MaxRealSyntax];
  out.AppendBytes(text, QZ_RealSyntax(value, text, kWrappingIntegerBound));
}

void AppendNumber(CQZ_GrowBuf& out, double value) {
  char text[kQZ_MaxRealSyntax];
  out.AppendBytes(text, QZ_RealSyntax(value, text, kWrappingIntegerBound));
}

void CPDF_OffsetText::Set(double v) {
  size = QZ_RealSyntax(v, text, kWrappingIntegerBound);
  value = v;
}

int CPDF_OffsetText::FractionDigits() const {
  const char* end = text + size;
  const char* point = std::find(text, end, '.');
  return point == end ? 0 : static_cast<int>(end - point - 1);
}

bool CPDF_OffsetText::FitsBeside(const CPDF_OffsetText& other) const {
  const int digits = FractionDigits();
  return digits <= kShortFractionDigits || digits <= other.FractionDigits();
}

bool FindOffset(double from, double tm, double to, CPDF_OffsetText& offset) {
  const double exact = (to - tm) - from;
  if (!std::isfinite(exact) || (from + exact) + tm != to) return false;
  offset.Set(exact);
  const int digits = offset.FractionDigits();
  char shorter[kQZ_MaxRealSyntax];
  for (int fraction = 0; fraction < digits; ++fraction) {
    const std::to_chars_result written = std::to_chars(
        shorter, shorter + kQZ_MaxRealSyntax, exact, std::chars_format::fixed, fraction);
    if (written.ec != std::errc()) return true;
    double value = 0;
    if (std::from_chars(shorter, written.ptr, value).ec != std::errc()) return true;
    if ((from + value) + tm != to) continue;
    // Its shortest form is no longer, drops the sign of a zero and keeps the point of a
    // large whole number.
    offset.Set(value);
    return true;
  }
  return true;
}

void AppendMatrix(CQZ_GrowBuf& out, const CQZ_Affine& m) {
  const double values[6] = {m.a, m.b, m.c, m.d, m.e, m.f};
  for (int i = 0; i < 6; ++i) {
    if (i > 0) out.AppendByte(' ');
    AppendNumber(out, values[i]);
  }
}

void AppendEncodedName(CQZ_GrowBuf& out, CQZ_ByteView name) { PDF_AppendNameBytes(name, out); }

namespace {

void AppendPoint(CQZ_GrowBuf& out, const CQZ_PathPoint& point) {
  AppendNumber(out, point.x);
  out.AppendByte(' ');
  AppendNumber(out, point.y);
}

void AppendExactPoint(CQZ_GrowBuf& out, const CQZ_ExactPoint& point) {
  AppendNumber(out, point.x);
  out.AppendByte(' ');
  AppendNumber(out, point.y);
}

// The sides that the rectangle test found on the axes in the floats lie on them in the
// doubles too.
bool ExactSidesOnAxes(const CQZ_ExactPoint* p, int count) {
  for (int i = 0; i < 4; ++i) {
    const CQZ_ExactPoint& next = p[(i + 1) % 4];
    if (p[i].x != next.x && p[i].y != next.y) return false;
  }
  return count == 4 || (p[4].x == p[0].x && p[4].y == p[0].y);
}

}  // namespace

void AppendPathData(CQZ_GrowBuf& out, const CQZ_PathPoints& path) {
  const int count = path.Count();
  if (count == 0) return;
  // Where the source gave coordinates that a float does not hold, they are written from the
  // doubles, so that a reader reads the numbers it read in the source.
  const CQZ_ExactPoint* exact = path.ExactPoints();
  const auto appendPoint = [&](int i) {
    if (exact)
      AppendExactPoint(out, exact[i]);
    else
      AppendPoint(out, path.At(i));
  };
  if (path.IsRect() && (!exact || ExactSidesOnAxes(exact, count))) {
    appendPoint(0);
    out.AppendByte(' ');
    if (exact) {
      AppendNumber(out, exact[2].x - exact[0].x);
      out.AppendByte(' ');
      AppendNumber(out, exact[2].y - exact[0].y);
    } else {
      const CQZ_PathPoint& p0 = path.At(0);
      const CQZ_PathPoint& p2 = path.At(2);
      AppendNumber(out, p2.x - p0.x);
      out.AppendByte(' ');
      AppendNumber(out, p2.y - p0.y);
    }
    out.Append(" re\n");
    return;
  }
  for (int i = 0; i < count; ++i) {
    const CQZ_PathPoint& point = path.At(i);
    appendPoint(i);
    if (point.Type() == kPathPointMove) {
      out.Append(" m\n");
      continue;
    }
    // A curve cut short by the end of the list is drawn as a line: bare operands would be
    // taken by the next operator.
    if (point.Type() == kPathPointBezier && i + 2 < count) {
      const CQZ_PathPoint& end = path.At(i + 2);
      out.AppendByte(' ');
      appendPoint(i + 1);
      out.AppendByte(' ');
      appendPoint(i + 2);
      out.Append(end.IsClosing() ? " c h\n" : " c\n");
      i += 2;
      continue;
    }
    out.Append(point.IsClosing() ? " l h\n" : " l\n");
  }
}
