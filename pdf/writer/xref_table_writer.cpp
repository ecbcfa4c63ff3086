// The classic cross-reference table and the trailer entries shared with the cross-reference
// stream.
#include <cinttypes>
#include <cstdio>

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/object_table.h"
#include "pdf/parser/crypto/crypto_handler.h"
#include "pdf/parser/parser.h"
#include "pdf/writer/creator.h"
#include "pdf/writer/syntax_escape.h"
#include "pdf/writer/writer_limits.h"

namespace {

// One 20-byte line: a ten-digit offset (unpadded when it needs more digits), the generation.
bool WriteEntryLine(IPDF_OutputSink& sink, int64_t offset, uint32_t gen) {
  // Offset 1234 with generation 0 gives `0000001234 00000 n` plus CR LF, 20 bytes. The buffer also
  // has room for the widest values of both types: 20 + 1 + 10 + 4 characters and the final zero.
  char line[48];
  const int length = std::snprintf(line, sizeof(line), "%010" PRId64 " %05u n\r\n", offset, gen);
  return sink.Append(line, static_cast<size_t>(length));
}

// Picks the source trailer keys that are not copied, because the save writes its own value or
// because they describe the source's own cross-reference data. `Type` and `DecodeParms` join them
// when the cross-reference stream writes these itself.
bool IsExcluded(const CQZ_ByteStr& key, bool xrefStream, bool compress) {
  static constexpr const char* kAlways[] = {"Encrypt", "Size", "Filter", "Index", "Length",
                                            "Prev",    "W",    "XRefStm", "ID"};
  for (const char* excluded : kAlways) {
    if (key == excluded) return true;
  }
  return xrefStream && (key == "Type" || (compress && key == "DecodeParms"));
}

}  // namespace

// Appending writes all its sections in a single call. A full save can stop between entries and
// return `kPause`; `resumeIndex_` then holds the next number to write, so the stage goes on from
// there when called again.
CPDF_Creator::StageResult CPDF_Creator::ClassicTableStage(CPDF_PauseHook* pause) {
  CPDF_ArchiveSink sink = Sink();
  // Zero stands for an object without a recorded offset, which includes numbers past the end of
  // `offsets_`.
  const auto offsetOf = [this](uint32_t objnum) {
    return objnum < offsets_.size() ? offsets_[objnum] : 0;
  };
  if (flags_ & WRITE_APPEND) {
    xrefOffset_ = offset_;
    if (!sink.Text("xref\r\n")) return StageResult::kFail;
    bool any = false;
    // Each run of consecutive written objects becomes one section. With offsets for 1, 2 and 5 the
    // headers are `0 3` and `5 1`: a run that starts at 1 also takes in the entry of object 0 and
    // so counts one more.
    for (uint32_t first = 1; first <= lastObjNum_; ++first) {
      if (offsetOf(first) == 0) continue;
      uint32_t end = first;
      while (end + 1 <= lastObjNum_ && offsetOf(end + 1) != 0) ++end;
      const uint32_t count = end - first + 1;
      const bool header = first == 1 ? sink.Text("0 ") && sink.Decimal(count + 1) &&
                                           sink.Text("\r\n0000000000 65535 f\r\n")
                                     : sink.Decimal(first) && sink.Text(" ") &&
                                           sink.Decimal(count) && sink.Text("\r\n");
      if (!header) return StageResult::kFail;
      for (uint32_t objnum = first; objnum <= end; ++objnum) {
        if (!WriteEntryLine(sink, offsetOf(objnum), GenerationOf(objnum))) {
          return StageResult::kFail;
        }
      }
      any = true;
      first = end;
    }
    // When no object was written, an empty section still follows the `xref` keyword.
    return any || sink.Text("0 0\r\n") ? StageResult::kNext : StageResult::kFail;
  }
  // Zero marks the first call. Setting 1 afterwards keeps a resumed call from repeating the header
  // and moving `xrefOffset_`.
  if (resumeIndex_ == 0) {
    xrefOffset_ = offset_;
    if (!sink.Text("xref\r\n0 ") || !sink.Decimal(static_cast<int64_t>(lastObjNum_) + 1) ||
        !sink.Text("\r\n0000000000 65535 f\r\n")) {
      return StageResult::kFail;
    }
    resumeIndex_ = 1;
  }
  while (resumeIndex_ <= lastObjNum_) {
    // The index moves on before the write, so a pause after this entry resumes at the following
    // one.
    const uint32_t objnum = static_cast<uint32_t>(resumeIndex_++);
    const int64_t offset = offsetOf(objnum);
    // Free entries form no list: every next-free field and generation is 0.
    const bool written = offset != 0 ? WriteEntryLine(sink, offset, GenerationOf(objnum))
                                     : sink.Text("0000000000 00000 f\r\n");
    if (!written) return StageResult::kFail;
    // There is no pause after the last entry, so a finished table reports `kNext`.
    if (resumeIndex_ <= lastObjNum_ && Paused(pause)) return StageResult::kPause;
  }
  return StageResult::kNext;
}

// Writes the entries without the enclosing `<<` and `>>`. With a parser the source trailer's
// entries are carried over; otherwise `/Root` and `/Info` are built from the document. The keys
// that this save decides itself follow.
bool CPDF_Creator::WriteTrailerEntries(bool xrefStream) {
  CPDF_ArchiveSink sink = Sink();
  CQZ_GrowBuf scratch;
  if (parser_) {
    const CPDF_DictObj* trailer = parser_->Trailer();
    CQZ_ByteStr key;
    // `NextEntry` moves `pos` on before the exclusion test, so skipping a key still makes
    // progress.
    for (int pos = trailer ? trailer->FirstEntry() : -1; pos >= 0;) {
      const CPDF_Obj* value = trailer->NextEntry(pos, &key);
      if (IsExcluded(key, xrefStream, compress_)) continue;
      // `PDF_AppendName` adds to what the buffer holds, so the previous key must be dropped first.
      scratch.Clear();
      if (!PDF_AppendName(key.AsView(), scratch) ||
          !sink.Append(scratch.Data(), scratch.GetSize()) || !PDF_WritePlain(sink, value, this)) {
        return false;
      }
    }
  } else {
    const CPDF_DictObj* catalog = doc_->Catalog();
    const CPDF_DictObj* info = doc_->Info();
    if (!sink.Text("\r\n/Root ") || !sink.Decimal(catalog ? catalog->ObjNum() : 0) ||
        !sink.Text(" 0 R\r\n")) {
      return false;
    }
    if (info && info->IsIndirect() &&
        (!sink.Text("/Info ") || !sink.Decimal(info->ObjNum()) || !sink.Text(" 0 R\r\n"))) {
      return false;
    }
  }
  // Links to the source's last cross-reference section, so append mode requires `parser_`.
  if ((flags_ & WRITE_APPEND) &&
      (!sink.Text("/Prev ") || !sink.Decimal(parser_->LastXRefOffset()))) {
    return false;
  }
  // Number 0 means there is no encryption dictionary to refer to. With `encryptDictNum_` set the
  // reference uses generation 0, otherwise the object's own generation.
  if (const uint32_t encryptNum = EncryptionDictNumber()) {
    if (!sink.Text("/Encrypt ") || !sink.Decimal(encryptNum) || !sink.Text(" ") ||
        !sink.Decimal(encryptDictNum_ ? 0 : GenerationOf(encryptNum)) || !sink.Text(" R ")) {
      return false;
    }
  }
  if (!xrefStream &&
      (!sink.Text("/Size ") || !sink.Decimal(static_cast<int64_t>(lastObjNum_) + 1))) {
    return false;
  }
  // `ID` is not copied from the source trailer, so without `idArray_` the output has none, and
  // that counts as success.
  return !idArray_ || (sink.Text("/ID") && PDF_WritePlain(sink, idArray_.get(), this));
}
