// Opens arbitrary bytes as a whole PDF file, as the conversion does, then loads everything a
// conversion could reach: every page, every indirect object, every stream's stored and decoded
// data, and every object's stored bytes as the writer copies them.
//
// Seeded with whole files (the shared corpus and the broken files), copied to a scratch folder:
//   whole_file_fuzzer -dict=fuzz/whole_file_fuzzer.dict -max_len=2000000 -timeout=10
//                     -rss_limit_mb=2048 CORPUS_DIR SEED_DIR
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_open.h"
#include "pdf/objects/document.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/pdf_object.h"
#include "pdf/objects/stream_object.h"
#include "pdf/parser/filters/stream_reader.h"

namespace {

// Touches every byte, so that a size larger than the buffer shows under AddressSanitizer.
uint8_t Fold(const uint8_t* data, size_t size) {
  uint8_t sum = 0;
  for (size_t i = 0; i < size; ++i) sum = static_cast<uint8_t>(sum + data[i]);
  return sum;
}

uint8_t ReadStream(const CPDF_StreamObj* stream, bool raw) {
  CPDF_StreamReader reader;
  if (!reader.ReadAll(stream, raw)) return 0;
  return Fold(reader.Data(), reader.Size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CPDF_Parser parser;
  // The parser closes itself when it goes.
  if (!FuzzOpen(parser, data, size)) return 0;

  volatile uint8_t sink = 0;
  CPDF_Doc* doc = parser.Document();
  const int pages = doc->PageCount();
  for (int i = 0; i < pages; ++i) doc->PageAt(i);

  CPDF_ObjTable& table = doc->Table();
  const uint32_t last = table.LastObjNum();
  for (uint32_t objnum = 1; objnum <= last; ++objnum) {
    const CPDF_Obj* obj = table.ObjectAt(objnum);
    if (!obj) continue;
    if (obj->Kind() == kPdfStream) {
      const auto* stream = static_cast<const CPDF_StreamObj*>(obj);
      sink = sink + ReadStream(stream, true);
      sink = sink + ReadStream(stream, false);
    }
    const CPDF_ObjectBytes bytes = parser.ObjectBytes(objnum);
    if (bytes.data) sink = sink + Fold(bytes.data.get(), bytes.size);
  }
  parser.Close(false);
  return 0;
}
