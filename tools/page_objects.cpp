// Parses every page of each PDF file given and prints, per page, the number of text, path,
// image, shading and form objects, forms counted with the objects inside them. Used to check
// the content parser against an independent reader, to run it over hostile files, and to time
// it: the last line gives pages per second.
//
//   page_objects [--top] FILE...
//
// --top counts only the page's own list (forms as one object each). Exit status: 0, or 2 for
// a usage error; a file that does not open is reported and skipped.
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "pdf/objects/document.h"
#include "pdf/page/form_object.h"
#include "pdf/page/parsed_page.h"
#include "pdf/parser/parser.h"

namespace {

struct Counts {
  long kinds[6] = {};
};

void Count(const CPDF_ObjectHost& host, bool top, Counts& counts) {
  for (CPDF_ObjectPos pos = host.FirstPosition(); pos; pos = host.NextPosition(pos)) {
    const CPDF_PageObject* obj = host.ObjectAt(pos);
    // Marked content without a drawn object is no object a reader counts.
    if (obj->Kind() == PageObjectKind::kMarkedContent) continue;
    ++counts.kinds[static_cast<int>(obj->Kind())];
    if (top || obj->Kind() != PageObjectKind::kForm) continue;
    if (const CPDF_FormContent* content = static_cast<const CPDF_FormObject*>(obj)->Content())
      Count(*content, top, counts);
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool top = false;
  int first = 1;
  if (argc > 1 && std::string_view(argv[1]) == "--top") {
    top = true;
    first = 2;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: page_objects [--top] FILE...\n");
    return 2;
  }
  long pages = 0;
  double seconds = 0;
  for (int i = first; i < argc; ++i) {
    CPDF_Parser parser;
    if (parser.LoadFromPath(QZ_NativeToWide(argv[i])) != CPDF_Parser::kSuccess || !parser.Document()) {
      std::printf("%s: not opened\n", argv[i]);
      continue;
    }
    CPDF_Doc* doc = parser.Document();
    const int count = doc->PageCount();
    for (int p = 0; p < count; ++p) {
      const auto start = std::chrono::steady_clock::now();
      CPDF_ParsedPage page;
      page.BindPage(doc, doc->PageAt(p));
      page.ParseAll(nullptr, false);
      Counts counts;
      Count(page, top, counts);
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      ++pages;
      std::printf("%s %d text %ld path %ld image %ld shading %ld form %ld\n", argv[i], p + 1,
                  counts.kinds[1], counts.kinds[2], counts.kinds[3], counts.kinds[4],
                  counts.kinds[5]);
    }
  }
  std::printf("pages %ld seconds %.3f pages/s %.1f\n", pages, seconds,
              seconds > 0 ? pages / seconds : 0.0);
  return 0;
}
