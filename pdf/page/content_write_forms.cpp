#include "pdf/page/content_write_forms.h"

#include "pdf/parser/lexer/syntax_encoding.h"
#include "pdf/writer/number_syntax.h"

void AppendNumber(CQZ_GrowBuf& out, float value) {
  char text[kMaxNumberSyntax];
  out.AppendBytes(text, PDF_RealSyntax(value, text));
}

void AppendNumber(CQZ_GrowBuf& out, double value) {
  char text[kMaxDoubleSyntax];
  out.AppendBytes(text, PDF_RealSyntax(value, text));
}

void AppendMatrix(CQZ_GrowBuf& out, const CQZ_Affine& m) {
  const double values[6] = {m.a, m.b, m.c, m.d, m.e, m.f};
  for (int i = 0; i < 6; ++i) {
    if (i > 0) out.AppendByte(' ');
    AppendNumber(out, values[i]);
  }
}

void AppendEncodedName(CQZ_GrowBuf& out, CQZ_ByteView name) { out.Append(EncodeName(name)); }

namespace {

void AppendPoint(CQZ_GrowBuf& out, const CQZ_PathPoint& point) {
  AppendNumber(out, point.x);
  out.AppendByte(' ');
  AppendNumber(out, point.y);
}

}  // namespace

void AppendPathData(CQZ_GrowBuf& out, const CQZ_PathPoints& path) {
  const int count = path.Count();
  if (count == 0) return;
  if (path.IsRect()) {
    const CQZ_PathPoint& p0 = path.At(0);
    const CQZ_PathPoint& p2 = path.At(2);
    AppendPoint(out, p0);
    out.AppendByte(' ');
    AppendNumber(out, p2.x - p0.x);
    out.AppendByte(' ');
    AppendNumber(out, p2.y - p0.y);
    out.Append(" re\n");
    return;
  }
  for (int i = 0; i < count; ++i) {
    const CQZ_PathPoint& point = path.At(i);
    AppendPoint(out, point);
    if (point.Type() == kPathPointMove) {
      out.Append(" m\n");
      continue;
    }
    // A curve cut short by the end of the list is drawn as a line: bare operands would be
    // taken by the next operator.
    if (point.Type() == kPathPointBezier && i + 2 < count) {
      const CQZ_PathPoint& end = path.At(i + 2);
      out.AppendByte(' ');
      AppendPoint(out, path.At(i + 1));
      out.AppendByte(' ');
      AppendPoint(out, end);
      out.Append(end.IsClosing() ? " c h\n" : " c\n");
      i += 2;
      continue;
    }
    out.Append(point.IsClosing() ? " l h\n" : " l\n");
  }
}
