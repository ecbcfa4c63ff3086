// The cross-reference stream that ends a save with WRITE_XREF_STREAM; it carries the trailer
// entries.
#include <vector>

#include "base/grow_buf.h"
#include "pdf/modules/flate_module.h"
#include "pdf/objects/document.h"
#include "pdf/parser/crypto/crypto_handler.h"
#include "pdf/writer/creator.h"
#include "pdf/writer/object_stream_writer.h"
#include "pdf/writer/writer_limits.h"
#include "pdf/writer/xref_stream_entries.h"

bool CPDF_Creator::WriteXRefStream() {
  if (!FlushObjectStream()) return false;
  const uint32_t streamNum = ++lastObjNum_;
  const int64_t streamOffset = offset_;
  RecordOffset(streamNum, streamOffset);
  xrefOffset_ = streamOffset;

  const bool append = flags_ & WRITE_APPEND;
  written_.Sorted();
  // An incremental section describes only what it wrote, in runs of consecutive numbers.
  const std::vector<CPDF_XRefRun> sections =
      written_.Runs(!append, append ? 0 : kMaxListedFreeGap);
  std::vector<CPDF_XRefStreamEntry> entries;
  for (const CPDF_XRefRun& run : sections) {
    for (uint32_t i = 0; i < run.count; ++i) {
      const uint32_t objnum = run.first + i;
      const CPDF_WrittenEntry* written = objnum == 0 ? nullptr : written_.Find(objnum);
      if (objnum == 0) {
        entries.push_back({0, 0, 0xFFFF});
      } else if (!written) {
        entries.push_back({0, 0, 0});
      } else if (written->type == 2) {
        entries.push_back({2, written->second, written->index});
      } else {
        entries.push_back({1, written->second, objnum == streamNum ? 0 : GenerationOf(objnum)});
      }
    }
  }
  const int width = PDF_XRefOffsetWidth(written_.LargestOffset());
  CQZ_GrowBuf encoded;
  if (!PDF_EncodeXRefEntries(entries, width, encoded)) return false;
  CQZ_UniqueBlock<uint8_t> compressed;
  const uint8_t* data = encoded.Data();
  uint64_t dataSize = encoded.GetSize();
  const int rowSize = 1 + width + 2;
  if (compress_) {
    const CCodec_FlateModule flate;
    CCodec_PredictorParams params;
    params.predictor = 12;
    params.columns = rowSize;
    uint32_t compressedSize = 0;
    if (!flate.CompressWithPredictor(encoded.Data(), static_cast<uint32_t>(encoded.GetSize()),
                                     params, &compressed, &compressedSize)) {
      return false;
    }
    data = compressed.get();
    dataSize = compressedSize;
  }

  CPDF_ArchiveSink sink = Sink();
  bool ok = sink.Decimal(streamNum) && sink.Text(" 0 obj\r\n<</Type /XRef/W[1 ") &&
            sink.Decimal(width) && sink.Text(" 2]/Index[");
  for (size_t i = 0; ok && i < sections.size(); ++i) {
    ok = (i == 0 || sink.Text(" ")) && sink.Decimal(sections[i].first) && sink.Text(" ") &&
         sink.Decimal(sections[i].count);
  }
  ok = ok && sink.Text("]/Size ") && sink.Decimal(TrailerSize());
  if (ok && compress_) {
    ok = sink.Text("/Filter /FlateDecode/DecodeParms<</Columns ") && sink.Decimal(rowSize) &&
         sink.Text("/Predictor 12>>");
  }
  ok = ok && sink.Text("/Length ") && sink.Decimal(static_cast<int64_t>(dataSize)) &&
       WriteTrailerEntries(true) && sink.Text(">>stream\r\n") && sink.Append(data, dataSize) &&
       sink.Text("\r\nendstream\r\nendobj\r\n");
  return ok;
}
