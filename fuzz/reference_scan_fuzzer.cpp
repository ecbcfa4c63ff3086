// Opens arbitrary bytes as a whole PDF file and reads every stored object both ways a save
// finds references: the byte scan and the parser proper. Wherever the byte scan answers, it
// must name every object the parser finds (naming more costs only an extra object written), and
// where both give the object's stored extent, they must agree.
//
// Seeded with whole files (the shared corpus and the broken files), copied to a scratch folder:
//   reference_scan_fuzzer -dict=fuzz/whole_file_fuzzer.dict -max_len=2000000 -timeout=10
//                         -rss_limit_mb=2048 CORPUS_DIR SEED_DIR
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/fuzz_open.h"

namespace {

// Enough objects to reach every shape; the rest of a large file adds nothing new.
constexpr uint32_t kMaxObjectsChecked = 4096;

std::vector<uint32_t> Sorted(std::vector<uint32_t> numbers) {
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CPDF_Parser parser;
  // The parser closes itself when it goes.
  if (!FuzzOpen(parser, data, size)) return 0;
  const uint32_t count = std::min(parser.LastObjNum() + 1, kMaxObjectsChecked);
  CPDF_ObjectScan bytes;
  CPDF_ObjectScan parsed;
  for (uint32_t objnum = 1; objnum < count; ++objnum) {
    if (!parser.ScanObjectBytes(objnum, bytes)) continue;
    if (!parser.ParseObjectScan(objnum, parsed)) continue;
    const std::vector<uint32_t> found = Sorted(bytes.references);
    for (const uint32_t ref : Sorted(parsed.references)) {
      if (!std::binary_search(found.begin(), found.end(), ref)) std::abort();
    }
    if (parsed.copyExtent.size != 0 && bytes.copyExtent.size != 0 &&
        (parsed.copyExtent.pos != bytes.copyExtent.pos ||
         parsed.copyExtent.size != bytes.copyExtent.size)) {
      std::abort();
    }
    if (bytes.isXRefStream != parsed.isXRefStream) std::abort();
  }
  parser.Close(false);
  return 0;
}
