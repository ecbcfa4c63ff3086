// The classic cross-reference table and the trailer entries shared with the cross-reference
// stream.
#include <cstdint>
#include <vector>

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/source_file.h"
#include "pdf/parser/crypto/crypto_handler.h"
#include "pdf/syntax/syntax_escape.h"
#include "pdf/writer/creator.h"
#include "pdf/writer/writer_limits.h"

namespace {

// One 20-byte line: a ten-digit offset (unpadded when it needs more digits), the five-digit
// generation. Formatted by hand: a large file has hundreds of thousands of lines.
bool WriteEntryLine(IPDF_OutputSink& sink, int64_t offset, uint32_t gen) {
  char digits[20];
  int count = 0;
  for (uint64_t rest = static_cast<uint64_t>(offset); count == 0 || rest != 0; rest /= 10) {
    digits[count++] = static_cast<char>('0' + rest % 10);
  }
  char line[40];
  size_t length = 0;
  for (int pad = count; pad < 10; ++pad) line[length++] = '0';
  while (count > 0) line[length++] = digits[--count];
  line[length++] = ' ';
  for (int i = 4; i >= 0; --i, gen /= 10) line[length + i] = static_cast<char>('0' + gen % 10);
  length += 5;
  for (const char ch : {' ', 'n', '\r', '\n'}) line[length++] = ch;
  return sink.Append(line, length);
}

}  // namespace

CPDF_Creator::StageResult CPDF_Creator::ClassicTableStage(CPDF_PauseHook* pause) {
  CPDF_ArchiveSink sink = Sink();
  const bool append = flags_ & WRITE_APPEND;
  if (resumeIndex_ == 0) {
    xrefOffset_ = offset_;
    const std::vector<CPDF_WrittenEntry>& entries = written_.Sorted();
    // An incremental section lists only what it wrote; it carries the head of the free list
    // only where its first run starts at object 1.
    const bool withZero = !append || (!entries.empty() && entries.front().objnum == 1);
    xrefRuns_ = written_.Runs(withZero, append ? 0 : kMaxListedFreeGap);
    xrefRun_ = 0;
    xrefRunLine_ = 0;
    xrefEntry_ = 0;
    resumeIndex_ = 1;
    if (!sink.Text("xref\r\n")) return StageResult::kFail;
    if (xrefRuns_.empty()) return sink.Text("0 0\r\n") ? StageResult::kNext : StageResult::kFail;
  }
  // The runs ascend, so the entries are met in their order: a cursor finds each.
  const std::vector<CPDF_WrittenEntry>& entries = written_.Sorted();
  for (; xrefRun_ < xrefRuns_.size(); ++xrefRun_, xrefRunLine_ = 0) {
    const CPDF_XRefRun run = xrefRuns_[xrefRun_];
    if (xrefRunLine_ == 0 && (!sink.Decimal(run.first) || !sink.Text(" ") ||
                              !sink.Decimal(run.count) || !sink.Text("\r\n"))) {
      return StageResult::kFail;
    }
    while (xrefRunLine_ < run.count) {
      const uint32_t objnum = run.first + xrefRunLine_++;
      while (xrefEntry_ < entries.size() && entries[xrefEntry_].objnum < objnum) ++xrefEntry_;
      const CPDF_WrittenEntry* entry =
          objnum != 0 && xrefEntry_ < entries.size() && entries[xrefEntry_].objnum == objnum
              ? &entries[xrefEntry_]
              : nullptr;
      // Free entries form no list: every next-free field and generation is 0.
      const bool written =
          objnum == 0 ? sink.Text("0000000000 65535 f\r\n")
          : entry     ? WriteEntryLine(sink, static_cast<int64_t>(entry->second),
                                       GenerationOf(objnum))
                      : sink.Text("0000000000 00000 f\r\n");
      if (!written) return StageResult::kFail;
      const bool last = xrefRun_ + 1 == xrefRuns_.size() && xrefRunLine_ == run.count;
      if (!last && Paused(pause)) return StageResult::kPause;
    }
  }
  return StageResult::kNext;
}

bool CPDF_Creator::IsDroppedTrailerKey(const CQZ_ByteStr& key, const CPDF_Obj* value,
                                       bool xrefStream) {
  static constexpr const char* kAlways[] = {"Encrypt", "Size",    "Filter", "DecodeParms",
                                            "Index",   "Length",  "Prev",   "W",
                                            "XRefStm", "ID",      "DL"};
  for (const char* excluded : kAlways) {
    if (key == excluded) return true;
  }
  return key == "Type" && (xrefStream || TextView(Follow(value)) == "XRef");
}

int64_t CPDF_Creator::TrailerSize() {
  // An incremental section keeps the source's numbers in force beside its own.
  if (flags_ & WRITE_APPEND) return static_cast<int64_t>(lastObjNum_) + 1;
  const std::vector<CPDF_WrittenEntry>& entries = written_.Sorted();
  return entries.empty() ? 1 : static_cast<int64_t>(entries.back().objnum) + 1;
}

bool CPDF_Creator::WriteTrailerEntries(bool xrefStream) {
  CPDF_ArchiveSink sink = Sink();
  CQZ_GrowBuf scratch;
  if (source_) {
    const CPDF_DictObj* trailer = source_->Trailer();
    CQZ_ByteStr key;
    for (int pos = trailer ? trailer->FirstEntry() : -1; pos >= 0;) {
      const CPDF_Obj* value = trailer->NextEntry(pos, &key);
      if (IsDroppedTrailerKey(key, value, xrefStream)) continue;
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
  if ((flags_ & WRITE_APPEND) &&
      (!sink.Text("/Prev ") || !sink.Decimal(source_->LastXRefOffset()))) {
    return false;
  }
  if (const uint32_t encryptNum = EncryptionDictNumber()) {
    if (!sink.Text("/Encrypt ") || !sink.Decimal(encryptNum) || !sink.Text(" ") ||
        !sink.Decimal(encryptDictNum_ ? 0 : GenerationOf(encryptNum)) || !sink.Text(" R ")) {
      return false;
    }
  }
  if (!xrefStream &&
      (!sink.Text("/Size ") || !sink.Decimal(TrailerSize()))) {
    return false;
  }
  return !idArray_ || (sink.Text("/ID") && PDF_WritePlain(sink, idArray_.get(), this));
}
