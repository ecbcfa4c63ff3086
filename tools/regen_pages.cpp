// Parses the pages of a PDF file, writes each one's content back from its page objects and
// saves the document (write flags 0). Used to check the content writer against renderers: the
// saved file must look and read like the source.
//
//   regen_pages [--pages LIST] SOURCE TARGET
//
// LIST selects 1-based pages, e.g. "1,4,10-12"; by default every page is regenerated and the
// others are saved unchanged. Exit status: 0 saved, 1 the source did not open, 2 the save
// failed, 3 usage.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "base/wide_string.h"
#include "pdf/objects/document.h"
#include "pdf/page/content_writer.h"
#include "pdf/page/parsed_page.h"
#include "pdf/parser/parser.h"
#include "pdf/writer/creator.h"

namespace {

std::u16string Utf16(const char* path) {
  const CQZ_WideStr wide = CQZ_WideStr::FromUTF8(CQZ_ByteView(path));
  return std::u16string(wide.AsView().Data(), static_cast<size_t>(wide.GetLength()));
}

// "1,4,10-12" → {0, 3, 9, 10, 11}; false on anything else.
bool ParsePageList(const char* text, std::set<int>& pages) {
  const char* p = text;
  while (*p) {
    char* end = nullptr;
    const long first = std::strtol(p, &end, 10);
    if (end == p || first < 1) return false;
    long last = first;
    p = end;
    if (*p == '-') {
      last = std::strtol(p + 1, &end, 10);
      if (end == p + 1 || last < first) return false;
      p = end;
    }
    for (long page = first; page <= last; ++page) pages.insert(static_cast<int>(page - 1));
    if (*p == ',') {
      ++p;
    } else if (*p) {
      return false;
    }
  }
  return !pages.empty();
}

void RegeneratePage(CPDF_Doc* doc, int index) {
  CPDF_ParsedPage page;
  page.BindPage(doc, doc->PageAt(index));
  page.ParseAll(nullptr, false);
  CPDF_ContentWriter writer(&page);
  writer.RewriteContent();
}

}  // namespace

int main(int argc, char** argv) {
  std::set<int> selected;
  int arg = 1;
  if (arg + 1 < argc && std::strcmp(argv[arg], "--pages") == 0) {
    if (!ParsePageList(argv[arg + 1], selected)) return 3;
    arg += 2;
  }
  if (argc - arg != 2) {
    std::fprintf(stderr, "usage: regen_pages [--pages LIST] SOURCE TARGET\n");
    return 3;
  }
  CPDF_Parser parser;
  if (parser.LoadFromPath(Utf16(argv[arg])) != CPDF_Parser::kSuccess || !parser.Document())
    return 1;
  CPDF_Doc* doc = parser.Document();
  const int count = doc->PageCount();
  for (int index = 0; index < count; ++index) {
    if (selected.empty() || selected.count(index)) RegeneratePage(doc, index);
  }
  bool saved = false;
  {
    CPDF_Creator creator(doc);
    saved = creator.SaveToPath(Utf16(argv[arg + 1]), 0);
  }
  parser.Close(false);
  return saved ? 0 : 2;
}
