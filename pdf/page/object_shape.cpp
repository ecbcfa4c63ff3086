#include "pdf/page/object_shape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "pdf/colorspaces/color_space.h"
#include "pdf/fonts/font.h"
#include "pdf/objects/dict_object.h"
#include "pdf/page/clip_data.h"
#include "pdf/page/content_limits.h"
#include "pdf/page/image_object.h"
#include "pdf/page/marked_content_object.h"
#include "pdf/page/object_host.h"
#include "pdf/page/path_object.h"
#include "pdf/page/text_object.h"
#include "pdf/page/text_params.h"

namespace {

// By base name, "*" for a stock font, which has no dictionary: the parser's default font is
// written under the name of an equivalent resource and comes back as that resource's font.
std::string FontName(const CPDF_Font& font) {
  const CQZ_ByteStr base = TextAt(font.FontDict(), "BaseFont");
  return font.FontDict() ? std::string(base.Data(), static_cast<size_t>(base.GetLength()))
                         : std::string("*");
}

int Family(const CPDF_ColorValue& color) {
  return color.Space() ? static_cast<int>(color.Space()->Family()) : -1;
}

bool Singular(double a, double b, double c, double d) {
  const double scale = std::fmax(std::fmax(std::fabs(a), std::fabs(b)),
                                 std::fmax(std::fabs(c), std::fabs(d)));
  return !(std::fabs(a * d - b * c) > 1e-4 * scale * scale);
}

// A tag made from a string operand may be longer than a reader keeps of the name it is
// written as: it comes back cut.
std::string TagText(const CPDF_MarkEntry& entry) {
  const CQZ_ByteStr& tag = entry.Tag();
  return std::string(tag.Data(), std::min(static_cast<size_t>(tag.GetLength()),
                                          static_cast<size_t>(kMaxTokenBytes)));
}

CPDF_ObjectShape ShapeOf(const CPDF_PageObject& obj) {
  CPDF_ObjectShape s;
  s.kind = static_cast<int>(obj.Kind());
  s.box = obj.Box();
  if (obj.Kind() == PageObjectKind::kText) {
    const auto& text = static_cast<const CPDF_TextObject&>(obj);
    for (int32_t i = 0; i < text.CountItems(); ++i) {
      s.codes.push_back(text.CodeAt(i));
      if (text.HasCodeBytes()) s.codeBytes.push_back(text.CodeBytesAt(i));
    }
    s.userX = text.UserOriginX();
    s.userY = text.UserOriginY();
    s.pageX = text.OriginX();
    s.pageY = text.OriginY();
    if (const CPDF_TextParams* params = obj.textParams.Get()) {
      if (const CPDF_Font* font = params->font.Get()) {
        s.fontType = static_cast<int>(font->Type());
        s.font = FontName(*font);
      }
      const auto bytes = [](const CQZ_ByteStr& name) {
        return std::string(name.Data(), static_cast<size_t>(name.GetLength()));
      };
      s.unresolvedFonts = bytes(params->missingFontName) + "/" + bytes(params->unloadedFontName);
      const double* m = params->matrix;
      s.singular = Singular(m[0], m[1], m[2], m[3]);
      // Modes that clip are written as their painting mode and a clip.
      s.renderMode = params->renderMode & 3;
    }
  } else if (obj.Kind() == PageObjectKind::kPath) {
    const auto& path = static_cast<const CPDF_PathObject&>(obj);
    const CQZ_Affine& m = path.Matrix();
    s.singular = Singular(m.a, m.b, m.c, m.d);
    s.pathPoints = path.Path().Count();
    s.rect = path.Path().IsRect();
    s.fillRule = path.FillRule();
    s.stroke = path.Stroke();
  }
  if (const CPDF_ColorPair* colors = obj.colorPair.Get()) {
    s.fillFamily = Family(colors->fill);
    s.strokeFamily = Family(colors->stroke);
    s.fillValues = colors->fill.Values().size();
    s.strokeValues = colors->stroke.Values().size();
  }
  s.visible = s.box;
  if (const CPDF_ClipData* clip = obj.clipData.Get()) {
    s.clipByText = clip->TextCount() > 0;
    if (const std::optional<CQZ_BoxF> box = clip->ClipBox()) {
      s.visible.left = std::fmax(s.visible.left, box->left);
      s.visible.right = std::fmin(s.visible.right, box->right);
      s.visible.bottom = std::fmax(s.visible.bottom, box->bottom);
      s.visible.top = std::fmin(s.visible.top, box->top);
      if (s.visible.left > s.visible.right || s.visible.bottom > s.visible.top)
        s.visible = CQZ_BoxF();
    }
  }
  for (int i = 0; i < obj.Marks().Count(); ++i) {
    const CPDF_MarkEntry& entry = obj.Marks().EntryAt(i);
    s.marks.push_back(TagText(entry));
    CPDF_MarkEndShape end;
    if (const CPDF_MarkEnd* recorded = entry.End()) {
      end.known = true;
      end.ctm = recorded->ctm;
      if (recorded->font) end.font = FontName(*recorded->font);
      end.fontSize = recorded->fontSize;
    }
    s.ends.push_back(end);
  }
  return s;
}

// Rounding each written number to 1e-6 moves a coordinate by that much times the scale of the
// matrices it passes through; a page-space box is allowed a small absolute slack plus a share
// of its own size.
bool Near(float a, float b, float scale) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) == std::isnan(b);
  const float slack = 0.01f + 1e-3f * scale;
  return std::fabs(a - b) <= slack;
}

// Numbers are written in full and read back as reals cut to the float range: boxes that reach
// past this bound, where composing with a matrix may overflow, cannot come back.
constexpr float kWritableBound = 1e30f;

bool SameBox(const CQZ_BoxF& a, const CQZ_BoxF& b) {
  const float scale = std::fmax(std::fmax(std::fabs(a.left), std::fabs(a.right)),
                                std::fmax(std::fabs(a.bottom), std::fabs(a.top)));
  if (!(scale < kWritableBound)) return true;
  return Near(a.left, b.left, scale) && Near(a.right, b.right, scale) &&
         Near(a.bottom, b.bottom, scale) && Near(a.top, b.top, scale);
}

// Text positions come back as the same doubles: each is written in digits that a reader adds up
// to it exactly, or reached by the same glyph steps as in the source; the CTM is written as the
// steps that made it. A last-bit drift flips a glyph on a pixel boundary.
bool SameOrigin(const CPDF_ObjectShape& a, const CPDF_ObjectShape& b) {
  const auto same = [](double before, double after) {
    return !(std::fabs(before) < kWritableBound) || before == after;
  };
  return same(a.userX, b.userX) && same(a.userY, b.userY) && same(a.pageX, b.pageX) &&
         same(a.pageY, b.pageY);
}

// What the clip leaves shows nothing when it has no area, whichever line or point it is kept
// as: nested rectangle clips are merged on the second parse, and a rectangle that holds the
// whole object is dropped when the content is read to its end. A side of a few float steps
// counts as none: a clip edge computed in floats from the source's numbers may lie a rounding
// step from the one the written numbers give.
bool SameVisible(const CQZ_BoxF& a, const CQZ_BoxF& b) {
  const auto arealess = [](const CQZ_BoxF& box) {
    const float scale = std::fmax(std::fmax(std::fabs(box.left), std::fabs(box.right)),
                                  std::fmax(std::fabs(box.bottom), std::fabs(box.top)));
    const float steps = 1e-5f * std::fmax(1.0f, scale);
    return !(box.right - box.left > steps && box.top - box.bottom > steps);
  };
  return (arealess(a) && arealess(b)) || SameBox(a, b);
}

// The CTM comes back exactly when its steps were kept and within the written digits when it was
// written composed. A sequence that ended without a font is closed without one, whatever font
// the written content has in force there; a sequence never closed is closed at the end.
bool SameEnds(const std::vector<CPDF_MarkEndShape>& a, const std::vector<CPDF_MarkEndShape>& b) {
  const auto near = [](double before, double after) {
    return !(std::fabs(before) < kWritableBound) ||
           std::fabs(before - after) <= 1e-6 * std::fmax(1.0, std::fabs(before));
  };
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (!a[i].known) continue;
    if (!b[i].known) return false;
    const CQZ_Affine& m = a[i].ctm;
    const CQZ_Affine& n = b[i].ctm;
    if (!near(m.a, n.a) || !near(m.b, n.b) || !near(m.c, n.c) || !near(m.d, n.d) ||
        !near(m.e, n.e) || !near(m.f, n.f))
      return false;
    if (a[i].font.empty()) continue;
    if (a[i].font != b[i].font && b[i].font != "*" && a[i].font != "*") return false;
    if (!near(a[i].fontSize, b[i].fontSize)) return false;
  }
  return true;
}

// A path that is a rectangle is written as "re", which parses to the rectangle's own point
// count whatever the original drawing used.
bool SamePath(const CPDF_ObjectShape& a, const CPDF_ObjectShape& b) {
  if (a.rect && b.rect) return true;
  return a.pathPoints == b.pathPoints;
}

const char* Difference(const CPDF_ObjectShape& a, const CPDF_ObjectShape& b, bool exact) {
  if (a.kind != b.kind) return "kind";
  if (a.codes != b.codes) return "text codes";
  if (a.codeBytes != b.codeBytes) return "code bytes";
  if (a.unresolvedFonts != b.unresolvedFonts) return "unresolved font";
  if (a.fontType != b.fontType || (a.font != b.font && a.font != "*" && b.font != "*"))
    return "font";
  if (a.renderMode != b.renderMode) return "rendering mode";
  if (!SamePath(a, b)) return "path points";
  if (a.fillRule != b.fillRule || a.stroke != b.stroke) return "painting";
  if (a.fillFamily != b.fillFamily || a.fillValues != b.fillValues) return "fill colour";
  if (a.strokeFamily != b.strokeFamily || a.strokeValues != b.strokeValues)
    return "stroke colour";
  if (!a.singular && !a.clipByText && !SameVisible(a.visible, b.visible)) return "clipped box";
  if (a.marks != b.marks) return "marked content";
  if (!SameEnds(a.ends, b.ends)) return "replacement text end";
  if (!a.singular && !SameBox(a.box, b.box)) return "box";
  if (exact && !SameOrigin(a, b)) return "text origin";
  return nullptr;
}

// An image that maps to a line or a point draws nothing and is left out of written content.
bool Degenerate(const CPDF_PageObject& obj) {
  if (obj.Kind() != PageObjectKind::kImage) return false;
  const CQZ_Affine& m = static_cast<const CPDF_ImageObject&>(obj).Matrix();
  return (m.a == 0 && m.b == 0) || (m.c == 0 && m.d == 0);
}

// A marked-content entry by tag and property list: inline lists by their MCID, named ones by
// the resource they resolve to, unresolved names as written.
std::string EntryText(const CPDF_MarkEntry& entry) {
  std::string text = TagText(entry);
  text.append(" ").append(std::to_string(static_cast<int>(entry.Kind())));
  switch (entry.Kind()) {
    case MarkParamKind::kPropertyRef:
    case MarkParamKind::kDirectDict:
      if (HasKey(entry.Dict(), "MCID"))
        text.append(" ").append(std::to_string(IntAt(entry.Dict(), "MCID")));
      if (entry.Kind() == MarkParamKind::kPropertyRef)
        text.append(" @").append(std::to_string(reinterpret_cast<uintptr_t>(entry.Dict())));
      break;
    case MarkParamKind::kPropertyName:
      text.append(" /").append(entry.PropertyName().Data(),
                               static_cast<size_t>(entry.PropertyName().GetLength()));
      break;
    case MarkParamKind::kMcid:
      text.append(" ").append(std::to_string(entry.Mcid()));
      break;
    case MarkParamKind::kNoParam:
      break;
  }
  return text;
}

// An object that draws nothing still opens its sequences when written, so every object counts
// here, and marked content without an object is made into an object of its own.
void AddMarks(const CPDF_PageObject& obj, const CPDF_MarkStack& previous,
              std::vector<std::string>& marks) {
  const CPDF_MarkStack& stack = obj.Marks();
  int common = 0;
  while (common < stack.Count() && common < previous.Count() &&
         stack.EntryAt(common).Sequence() == previous.EntryAt(common).Sequence())
    ++common;
  for (int i = common; i < stack.Count(); ++i)
    marks.push_back(std::to_string(i).append(" ").append(EntryText(stack.EntryAt(i))));
  if (obj.Kind() != PageObjectKind::kMarkedContent) return;
  if (const CPDF_MarkEntry* point = static_cast<const CPDF_MarkedContentObject&>(obj).Point())
    marks.push_back(
        std::string("point ").append(std::to_string(stack.Count())).append(" ").append(
            EntryText(*point)));
}

}  // namespace

CPDF_HostShape ShapeOfHost(const CPDF_ObjectHost& host, const CPDF_PageObject* skip) {
  CPDF_HostShape shape;
  CPDF_MarkStack previous;
  for (CPDF_ObjectPos pos = host.FirstPosition(); pos; pos = host.NextPosition(pos)) {
    const CPDF_PageObject* obj = host.ObjectAt(pos);
    if (!obj || obj == skip) continue;
    AddMarks(*obj, previous, shape.marks);
    previous = obj->Marks();
    if (obj->Kind() != PageObjectKind::kMarkedContent && !Degenerate(*obj))
      shape.shapes.push_back(ShapeOf(*obj));
  }
  return shape;
}

CPDF_ShapeDifference CompareHostShapes(const CPDF_HostShape& before, const CPDF_HostShape& after,
                                       bool exact) {
  if (before.marks != after.marks) {
    size_t i = 0;
    while (i < before.marks.size() && i < after.marks.size() && before.marks[i] == after.marks[i])
      ++i;
    return {"marked content", i};
  }
  if (before.shapes.size() != after.shapes.size()) return {"object count", before.shapes.size()};
  for (size_t i = 0; i < before.shapes.size(); ++i) {
    if (const char* what = Difference(before.shapes[i], after.shapes[i], exact)) return {what, i};
  }
  return {};
}

bool HasOverlongNumber(CQZ_ByteView written) {
  size_t run = 0;
  for (int i = 0; i < written.GetLength(); ++i) {
    const char c = written.Data()[i];
    const bool numeric = (c >= '0' && c <= '9') || c == '.' || c == '-';
    run = numeric ? run + 1 : 0;
    if (run > static_cast<size_t>(kMaxTokenBytes)) return true;
  }
  return false;
}
