// Opens arbitrary bytes as a whole PDF file and saves the document again in memory, once with
// a classic table and once with object streams and a cross-reference stream, then opens the
// saved bytes again.
//
// Seeded with whole files (the shared corpus and the broken files), copied to a scratch folder:
//   resave_fuzzer -dict=fuzz/whole_file_fuzzer.dict -max_len=2000000 -timeout=10
//                 -rss_limit_mb=2048 CORPUS_DIR SEED_DIR
#include <cstddef>
#include <cstdint>

#include "base/grow_buf.h"
#include "fuzz/fuzz_open.h"
#include "pdf/writer/creator.h"
#include "pdf/writer/memory_archive.h"
#include "pdf/writer/writer_limits.h"

namespace {

void SaveAndReopen(CPDF_Doc* doc, uint32_t flags) {
  CQZ_GrowBuf out;
  CPDF_MemoryArchive archive(kCreatorArchiveBuffer, out);
  CPDF_Creator creator(doc);
  if (!creator.SaveToArchive(&archive, flags)) return;
  CPDF_Parser reread;
  FuzzOpen(reread, out.Data(), out.GetSize());
  reread.Close(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CPDF_Parser parser;
  if (FuzzOpen(parser, data, size)) {
    SaveAndReopen(parser.Document(), 0);
    SaveAndReopen(parser.Document(), CPDF_Creator::WRITE_XREF_STREAM);
  }
  parser.Close(false);
  return 0;
}
