// Parses arbitrary bytes as the content of a page (and of a form it draws) with a small fixed
// set of resources: a standard font, a Type 3 font, colour spaces, a pattern, a shading, an
// ExtGState, an image, forms (one drawing itself) and a property list. Each input is parsed
// with forms kept as objects and again with forms drawn into the page.
//
//   content_fuzzer -dict=fuzz/content_fuzzer.dict -max_len=20000 -timeout=10
//                  -rss_limit_mb=2048 CORPUS_DIR
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "fuzz/fuzz_open.h"
#include "fuzz/fuzz_pdf_file.h"
#include "pdf/objects/document.h"
#include "pdf/page/parsed_page.h"

namespace {

// A one-page file whose page content and form 20 are `content`.
std::string BuildFile(const std::string& content) {
  std::map<int, std::string> objects;
  objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
  objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
  objects[3] =
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents [4 0 R 4 0 R] "
      "/Resources 5 0 R >>";
  objects[4] = FuzzStreamObject("", content);
  objects[5] =
      "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> /F3 6 0 R >> "
      "/XObject << /Im0 7 0 R /Fm0 8 0 R /Fm1 20 0 R >> "
      "/ColorSpace << /CS0 [/Indexed /DeviceRGB 1 <000000FFFFFF>] /DefaultRGB [/CalRGB "
      "<< /WhitePoint [0.95 1 1.09] >>] >> "
      "/Pattern << /P0 << /PatternType 2 /Shading 9 0 R >> /P1 10 0 R >> "
      "/Shading << /Sh0 9 0 R >> "
      "/ExtGState << /GS0 << /LW 2 /BM /Multiply /CA 0.5 /SMask << /S /Luminosity >> "
      "/Font [6 0 R 12] /TK true >> >> "
      "/Properties << /MC0 << /Type /OCG /Name (L) >> >> >>";
  objects[6] =
      "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 "
      "0] /FirstChar 65 /LastChar 66 /Widths [500 600] /Encoding << /Differences [65 /a /b] >> "
      "/CharProcs << /a 11 0 R /b 20 0 R >> /Resources 5 0 R >>";
  AddFuzzResourceObjects(objects);
  objects[8] = FuzzStreamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources 5 0 R",
                            "0 0 m 5 5 l S /Fm0 Do");
  objects[20] = FuzzStreamObject(
      "/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Matrix [0.5 0 0 0.5 10 10] "
      "/Group << /S /Transparency >>",
      content);

  return FuzzPdfFile(objects);
}

void ParsePage(CPDF_Doc* doc, const ParseOptions& options) {
  CPDF_ParsedPage page;
  page.BindPage(doc, doc->PageAt(0));
  page.ParseAll(&options, false);
  page.UnionBox();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = BuildFile(std::string(reinterpret_cast<const char*>(data), size));
  CPDF_Parser parser;
  if (!FuzzOpen(parser, reinterpret_cast<const uint8_t*>(file.data()), file.size())) return 0;
  ParseOptions options;
  ParsePage(parser.Document(), options);
  options.formsAsObjects = 0;
  options.textOnly = size % 2;
  ParsePage(parser.Document(), options);
  return 0;
}
