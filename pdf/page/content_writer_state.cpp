#include <algorithm>
#include <cstring>

#include "pdf/colorspaces/color_space.h"
#include "pdf/page/content_write_forms.h"
#include "pdf/page/content_writer.h"
#include "pdf/page/object_host.h"
#include "pdf/page/page_object.h"
#include "pdf/page/resource_namer.h"
#include "pdf/syntax/object_serializer.h"

namespace {

// Same tag, same kind of parameter, same parameter.
bool SameMark(const CPDF_MarkEntry& a, const CPDF_MarkEntry& b) {
  // Two sequences of equal tags and properties, one after the other, stay two.
  if (a.Sequence() != b.Sequence()) return false;
  if (a.Tag() != b.Tag() || a.Kind() != b.Kind()) return false;
  // Numbered entries are copies of one sequence's entry, and every copy of an inline list is
  // a duplicate of its own.
  if (a.Sequence() != 0) return true;
  if (a.Kind() == MarkParamKind::kMcid) return a.Mcid() == b.Mcid();
  if (a.Kind() == MarkParamKind::kPropertyName) return a.PropertyName() == b.PropertyName();
  return a.Dict() == b.Dict();
}

template <typename Real>
void AppendNumberSp(CQZ_GrowBuf& out, Real value) {
  AppendNumber(out, value);
  out.AppendByte(' ');
}

}  // namespace

void CPDF_ContentWriter::WriteStates(CQZ_GrowBuf& out, const CPDF_PageObject& object,
                                     bool clipMode, bool largePage) {
  WriteColors(out, object, largePage);
  WriteStroke(out, object);
  WriteTextState(out, object, clipMode);
  WriteExtState(out, object, largePage);
  // Clipping text paints nothing; its copies carry no marks of their own.
  if (!clipMode) WriteMarks(out, object, largePage);
}

void CPDF_ContentWriter::WriteColors(CQZ_GrowBuf& out, const CPDF_PageObject& object,
                                     bool largePage) {
  if (!object.colorPair || object.colorPair == lastColors_) return;
  const CPDF_ColorPair& colors = *object.colorPair.Get();
  const CPDF_ColorPair* remembered = lastColors_.Get();
  if (!remembered || !(remembered->fill == colors.fill))
    WriteColor(out, colors.fill, true, largePage);
  if (!remembered || !(remembered->stroke == colors.stroke))
    WriteColor(out, colors.stroke, false, largePage);
  lastColors_ = object.colorPair;
}

void CPDF_ContentWriter::WriteColor(CQZ_GrowBuf& out, const CPDF_ColorValue& color, bool fill,
                                    bool largePage) {
  const CPDF_ColorSpace* space = color.Space();
  if (!space) return;
  const bool pattern = space->Family() == ColorFamily::kPattern;
  if (!pattern && color.Values().empty()) return;
  // A space without a name cannot be selected; its operators would break the content.
  const CQZ_ByteStr name = namer_->NameColorSpace(*space);
  if (name.IsEmpty()) return;
  out.AppendByte('/');
  AppendEncodedName(out, name);
  out.Append(fill ? " cs " : " CS ");
  const char* const setColor = fill ? "scn " : "SCN ";
  if (!pattern) {
    for (const float value : color.Values()) AppendNumberSp(out, value);
    out.Append(setColor);
    return;
  }
  const CPDF_Pattern* tile = color.Pattern();
  if (!tile || !tile->Source()) return;
  // Naming lists the pattern in the document's resources; the object itself is the
  // document's, only the pattern record holds it read-only.
  const CPDF_NamedResource named =
      namer_->NameResource(const_cast<CPDF_Obj*>(tile->Source()), kResPattern, largePage);
  if (named.name.IsEmpty()) return;
  if (space->BaseSpace()) {
    for (uint32_t i = 0; i < color.PatternComponentCount(); ++i)
      AppendNumberSp(out, color.PatternComponents()[i]);
  }
  out.AppendByte('/');
  AppendEncodedName(out, named.name);
  out.AppendByte(' ');
  out.Append(setColor);
}

void CPDF_ContentWriter::WriteStroke(CQZ_GrowBuf& out, const CPDF_PageObject& object) {
  if (!object.strokeParams || object.strokeParams == lastStroke_) return;
  const CPDF_StrokeParams& stroke = *object.strokeParams.Get();
  const CPDF_StrokeParams* last = lastStroke_.Get();
  if (!last || last->lineCap != stroke.lineCap) {
    out.AppendInt(stroke.lineCap);
    out.Append(" J ");
  }
  const size_t count = stroke.dashArray.size();
  if (!last || last->dashArray.size() != count ||
      (count != 0 &&
       std::memcmp(last->dashArray.data(), stroke.dashArray.data(), count * sizeof(float)) != 0) ||
      last->dashPhase != stroke.dashPhase) {
    out.AppendByte('[');
    for (const float value : stroke.dashArray) AppendNumberSp(out, value);
    out.Append("] ");
    AppendNumber(out, stroke.dashPhase);
    out.Append(" d ");
  }
  if (!last || last->lineJoin != stroke.lineJoin) {
    out.AppendInt(stroke.lineJoin);
    out.Append(" j ");
  }
  if (!last || last->lineWidth != stroke.lineWidth) {
    AppendNumber(out, stroke.lineWidth);
    out.Append(" w ");
  }
  if (!last || last->miterLimit != stroke.miterLimit) {
    AppendNumber(out, stroke.miterLimit);
    out.Append(" M ");
  }
  lastStroke_ = object.strokeParams;
}

void CPDF_ContentWriter::WriteTextState(CQZ_GrowBuf& out, const CPDF_PageObject& object,
                                        bool clipMode) {
  if (!object.textParams || object.textParams == lastText_) return;
  const CPDF_TextParams& text = *object.textParams.Get();
  const CPDF_TextParams* last = lastText_.Get();
  if (text.font &&
      (!last || last->font.Get() != text.font.Get() || last->fontSize != text.fontSize ||
       !(last->missingFontName == text.missingFontName) ||
       !(last->unloadedFontName == text.unloadedFontName)))
    WriteFontSelection(out, *text.font, text.fontSize, text.missingFontName,
                       text.unloadedFontName);
  if (!last || last->charSpace != text.charSpace) {
    AppendNumber(out, text.charSpace);
    out.Append(" Tc ");
  }
  if (!last || last->wordSpace != text.wordSpace) {
    AppendNumber(out, text.wordSpace);
    out.Append(" Tw ");
  }
  // Clipping text is written in page space with the composed matrix, every clip group in a
  // block of its own. Other text is written under its block's CTM, its matrix with its
  // position, and only when a reader's matrix differs from it: a font change must not break
  // the chain of offsets that the source's positions were added up from.
  if (clipMode) {
    const CQZ_Affine matrix = ClipTextMatrix(text);
    AppendNumberSp(out, matrix.a);
    AppendNumberSp(out, matrix.b);
    AppendNumberSp(out, matrix.c);
    AppendNumber(out, matrix.d);
    out.Append(" 0 0 Tm ");
    lastTextX_ = 0;
    lastTextY_ = 0;
    tmX_ = 0;
    tmY_ = 0;
    heldLinear_ = {matrix.a, matrix.c, matrix.b, matrix.d};
    atLineStart_ = true;
  }
  const int32_t mode = WrittenMode(text);
  if (!clipMode && (!last || modeInForce_ != mode)) {
    out.AppendInt(mode);
    out.Append(" Tr ");
    modeInForce_ = mode;
  }
  lastText_ = object.textParams;
}

int32_t CPDF_ContentWriter::WrittenMode(const CPDF_TextParams& text) {
  const int32_t mode = text.renderMode;
  if (text.font && text.font->IsType3()) return mode;
  return mode >= 4 ? mode - 4 : mode;
}

bool CPDF_ContentWriter::KeepsHorzScale(const CPDF_TextParams& text) {
  return text.font && text.font->IsVertical() && text.horzScalePercent != 100;
}

CQZ_Affine CPDF_ContentWriter::ClipTextMatrix(const CPDF_TextParams& text) {
  if (!KeepsHorzScale(text)) return text.TextMatrix(0, 0);
  const double* line = text.lineMatrix;
  CQZ_Affine matrix(line[0], line[2], line[1], line[3], 0, 0);
  matrix.Concat(CQZ_Affine(text.ctm.a, text.ctm.b, text.ctm.c, text.ctm.d, 0, 0));
  return matrix;
}

bool CPDF_ContentWriter::WriteFontSelection(CQZ_GrowBuf& out, const CPDF_Font& font,
                                            double size, const CQZ_ByteStr& missingName,
                                            const CQZ_ByteStr& unloadedName) {
  const auto named = [&out, size](const CQZ_ByteStr& name) {
    out.AppendByte('/');
    AppendEncodedName(out, name);
    out.AppendByte(' ');
    AppendNumber(out, size);
    out.Append(" Tf ");
  };
  // No resource is made for a name that names nothing: a reader shows what it showed.
  bool written = true;
  if (!missingName.IsEmpty()) {
    named(missingName);
  } else {
    written = WriteFont(out, font, size);
  }
  if (!unloadedName.IsEmpty()) named(unloadedName);
  return written || !unloadedName.IsEmpty();
}

bool CPDF_ContentWriter::WriteFont(CQZ_GrowBuf& out, const CPDF_Font& font, double size) {
  const CQZ_ByteStr name = namer_->NameFont(font);
  if (name.IsEmpty()) return false;
  out.AppendByte('/');
  AppendEncodedName(out, name);
  out.AppendByte(' ');
  AppendNumber(out, size);
  out.Append(" Tf ");
  return true;
}

void CPDF_ContentWriter::WriteExtState(CQZ_GrowBuf& out, const CPDF_PageObject& object,
                                       bool largePage) {
  if (!object.extParams || object.extParams == lastExt_) return;
  const CPDF_ExtParams& ext = *object.extParams.Get();
  const CPDF_ExtParams* last = lastExt_.Get();
  if (!last || last->renderingIntent != ext.renderingIntent) {
    out.AppendByte('/');
    out.Append(RenderingIntentName(ext.renderingIntent));
    out.Append(" ri ");
  }
  if (!last || last->flatness != ext.flatness) {
    AppendNumber(out, ext.flatness);
    out.Append(" i ");
  }
  const CQZ_ByteStr name = namer_->NameExtGState(last, &ext, largePage);
  if (!name.IsEmpty()) {
    // Only a soft mask depends on the CTM it was set under. Without one the pair of "cm"
    // would change nothing but the CTM's rounding, which adds up over many states.
    const CQZ_Affine& gsCtm = ext.gsCtm;
    const bool moved = ext.softMask && !gsCtm.IsIdentity();
    if (moved) {
      out.AppendByte(' ');
      AppendMatrix(out, gsCtm);
      out.Append(" cm ");
    }
    out.AppendByte('/');
    AppendEncodedName(out, name);
    out.Append(" gs ");
    if (moved) {
      out.AppendByte(' ');
      AppendMatrix(out, gsCtm.Inverse());
      out.Append(" cm ");
    }
  }
  lastExt_ = object.extParams;
}

int CPDF_ContentWriter::CommonMarkCount(const CPDF_MarkStack& marks) const {
  const int shorter = std::min(marks.Count(), openMarks_);
  int common = 0;
  while (common < shorter && SameMark(marks.EntryAt(common), lastMarks_.EntryAt(common)))
    ++common;
  return common;
}

bool CPDF_ContentWriter::InEndState(const CPDF_MarkEnd& end) const {
  // Outside a text block the written content is at the page's own CTM.
  const bool inBlock = lastKind_ == kTextKind;
  if (end.stepsKnown && (!inBlock || blockStepsKnown_)) {
    if (!SameCtmSteps(inBlock ? blockSteps_.get() : nullptr, end.ctmSteps.get())) return false;
  } else {
    const CQZ_Affine current = inBlock ? blockCtm_ : CQZ_Affine();
    if (std::memcmp(&current, &end.ctm, sizeof(CQZ_Affine)) != 0) return false;
  }
  if (!end.font) return true;
  const CPDF_TextParams* text = lastText_.Get();
  return text && text->font.Get() == end.font.Get() && text->fontSize == end.fontSize &&
         text->missingFontName == end.missingFontName &&
         text->unloadedFontName == end.unloadedFontName;
}

void CPDF_ContentWriter::CloseMarks(CQZ_GrowBuf& out, const CPDF_MarkStack& marks) {
  const int common = CommonMarkCount(marks);
  for (int i = openMarks_ - 1; i >= common; --i) {
    const CPDF_MarkEntry& entry = lastMarks_.EntryAt(i);
    if (lastKind_ == kTextKind && !entry.EndedInText()) EndTextBlock(out);
    const CPDF_MarkEnd* end = entry.End();
    if (!end || InEndState(*end)) {
      out.Append("EMC ");
      continue;
    }
    if (lastKind_ == kTextKind) {
      EndTextBlock(out);
      if (InEndState(*end)) {
        out.Append("EMC ");
        continue;
      }
    }
    // A group that draws nothing and only sets up the end's state for the "EMC".
    out.Append("q\n");
    if (end->stepsKnown) {
      WriteCtmSteps(out, end->ctmSteps.get());
    } else if (!end->ctm.IsIdentity()) {
      AppendMatrix(out, end->ctm);
      out.Append(" cm\n");
    }
    // A reader may take up a font change only when it next shows text or restores a state;
    // the empty pair puts the font in force before the sequence ends.
    if (end->font &&
        WriteFontSelection(out, *end->font, end->fontSize, end->missingFontName,
                           end->unloadedFontName))
      out.Append("q Q ");
    out.Append("EMC Q\n");
  }
  openMarks_ = common;
}

void CPDF_ContentWriter::WriteMarks(CQZ_GrowBuf& out, const CPDF_PageObject& object,
                                    bool largePage) {
  const CPDF_MarkStack& marks = object.Marks();
  if (marks == lastMarks_ && openMarks_ == marks.Count()) return;
  CloseMarks(out, marks);
  for (int i = openMarks_; i < marks.Count(); ++i)
    WriteMarkOperator(out, marks.EntryAt(i), false, largePage);
  lastMarks_ = marks;
  openMarks_ = marks.Count();
}

void CPDF_ContentWriter::WriteMarksOutsideText(CQZ_GrowBuf& out, const CPDF_PageObject& object,
                                               bool largePage) {
  const CPDF_MarkStack& marks = object.Marks();
  if (marks == lastMarks_ && openMarks_ == marks.Count()) return;
  const int common = CommonMarkCount(marks);
  if (common == marks.Count() || marks.EntryAt(common).BeganInText()) return;
  const bool inBlock =
      object.Kind() == PageObjectKind::kText ||
      (lastKind_ == kTextKind &&
       (object.Kind() == PageObjectKind::kMarkedContent || StaysInTextBlock(object)));
  if (!inBlock) return;
  CloseMarks(out, marks);
  if (lastKind_ == kTextKind) EndTextBlock(out);
  int i = common;
  for (; i < marks.Count() && !marks.EntryAt(i).BeganInText(); ++i)
    WriteMarkOperator(out, marks.EntryAt(i), false, largePage);
  lastMarks_ = marks;
  openMarks_ = i;
}

void CPDF_ContentWriter::WriteMarkOperator(CQZ_GrowBuf& out, const CPDF_MarkEntry& entry,
                                           bool point, bool largePage) {
  out.AppendByte('/');
  AppendEncodedName(out, entry.Tag());
  out.AppendByte(' ');
  const char* const withList = point ? " DP " : " BDC ";
  switch (entry.Kind()) {
    case MarkParamKind::kPropertyRef: {
      const CPDF_NamedResource named =
          entry.Dict() ? namer_->NameResource(entry.Dict(), kResProperties, largePage)
                       : CPDF_NamedResource();
      if (!named.name.IsEmpty()) {
        out.AppendByte('/');
        AppendEncodedName(out, named.name);
        out.Append(withList);
        return;
      }
      break;
    }
    case MarkParamKind::kDirectDict:
      if (entry.Dict() && PDF_WriteMember(out, entry.Dict(), nullptr)) {
        out.Append(withList);
        return;
      }
      break;
    case MarkParamKind::kMcid:
      out.Append("<</MCID ");
      out.AppendInt(entry.Mcid());
      out.Append(">>");
      out.Append(withList);
      return;
    case MarkParamKind::kPropertyName:
      out.AppendByte('/');
      AppendEncodedName(out, entry.PropertyName());
      out.Append(withList);
      return;
    case MarkParamKind::kNoParam:
      break;
  }
  // Without its parameter a sequence still opens, so that its "EMC" stays balanced.
  out.Append(point ? "MP " : "BMC ");
}
