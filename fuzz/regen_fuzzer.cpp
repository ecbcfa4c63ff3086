// Parses arbitrary bytes as the content of a page with a small fixed set of resources, writes
// the page objects back as content and parses that again: the second parse must give the
// objects of the first. Compared: the kind of every object in order; text codes, kerning
// markers, code lengths, font (with the names of a `Tf` that gave none) and rendering mode;
// path point counts, fill rule and stroke; colour families and component counts; mark-stack depth and tags, and the CTM and font in force where a
// sequence with a replacement text ended; the page-space box, alone and cut by the
// clip's box, within a tolerance, since boxes are floats and a clipping text's position comes
// back through its matrix's inverse; and a text's origin, exactly. Apart from the objects, the
// marked content of the whole page must come back: every sequence where it begins, at its
// depth, with its tag and property list, and every point (MP, DP), in order, whether or not
// an object is drawn inside.
// The comparison is the page library's (object_shape.h), which the navigation-layer removal
// also uses. A mismatch aborts with both objects described.
//
// The same objects are also written a second time with a pause after every object: the
// pieces must add up to the unpaused text.
//
//   regen_fuzzer -dict=fuzz/content_fuzzer.dict -max_len=20000 -timeout=10
//                -rss_limit_mb=2048 CORPUS_DIR
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "base/grow_buf.h"
#include "fuzz/fuzz_open.h"
#include "fuzz/fuzz_pdf_file.h"
#include "pdf/objects/document.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/stream_object.h"
#include "pdf/page/content_writer.h"
#include "pdf/page/object_shape.h"
#include "pdf/page/parsed_page.h"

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
  AddFuzzResourceObjects(objects);
  objects[8] = FuzzStreamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10]",
                            "0 0 m 5 5 l S");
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

CPDF_HostShape Parse(CPDF_Doc* doc, CPDF_ParsedPage& page) {
  page.BindPage(doc, doc->PageAt(0));
  page.ParseAll(nullptr, false);
  return ShapeOfHost(page);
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
                       const CPDF_ObjectShape* before = nullptr,
                       const CPDF_ObjectShape* after = nullptr) {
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
  CPDF_Parser parser;
  if (!FuzzOpen(parser, reinterpret_cast<const uint8_t*>(file.data()), file.size())) return 0;
  CPDF_Doc* doc = parser.Document();
  CPDF_StreamObj* content = AsStream(doc->Table().ObjectAt(kContentObject));
  if (!content) return 0;
  content->ResetMemoryData(data, size);

  CPDF_ParsedPage first;
  const CPDF_HostShape before = Parse(doc, first);
  const std::string written = Write(doc, false);
  if (const std::string paused = Write(doc, true); paused != written) {
    std::fprintf(stderr,
                 "writing with pauses gave other content than without\n--- without:\n%s\n"
                 "--- with:\n%s\n---\n",
                 written.c_str(), paused.c_str());
    std::abort();
  }
  content->ResetMemoryData(reinterpret_cast<const uint8_t*>(written.data()), written.size());
  CPDF_ParsedPage second;
  const CPDF_HostShape after = Parse(doc, second);
  const CPDF_ShapeDifference difference =
      CompareHostShapes(before, after, !HasOverlongNumber(std::string_view(written)));
  if (!difference.what) return 0;
  const size_t i = difference.index;
  if (before.marks != after.marks) {
    std::fprintf(stderr, "marked content %zu: '%s' became '%s'\n", i,
                 i < before.marks.size() ? before.marks[i].c_str() : "nothing",
                 i < after.marks.size() ? after.marks[i].c_str() : "nothing");
    Fail(difference.what, i, written);
  }
  if (before.shapes.size() != after.shapes.size()) Fail(difference.what, i, written);
  Fail(difference.what, i, written, &before.shapes[i], &after.shapes[i]);
}
