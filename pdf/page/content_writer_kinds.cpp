#include "pdf/objects/stream_object.h"
#include "pdf/page/content_write_forms.h"
#include "pdf/page/content_writer.h"
#include "pdf/page/doc_page_data.h"
#include "pdf/page/form_object.h"
#include "pdf/page/image_object.h"
#include "pdf/page/marked_content_object.h"
#include "pdf/page/object_host.h"
#include "pdf/page/path_object.h"
#include "pdf/page/resource_namer.h"
#include "pdf/page/shading_object.h"
#include "pdf/page/text_object.h"
#include "pdf/syntax/syntax_escape.h"

namespace {

constexpr std::array<double, 4> kIdentityLinear = {1, 0, 0, 1};

// `inBlock`: inside a text block, whose CTM is the path's own.
void WritePath(CQZ_GrowBuf& out, const CPDF_PathObject& path, bool inBlock) {
  const CQZ_Affine& matrix = path.Matrix();
  const bool moved = !inBlock && !matrix.IsIdentity();
  if (moved) {
    out.Append("q ");
    AppendMatrix(out, matrix);
    out.Append(" cm ");
  }
  AppendPathData(out, path.Path());
  const int32_t rule = path.FillRule();
  if (path.Stroke())
    out.Append(rule == kFillEvenOdd ? "B*\n" : rule == kFillNonZero ? "B\n" : "S\n");
  else
    out.Append(rule == kFillEvenOdd ? "f*\n" : rule == kFillNonZero ? "f\n" : "n\n");
  if (moved) out.Append("Q ");
}

// "q m cm /name op Q\n".
void WriteNamedPaint(CQZ_GrowBuf& out, const CQZ_Affine& matrix, CQZ_ByteView name,
                     const char* op) {
  out.Append("q ");
  AppendMatrix(out, matrix);
  out.Append(" cm /");
  AppendEncodedName(out, name);
  out.Append(op);
}

}  // namespace

void CPDF_ContentWriter::WriteKind(CQZ_GrowBuf& out, CPDF_PageObject& object, bool largePage) {
  switch (object.Kind()) {
    case PageObjectKind::kText:
      WriteText(out, static_cast<const CPDF_TextObject&>(object), false);
      return;
    case PageObjectKind::kPath:
      WritePath(out, static_cast<const CPDF_PathObject&>(object), lastKind_ == kTextKind);
      return;
    case PageObjectKind::kImage:
      WriteImage(out, static_cast<CPDF_ImageObject&>(object), largePage);
      return;
    case PageObjectKind::kShading: {
      const auto& shading = static_cast<const CPDF_ShadingObject&>(object);
      const CPDF_ShadingPattern* pattern = shading.Shading();
      if (!pattern || !pattern->Source()) return;
      // The pattern record holds the document's shading read-only; listing it changes
      // only the resources.
      const CPDF_NamedResource named = namer_->NameResource(
          const_cast<CPDF_Obj*>(pattern->Source()), kResShading, largePage);
      if (!named.name.IsEmpty()) WriteNamedPaint(out, shading.Matrix(), named.name, " sh Q\n");
      return;
    }
    case PageObjectKind::kForm: {
      const auto& form = static_cast<const CPDF_FormObject&>(object);
      CPDF_StreamObj* stream = form.Content() ? form.Content()->FormStream() : nullptr;
      if (!stream) return;
      const CPDF_NamedResource named = namer_->NameResource(stream, kResXObject, largePage);
      if (!named.name.IsEmpty()) WriteNamedPaint(out, form.Matrix(), named.name, " Do Q\n");
      return;
    }
    case PageObjectKind::kMarkedContent:
      // A sequence that encloses nothing has been opened with the marks; a point is written
      // inside them.
      if (const CPDF_MarkEntry* point =
              static_cast<const CPDF_MarkedContentObject&>(object).Point())
        WriteMarkOperator(out, *point, true, largePage);
      return;
  }
}

void CPDF_ContentWriter::WriteText(CQZ_GrowBuf& out, const CPDF_TextObject& text,
                                   bool clipMode) {
  if (text.CountItems() == 0) return;
  const CPDF_TextParams defaults;
  const CPDF_TextParams& params = text.textParams ? *text.textParams.Get() : defaults;
  const CPDF_TextFlow* continued = nullptr;
  const double scale = KeepsHorzScale(params) ? params.horzScalePercent : 100;
  if (scale != scaleInForce_) {
    AppendNumber(out, scale);
    out.Append(" Tz ");
    scaleInForce_ = scale;
  }
  if (clipMode) {
    double x = text.OriginX();
    double y = text.OriginY();
    ClipTextMatrix(params).Inverse().TransformPoint(x, y);
    WriteTextOffset(out, x, y);
  } else {
    const CPDF_TextFlow* flow = text.Flow();
    if (WriteUserPosition(out, params, text, flow)) continued = flow;
    endKnown_ = flow != nullptr;
    if (flow) {
      endX_ = flow->endX;
      endY_ = flow->endY;
    }
  }

  const CPDF_Font* font = params.font.Get();
  CQZ_GrowBuf pending;
  // Two numbers in a row need a space, or they would read as one.
  bool afterNumber = false;
  out.AppendByte('[');
  // Continued text moves from where the last text ended by its own leading amount.
  if (continued && continued->leadKerning != 0) {
    AppendNumber(out, continued->leadKerning);
    afterNumber = true;
  }
  for (int32_t i = 0; i < text.CountItems(); ++i) {
    const uint32_t code = text.CodeAt(i);
    if (code != kKerningMarker) {
      AppendItemCode(text, i, font, pending);
      continue;
    }
    if (!pending.IsEmpty()) {
      PDF_AppendLiteralString(pending.AsView(), out);
      pending.Clear();
    } else if (afterNumber) {
      out.AppendByte(' ');
    }
    AppendNumber(out, text.PositionAt(i));
    afterNumber = true;
  }
  if (!pending.IsEmpty()) PDF_AppendLiteralString(pending.AsView(), out);
  out.Append("]TJ\n");
  atLineStart_ = false;
}

void CPDF_ContentWriter::AppendItemCode(const CPDF_TextObject& text, int32_t i,
                                        const CPDF_Font* font, CQZ_GrowBuf& out) {
  const uint32_t code = text.CodeAt(i);
  if (!text.HasCodeBytes()) {
    if (font) font->AppendCode(code, out);
    return;
  }
  for (int32_t k = text.CodeBytesAt(i) - 1; k >= 0; --k)
    out.AppendByte(static_cast<uint8_t>(k < 4 ? code >> (8 * k) : 0));
}

void CPDF_ContentWriter::WriteTextOffset(CQZ_GrowBuf& out, double x, double y) {
  CPDF_OffsetText dx;
  CPDF_OffsetText dy;
  // Clipping text has nothing to fall back on: the difference, even where its sum misses by
  // a last bit.
  if (!FindOffset(lastTextX_, tmX_, x, dx)) dx.Set(x - lastTextX_);
  if (!FindOffset(lastTextY_, tmY_, y, dy)) dy.Set(y - lastTextY_);
  WriteOffset(out, dx, dy);
}

void CPDF_ContentWriter::WriteOffset(CQZ_GrowBuf& out, const CPDF_OffsetText& dx,
                                     const CPDF_OffsetText& dy) {
  out.AppendBytes(dx.text, dx.size);
  out.AppendByte(' ');
  out.AppendBytes(dy.text, dy.size);
  out.Append(" TD");
  // The position moves by the values written, so that the next offset is taken from where a
  // reader is, and rounding does not add up.
  lastTextX_ += dx.value;
  lastTextY_ += dy.value;
  atLineStart_ = true;
}

bool CPDF_ContentWriter::WriteUserPosition(CQZ_GrowBuf& out, const CPDF_TextParams& params,
                                           const CPDF_TextObject& text,
                                           const CPDF_TextFlow* flow) {
  const double* m = KeepsHorzScale(params) ? params.lineMatrix : params.userMatrix;
  const std::array<double, 4> linear = {m[0], m[1], m[2], m[3]};
  if (flow) {
    // Text that the source showed right after the last glyphs written needs no operator: a
    // reader moves on glyph by glyph and by the array's leading amount as it did for the
    // source, whatever its arithmetic.
    if (endKnown_ && linear == heldLinear_ && flow->startX == endX_ && flow->startY == endY_)
      return true;
    // A line the source placed with its own numbers gets those numbers again, not a sum of
    // offsets that another reader might round differently.
    if (flow->lineSource != TextLineSource::kSum) {
      WriteAbsolute(out, linear, flow->startX, flow->startY,
                    flow->lineSource == TextLineSource::kMove);
      return true;
    }
  }
  const double x = text.UserOriginX();
  const double y = text.UserOriginY();
  // A reader adds the offsets since the last "Tm" and then that "Tm"'s translation; an
  // offset is written only when this sum gives back the stored origin exactly (an identity
  // matrix adds its offsets unchanged). Otherwise the whole matrix, which needs no inverse;
  // also when an offset needs more fraction digits than any source writes and the position
  // itself fewer: renderers read long decimals each their own way.
  if (linear == kIdentityLinear && linear == heldLinear_) {
    CPDF_OffsetText dx;
    CPDF_OffsetText dy;
    if (FindOffset(lastTextX_, tmX_, x, dx) && FindOffset(lastTextY_, tmY_, y, dy)) {
      CPDF_OffsetText ax;
      CPDF_OffsetText ay;
      ax.Set(x);
      ay.Set(y);
      if (dx.FitsBeside(ax) && dy.FitsBeside(ay)) {
        WriteOffset(out, dx, dy);
        return false;
      }
    }
  }
  WriteAbsolute(out, linear, x, y, false);
  return false;
}

void CPDF_ContentWriter::WriteAbsolute(CQZ_GrowBuf& out, const std::array<double, 4>& linear,
                                       double x, double y, bool asMove) {
  // Moves add unchanged only under an identity matrix (a horizontal scale changes them).
  asMove = asMove && linear == kIdentityLinear;
  // A reader there already (at a block's start, for text at 0) needs nothing.
  if (atLineStart_ && linear == heldLinear_ && tmX_ + lastTextX_ == x && tmY_ + lastTextY_ == y &&
      (asMove ? tmX_ == 0 && tmY_ == 0 : lastTextX_ == 0 && lastTextY_ == 0))
    return;
  if (asMove) {
    // A move from a line matrix at 0, as after BT, so that later moves add to it in the
    // source's order.
    if (heldLinear_ != kIdentityLinear || lastTextX_ != 0 || lastTextY_ != 0 || tmX_ != 0 ||
        tmY_ != 0) {
      out.Append("1 0 0 1 0 0 Tm ");
      heldLinear_ = kIdentityLinear;
      tmX_ = tmY_ = lastTextX_ = lastTextY_ = 0;
    }
    CPDF_OffsetText dx;
    CPDF_OffsetText dy;
    dx.Set(x);
    dy.Set(y);
    WriteOffset(out, dx, dy);
    return;
  }
  AppendMatrix(out, CQZ_Affine(linear[0], linear[2], linear[1], linear[3], x, y));
  out.Append(" Tm");
  heldLinear_ = linear;
  lastTextX_ = 0;
  lastTextY_ = 0;
  tmX_ = x;
  tmY_ = y;
  atLineStart_ = true;
}

void CPDF_ContentWriter::WriteImage(CQZ_GrowBuf& out, CPDF_ImageObject& image, bool largePage) {
  const CQZ_Affine& matrix = image.Matrix();
  if ((matrix.a == 0 && matrix.b == 0) || (matrix.c == 0 && matrix.d == 0)) return;
  CPDF_PageImage* picture = image.Image();
  CPDF_StreamObj* stream = picture ? picture->Stream() : nullptr;
  // Nothing to draw: a "q" without its operator would be left open.
  if (!stream) return;
  const bool isInline = picture->IsInline();
  const bool wasDirect = !isInline && !stream->IsIndirect();
  CPDF_NamedResource named;
  if (!isInline) {
    named = namer_->NameResource(stream, kResXObject, largePage);
    if (named.name.IsEmpty()) return;
  }
  if (image.colorPair) WriteColor(out, image.colorPair->fill, true, largePage);
  out.Append("q ");
  AppendMatrix(out, matrix);
  out.Append(" cm ");
  if (isInline) {
    out.AppendByte('\n');
    AppendInlineImage(out, *stream);
    out.Append(" Q\n");
    return;
  }
  out.AppendByte('/');
  AppendEncodedName(out, named.name);
  out.Append(" Do Q\n");
  if (!wasDirect) return;
  // The stream is listed now; draw it through the document's shared image.
  CPDF_StreamObj* listed = AsStream(named.object);
  CPDF_DocPageData* data = CPDF_DocPageData::Get(host_->Doc());
  if (!listed || !data) return;
  if (CQZ_RetainPtr<CPDF_PageImage> cached = data->Images().GetImage(listed))
    image.SetImage(std::move(cached));
}
