// Opening speed: each file is opened from its path and everything in it is loaded, as a
// conversion could reach it: every page, every indirect object, and every stream's stored and
// decoded data.
//
//   open_bench [benchmark flags] [FILE...]
//
// Without files, the largest files of the shared corpus are measured.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_string.h"
#include "base/utf8.h"
#include "pdf/objects/document.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/pdf_object.h"
#include "pdf/objects/stream_object.h"
#include "pdf/parser/filters/stream_reader.h"
#include "pdf/parser/parser.h"

namespace {

constexpr const char* kDefaultFiles[] = {
    "sources/debref-ja.pdf",          "sources/gnuplot.pdf",
    "cases/gnuplot--objstm.pdf",      "cases/debref-ja--enc-rc4-128.pdf",
    "sources/microtype.pdf",          "sources/reportlab-guide.pdf",
    "sources/txfonts.pdf",
};

// Opens `path` and loads everything; the count of decoded stream bytes, or -1 when the file
// does not open.
int64_t OpenAndLoadAll(const std::u16string& path) {
  CPDF_Parser parser;
  if (parser.LoadFromPath(path) != CPDF_Parser::kSuccess) {
    parser.Close(false);
    return -1;
  }
  int64_t decoded = 0;
  CPDF_Doc* doc = parser.Document();
  const int pages = doc->PageCount();
  for (int i = 0; i < pages; ++i) benchmark::DoNotOptimize(doc->PageAt(i));
  CPDF_ObjTable& table = doc->Table();
  const uint32_t last = table.LastObjNum();
  for (uint32_t objnum = 1; objnum <= last; ++objnum) {
    const CPDF_Obj* obj = table.ObjectAt(objnum);
    if (!obj || obj->Kind() != kPdfStream) continue;
    const auto* stream = static_cast<const CPDF_StreamObj*>(obj);
    for (const bool raw : {true, false}) {
      CPDF_StreamReader reader;
      if (reader.ReadAll(stream, raw) && !raw) decoded += reader.Size();
    }
  }
  parser.Close(false);
  return decoded;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::vector<std::string> files(argv + 1, argv + argc);
  if (files.empty()) {
    for (const char* name : kDefaultFiles) files.push_back(std::string(ORBL_CORPUS_DIR "/") + name);
  }
  for (const std::string& file : files) {
    const std::u16string path = QZ_NativeToWide(file);
    if (OpenAndLoadAll(path) < 0) {
      std::fprintf(stderr, "open_bench: %s does not open\n", file.c_str());
      return 1;
    }
    const std::string_view name = std::string_view(file).substr(file.rfind('/') + 1);
    benchmark::RegisterBenchmark(std::string(name).c_str(), [path](benchmark::State& state) {
      for (auto _ : state) benchmark::DoNotOptimize(OpenAndLoadAll(path));
    })->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
