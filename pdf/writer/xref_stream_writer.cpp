// The cross-reference stream that ends a save with WRITE_XREF_STREAM; it carries the trailer
// entries.
#include <vector>

#include "base/grow_buf.h"
#include "pdf/modules/flate_module.h"
#include "pdf/objects/document.h"
#include "pdf/parser/crypto/crypto_handler.h"
#include "pdf/writer/creator.h"
#include "pdf/writer/object_stream_writer.h"
#include "pdf/writer/xref_stream_entries.h"

// The object stream is flushed first, so `lastObjNum_` and `offset_` are read after whatever that
// writes. The cross-reference stream then takes the next number, gathers its rows and writes
// dictionary and data in one call, returning false at the first failure.
bool CPDF_Creator::WriteXRefStream() {
  if (!FlushObjectStream()) return false;
  const uint32_t streamNum = ++lastObjNum_;
  const int64_t streamOffset = offset_;
  // The stream has an entry for itself, so its offset must be recorded before the loop below reads
  // `offsets_`.
  RecordOffset(streamNum, streamOffset);
  xrefOffset_ = streamOffset;
  const uint32_t size = lastObjNum_ + 1;

  const bool append = flags_ & WRITE_APPEND;
  std::vector<CPDF_XRefStreamEntry> entries;
  std::vector<std::pair<uint32_t, uint32_t>> sections;
  for (uint32_t objnum = 0; objnum < size; ++objnum) {
    CPDF_XRefStreamEntry entry;
    uint32_t inStream = 0;
    uint32_t index = 0;
    if (objnum == 0) {
      entry = {0, 0, 0xFFFF};
    } else if (objnum < offsets_.size() && offsets_[objnum] != 0) {
      // The stream's own generation is 0, matching the `0 obj` header written below.
      entry = {1, static_cast<uint64_t>(offsets_[objnum]),
               objnum == streamNum ? 0 : GenerationOf(objnum)};
    } else if (objectStreams_->PlaceOf(objnum, inStream, index)) {
      entry = {2, inStream, index};
    } else if (append) {
      // In a full save, a number placed nowhere is not skipped: it keeps the default all-zero
      // entry and is listed as free.
      continue;
    }
    // An incremental section describes only what it wrote, in runs of consecutive numbers.
    if (append && objnum == 0) continue;
    // Numbers 3, 4 and 7 give the pairs (3, 2) and (7, 1), written as `/Index[3 2 7 1]`. The rows
    // are stored in the same order, which is how a reader matches each row to its number.
    if (!sections.empty() && sections.back().first + sections.back().second == objnum) {
      ++sections.back().second;
    } else {
      sections.emplace_back(objnum, 1);
    }
    entries.push_back(entry);
  }
  const int width = PDF_XRefOffsetWidth(maxOffset_);
  CQZ_GrowBuf encoded;
  if (!PDF_EncodeXRefEntries(entries, width, encoded)) return false;
  CQZ_UniqueBlock<uint8_t> compressed;
  const uint8_t* data = encoded.Data();
  uint64_t dataSize = encoded.GetSize();
  const int rowSize = 1 + width + 2;
  if (compress_) {
    const CCodec_FlateModule flate;
    // The predictor works on whole rows, so `columns` is the row length: 7 with 4-byte offsets, 8
    // with 5-byte ones. `/DecodeParms` below must state the same two values, or the rows cannot be
    // decoded.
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
         sink.Decimal(sections[i].second);
  }
  ok = ok && sink.Text("]/Size ") && sink.Decimal(size);
  if (ok && compress_) {
    ok = sink.Text("/Filter /FlateDecode/DecodeParms<</Columns ") && sink.Decimal(rowSize) &&
         sink.Text("/Predictor 12>>");
  }
  // The trailer entries belong in this same dictionary. Passing true keeps `WriteTrailerEntries`
  // from adding a second `/Size` or `/Type`.
  ok = ok && sink.Text("/Length ") && sink.Decimal(static_cast<int64_t>(dataSize)) &&
       WriteTrailerEntries(true) && sink.Text(">>stream\r\n") && sink.Append(data, dataSize) &&
       sink.Text("\r\nendstream\r\nendobj\r\n");
  return ok;
}
