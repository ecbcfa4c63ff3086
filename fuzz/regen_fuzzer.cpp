// Parses arbitrary bytes as the content of a page with a small fixed set of resources, writes
// the page objects back as content and parses that again: the second parse must give the
// objects of the first. Compared: the kind of every object in order; text codes, kerning
// markers, code lengths, font (with the names of a `Tf` that gave none) and rendering mode;
// path point counts, fill rule and stroke; colour families
// and component counts; mark-stack depth and tags, and the CTM and font in force where a
// sequence with a replacement text ended; the page-space box, alone and cut by the
// clip's box, within a tolerance, since boxes are floats and a clipping text's position comes
// back through its matrix's inverse; and a text's origin, exactly. Apart from the objects, the
// marked content of the whole page must come back: every sequence where it begins, at its
// depth, with its tag and property list, and every point (MP, DP), in order, whether or not
// an object is drawn inside.
// A mismatch aborts with both objects described.
//
// The same objects are also written a second time with a pause after every object: the
// pieces must add up to the unpaused text.
//
//   regen_fuzzer -dict=fuzz/content_fuzzer.dict -max_len=20000 -timeout=10
//                -rss_limit_mb=2048 CORPUS_DIR
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/grow_buf.h"
#include "base/memory_read.h"
#include "fuzz/fuzz_pdf_file.h"
#include "pdf/colorspaces/color_space.h"
#include "pdf/fonts/font.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/stream_object.h"
#include "pdf/page/content_limits.h"
#include "pdf/page/content_writer.h"
#include "pdf/page/image_object.h"
#include "pdf/page/marked_content_object.h"
#include "pdf/page/parsed_page.h"
#include "pdf/page/path_object.h"
#include "pdf/page/text_object.h"
#include "pdf/parser/parser.h"

namespace {

constexpr uint32_t kContentObject = 4;

// A one-page file whose content is object 4 (filled in memory by the caller).
std::string BuildFile() {
  std::map<int, std::string> objects;
  objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
  objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
  objects[3] =
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources 5 0 R >>";
  objects[4] = FuzzStreamObject("", "");
  objects[5] =
      "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> /F3 6 0 R "
      "/V 13 0 R /C 14 0 R /Bad << /Type /Font /Subtype /Type0 /BaseFont /Bad "
      "/Encoding /Identity-H /DescendantFonts [ null ] >> >> "
      "/XObject << /Im0 7 0 R /Fm0 8 0 R >> "
      "/ColorSpace << /CS0 [/Indexed /DeviceRGB 1 <000000FFFFFF>] /CS1 [/Pattern /DeviceRGB] >> "
      "/Pattern << /P0 << /PatternType 2 /Shading 9 0 R >> /P1 10 0 R >> "
      "/Shading << /Sh0 9 0 R >> "
      "/ExtGState << /GS0 << /LW 2 /CA 0.5 /ca 0.25 >> /GS1 << /BM /Multiply /Font [6 0 R 12] "
      "/D [[2 1] 0] >> >> "
      "/Properties << /MC0 << /Type /OCG /Name (L) >> >> >>";
  objects[6] =
      "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 "
      "0] /FirstChar 65 /LastChar 66 /Widths [500 600] /Encoding << /Differences [65 /a /b] >> "
      "/CharProcs << /a 11 0 R /b 11 0 R >> /Resources << >> >>";
  objects[7] = FuzzStreamObject(
      "/Type /XObject /Subtype /Image /Width 2 /Height 2 /BitsPerComponent 8 "
      "/ColorSpace /DeviceGray",
      "abcd");
  objects[8] = FuzzStreamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10]",
                            "0 0 m 5 5 l S");
  objects[9] =
      "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function << "
      "/FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>";
  objects[10] = FuzzStreamObject(
      "/PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 "
      "/Resources << >>",
      "0 0 5 5 re f");
  objects[11] = FuzzStreamObject("", "500 0 0 0 400 700 d1 0 0 400 700 re f");
  // Vertical writing, and a CMap whose codespace leaves most byte pairs out.
  objects[12] = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /G /DW 1000 >>";
  objects[13] =
      "<< /Type /Font /Subtype /Type0 /BaseFont /G /Encoding /Identity-V "
      "/DescendantFonts [12 0 R] >>";
  objects[14] =
      "<< /Type /Font /Subtype /Type0 /BaseFont /G /Encoding 15 0 R /DescendantFonts [12 0 R] >>";
  objects[15] = FuzzStreamObject(
      "/Type /CMap",
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
      "2 begincodespacerange\n<20> <7F>\n<8140> <9FFC>\nendcodespacerange\n"
      "endcmap CMapName currentdict /CMap defineresource pop end end");

  return FuzzPdfFile(objects);
}

// Where a sequence with a replacement text ended: an extractor places the text with this CTM
// and font.
struct End {
  bool known = false;
  CQZ_Affine ctm;
  std::string font;  // empty for none
  double fontSize = 0;
};

// What of an object survives being written with six fraction digits and parsed again.
struct Shape {
  int kind = 0;
  CQZ_BoxF box;
  std::vector<uint32_t> codes;  // kerning markers included
  // A text's origin in user space and in page space.
  double userX = 0, userY = 0, pageX = 0, pageY = 0;
  // The font by type and name, and the names of a `Tf` that gave no font of its own.
  int fontType = 0;
  std::string font;
  std::string unresolvedFonts;
  // Bytes per code where they differ from the font's encoding.
  std::vector<int> codeBytes;
  int renderMode = -1;
  // An object whose matrix is (nearly) singular draws nothing, and a text object's origin then
  // cannot be written as an offset in its own text space: its box is not compared.
  bool singular = false;
  int pathPoints = -1;
  bool rect = false;
  int fillRule = -1;
  bool stroke = false;
  int fillFamily = -1, strokeFamily = -1;
  size_t fillValues = 0, strokeValues = 0;
  // The part of the box that the clip leaves: the parser may drop a clip that does not cut
  // the object, so clip records themselves are not compared.
  CQZ_BoxF visible;
  bool clipByText = false;  // clip text boxes follow text matrices: the cut box is not compared
  std::vector<std::string> marks;
  std::vector<End> ends;
};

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

Shape ShapeOf(const CPDF_PageObject& obj) {
  Shape s;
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
    End end;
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
bool SameOrigin(const Shape& a, const Shape& b) {
  const auto same = [](double before, double after) {
    return !(std::fabs(before) < kWritableBound) || before == after;
  };
  return same(a.userX, b.userX) && same(a.userY, b.userY) && same(a.pageX, b.pageX) &&
         same(a.pageY, b.pageY);
}

// What the clip leaves shows nothing when it has no area, whichever line or point it is kept
// as: nested rectangle clips are merged on the second parse, and a rectangle that holds the
// whole object is dropped when the content is read to its end.
bool SameVisible(const CQZ_BoxF& a, const CQZ_BoxF& b) {
  const auto arealess = [](const CQZ_BoxF& box) {
    return !(box.left < box.right && box.bottom < box.top);
  };
  return (arealess(a) && arealess(b)) || SameBox(a, b);
}

// The CTM comes back exactly when its steps were kept and within the written digits when it was
// written composed. A sequence that ended without a font is closed without one, whatever font
// the written content has in force there; a sequence never closed is closed at the end.
bool SameEnds(const std::vector<End>& a, const std::vector<End>& b) {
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
bool SamePath(const Shape& a, const Shape& b) {
  if (a.rect && b.rect) return true;
  return a.pathPoints == b.pathPoints;
}

// A number of more digits than a reader keeps of a token (an exponent-free 1e-260) cannot come
// back exactly.
bool HasOverlongNumber(const std::string& written) {
  size_t run = 0;
  for (const char c : written) {
    const bool numeric = (c >= '0' && c <= '9') || c == '.' || c == '-';
    run = numeric ? run + 1 : 0;
    if (run > static_cast<size_t>(kMaxTokenBytes)) return true;
  }
  return false;
}

const char* Difference(const Shape& a, const Shape& b, bool exact) {
  if (a.kind != b.kind) return "kind";
  if (a.codes != b.codes) return "text codes";
  if (a.codeBytes != b.codeBytes) return "code bytes";
  if (a.unresolvedFonts != b.unresolvedFonts) return "unresolved font";
  if (a.fontType != b.fontType ||
      (a.font != b.font && a.font != "*" && b.font != "*"))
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
  text += " " + std::to_string(static_cast<int>(entry.Kind()));
  switch (entry.Kind()) {
    case MarkParamKind::kPropertyRef:
    case MarkParamKind::kDirectDict:
      if (HasKey(entry.Dict(), "MCID")) text += " " + std::to_string(IntAt(entry.Dict(), "MCID"));
      if (entry.Kind() == MarkParamKind::kPropertyRef)
        text += " @" + std::to_string(reinterpret_cast<uintptr_t>(entry.Dict()));
      break;
    case MarkParamKind::kPropertyName:
      text += " /" + std::string(entry.PropertyName().Data(),
                                 static_cast<size_t>(entry.PropertyName().GetLength()));
      break;
    case MarkParamKind::kMcid:
      text += " " + std::to_string(entry.Mcid());
      break;
    case MarkParamKind::kNoParam:
      break;
  }
  return text;
}

// The page's marked content in order: a line per sequence where its first object is, with its
// depth, and a line per point. An object that draws nothing still opens its sequences when
// written, so every object counts here, and marked content without an object is made into
// an object of its own.
struct Parsed {
  std::vector<Shape> shapes;
  std::vector<std::string> marks;
};

void AddMarks(const CPDF_PageObject& obj, const CPDF_MarkStack& previous,
              std::vector<std::string>& marks) {
  const CPDF_MarkStack& stack = obj.Marks();
  int common = 0;
  while (common < stack.Count() && common < previous.Count() &&
         stack.EntryAt(common).Sequence() == previous.EntryAt(common).Sequence())
    ++common;
  for (int i = common; i < stack.Count(); ++i)
    marks.push_back(std::to_string(i) + " " + EntryText(stack.EntryAt(i)));
  if (obj.Kind() != PageObjectKind::kMarkedContent) return;
  if (const CPDF_MarkEntry* point = static_cast<const CPDF_MarkedContentObject&>(obj).Point())
    marks.push_back("point " + std::to_string(stack.Count()) + " " + EntryText(*point));
}

Parsed Parse(CPDF_Doc* doc, CPDF_ParsedPage& page) {
  page.BindPage(doc, doc->PageAt(0));
  page.ParseAll(nullptr, false);
  Parsed parsed;
  CPDF_MarkStack previous;
  for (CPDF_ObjectPos pos = page.FirstPosition(); pos; pos = page.NextPosition(pos)) {
    const CPDF_PageObject* obj = page.ObjectAt(pos);
    if (!obj) continue;
    AddMarks(*obj, previous, parsed.marks);
    previous = obj->Marks();
    if (obj->Kind() != PageObjectKind::kMarkedContent && !Degenerate(*obj))
      parsed.shapes.push_back(ShapeOf(*obj));
  }
  return parsed;
}

struct EveryTime final : IPDF_ParsePause {
  bool NeedToPause() override { return true; }
};

// The page's objects written as content; with `pause`, one object per call.
std::string Write(CPDF_Doc* doc, bool pause) {
  CPDF_ParsedPage page;
  page.BindPage(doc, doc->PageAt(0));
  page.ParseAll(nullptr, false);
  CPDF_ContentWriter writer(&page);
  CQZ_GrowBuf out(kContentWriterGrowStep);
  EveryTime every;
  while (!writer.WriteObjects(out, pause ? &every : nullptr, true)) {
    if (!pause) break;
  }
  return std::string(reinterpret_cast<const char*>(out.Data()), out.GetSize());
}

[[noreturn]] void Fail(const char* what, size_t index, const std::string& written,
                       const Shape* before = nullptr, const Shape* after = nullptr) {
  std::fprintf(stderr, "object %zu: %s differs after writing\n--- written:\n%s\n---\n", index,
               what, written.c_str());
  if (before && after) {
    std::fprintf(stderr,
                 "origin %.17g %.17g / %.17g %.17g, on the page %.17g %.17g / %.17g %.17g\n",
                 before->userX, before->userY, after->userX, after->userY, before->pageX,
                 before->pageY, after->pageX, after->pageY);
    std::fprintf(stderr, "kind %d/%d font '%s'/'%s' box %g %g %g %g / %g %g %g %g\n",
                 before->kind, after->kind, before->font.c_str(), after->font.c_str(),
                 before->box.left, before->box.right, before->box.bottom, before->box.top,
                 after->box.left, after->box.right, after->box.bottom, after->box.top);
  }
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string file = BuildFile();
  CQZ_StreamPtr<IQZ_FileRead> stream =
      NewMemoryRead(reinterpret_cast<const uint8_t*>(file.data()), file.size());
  if (!stream) return 0;
  CPDF_Parser parser;
  if (parser.Open(stream.release(), nullptr, true) != CPDF_Parser::kSuccess) return 0;
  CPDF_Doc* doc = parser.Document();
  CPDF_StreamObj* content = AsStream(doc->Table().ObjectAt(kContentObject));
  if (!content) return 0;
  content->ResetMemoryData(data, size);

  CPDF_ParsedPage first;
  const Parsed parsedBefore = Parse(doc, first);
  const std::vector<Shape>& before = parsedBefore.shapes;
  const std::string written = Write(doc, false);
  if (Write(doc, true) != written) {
    std::fprintf(stderr, "writing with pauses gave other content than without\n");
    std::abort();
  }
  content->ResetMemoryData(reinterpret_cast<const uint8_t*>(written.data()), written.size());
  CPDF_ParsedPage second;
  const Parsed parsedAfter = Parse(doc, second);
  const std::vector<Shape>& after = parsedAfter.shapes;
  if (parsedBefore.marks != parsedAfter.marks) {
    const std::vector<std::string>& a = parsedBefore.marks;
    const std::vector<std::string>& b = parsedAfter.marks;
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    std::fprintf(stderr, "marked content %zu: '%s' became '%s'\n", i,
                 i < a.size() ? a[i].c_str() : "nothing", i < b.size() ? b[i].c_str() : "nothing");
    Fail("marked content", i, written);
  }
  if (before.size() != after.size()) Fail("object count", before.size(), written);
  const bool exact = !HasOverlongNumber(written);
  for (size_t i = 0; i < before.size(); ++i) {
    if (const char* what = Difference(before[i], after[i], exact))
      Fail(what, i, written, &before[i], &after[i]);
  }
  return 0;
}
