// Removes the navigation layer of each file in memory, as a conversion does, and prints what the
// guard decided for the page that showed the layer: one tab-separated line per file,
//
//   FILE  PAGE  VERDICT  CUT  DETAIL
//
// PAGE is the 0-based page (-1: no page shows the layer, "-" when the file did not open),
// VERDICT "kept" when the regenerated content was stored, otherwise why the source streams were
// kept with the layer's sequence cut out; CUT is 1 when that sequence was found and cut, "-"
// when no form was removed. Exit status: 0, or 3 for usage.
#include <cstdio>

#include "base/wide_string.h"
#include "connected/navigation_layer.h"
#include "pdf/parser/parser.h"

namespace {

std::u16string Utf16(const char* path) {
  const CQZ_WideStr wide = CQZ_WideStr::FromUTF8(CQZ_ByteView(path));
  return std::u16string(wide.AsView().Data(), static_cast<size_t>(wide.GetLength()));
}

void Report(const char* path) {
  CPDF_Parser parser;
  parser.LoadFromPath(Utf16(path));
  if (!parser.Document()) {
    std::printf("%s\t-\t-\t-\t\n", path);
    return;
  }
  const CPDF_NavigationLayerResult result = RemoveNavigationLayer(*parser.Document());
  parser.Close(false);
  if (!result.formRemoved) {
    std::printf("%s\t%d\t-\t-\t\n", path, result.pageIndex);
    return;
  }
  std::printf("%s\t%d\t%s\t%d\t%s\n", path, result.pageIndex,
              LayerGuardReasonName(result.guard.reason), result.cut ? 1 : 0,
              result.guard.detail.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: layer_guard FILE...\n");
    return 3;
  }
  for (int i = 1; i < argc; ++i) {
    Report(argv[i]);
    std::fflush(stdout);
  }
  return 0;
}
