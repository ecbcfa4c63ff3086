// The stages of a save before and after the objects: start, header, the list of new objects,
// the encryption dictionary and the trailer.
#include <algorithm>

#include "base/mem_mgr.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/object_references.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/source_file.h"
#include "pdf/objects/stream_object.h"
#include "pdf/parser/crypto/crypto_handler.h"
#include "pdf/writer/creator.h"
#include "pdf/writer/object_stream_writer.h"
#include "pdf/writer/source_copier.h"
#include "pdf/writer/target_file_archive.h"
#include "pdf/writer/writer_limits.h"

namespace {

// "1.x" below 10, else major "." minor (17 -> "1.7", 20 -> "2.0").
bool WriteVersion(IPDF_OutputSink& sink, int version) {
  if (version < 10) return sink.Text("1.") && sink.Decimal(version);
  return sink.Decimal(version / 10) && sink.Text(".") && sink.Decimal(version % 10);
}

}  // namespace

CPDF_Creator::StageResult CPDF_Creator::StartStage() {
  if (!source_) flags_ &= ~WRITE_APPEND;
  // Re-keyed strings and streams cannot stand beside the source's: write the whole file.
  if (rekeyed_ && !(flags_ & WRITE_APPEND_ONLY)) flags_ &= ~WRITE_APPEND;
  metadata_ = StreamAt(doc_->Catalog(), "Metadata");
  if (flags_ & WRITE_XREF_STREAM) objectStreams_ = std::make_unique<CPDF_ObjectStreamWriter>();
  if (source_) sourceCopier_ = std::make_unique<CPDF_SourceCopier>(*source_);
  return StageResult::kNext;
}

CPDF_Creator::StageResult CPDF_Creator::HeaderStage(CPDF_PauseHook* pause) {
  CPDF_ArchiveSink sink = Sink();
  if (!(flags_ & WRITE_APPEND)) {
    const int version = versionOverride_ ? versionOverride_ : source_ ? source_->FileVersion() : 7;
    const bool written = sink.Text("%PDF-") && WriteVersion(sink, version) &&
                         sink.Text("\r\n%\xA1\xB3\xC5\xD7\r\n");
    return written ? StageResult::kNext : StageResult::kFail;
  }
  const int64_t length = source_->FileLength();
  if (flags_ & WRITE_APPEND_ONLY) {
    offset_ = length - source_->HeaderOffset();
    return StageResult::kNext;
  }
  // The source is copied whole; offsets stay relative to its header, as its own are.
  if (resumeIndex_ == 0) offset_ = -source_->HeaderOffset();
  CQZ_UniqueBlock<uint8_t> piece(QZ_AllocN<uint8_t>(kSourceCopyPiece, kQZ_AllocMayFail));
  if (!piece) return StageResult::kFail;
  while (static_cast<int64_t>(resumeIndex_) < length) {
    const size_t size =
        static_cast<size_t>(std::min<int64_t>(kSourceCopyPiece, length - resumeIndex_));
    if (!source_->File()->ReadAt(piece.get(), static_cast<int64_t>(resumeIndex_), size) ||
        !sink.Append(piece.get(), size)) {
      return StageResult::kFail;
    }
    resumeIndex_ += size;
    if (static_cast<int64_t>(resumeIndex_) < length && Paused(pause)) return StageResult::kPause;
  }
  return StageResult::kNext;
}

void CPDF_Creator::CollectReachable() {
  std::vector<uint32_t> roots;
  if (source_) {
    const CPDF_DictObj* trailer = source_->Trailer();
    CQZ_ByteStr key;
    for (int pos = trailer ? trailer->FirstEntry() : -1; pos >= 0;) {
      const CPDF_Obj* value = trailer->NextEntry(pos, &key);
      if (!IsDroppedTrailerKey(key, value, false)) PDF_CollectReferences(value, roots);
    }
  }
  // The trailer of a document built in memory refers to these; a source's names them too.
  for (const CPDF_DictObj* dict : {doc_->Catalog(), doc_->Info(), encryptDict_}) {
    if (dict && dict->IsIndirect()) roots.push_back(dict->ObjNum());
  }
  reachable_.Collect(doc_->Table(), source_, roots);
}

void CPDF_Creator::CollectNewObjects() {
  CPDF_ObjTable& table = doc_->Table();
  const uint32_t sourceCount = source_ ? source_->LastObjNum() + 1 : 0;
  const bool append = flags_ & WRITE_APPEND;
  if (!append) CollectReachable();
  for (const uint32_t objnum : table.HeldNumbers()) {
    const CPDF_Obj* obj = table.HeldObject(objnum);
    if (!obj) continue;
    // A full save writes only what the trailer reaches.
    if (!append && !reachable_.Contains(objnum)) continue;
    const bool isNew = objnum >= sourceCount || source_->EntryKind(objnum) == kXRefKindFree;
    // Deleted source objects still referred to are written in place by the old objects.
    if (obj->IsDeleted() && (append || objnum < sourceCount)) continue;
    // An incremental section must also carry the source objects the program changed, or the
    // changes would be lost.
    const bool changedSource = append && !isNew && obj->IsChanged() &&
                               source_->EntryKind(objnum) != kXRefKindObjStream;
    if (isNew || changedSource) newObjects_.push_back(objnum);
  }
  // Every object is recorded once, and so is each object stream holding some of them.
  const size_t records = reachable_.Objects().size() + newObjects_.size();
  written_.Reserve(records + records / kMaxObjectStreamMembers + kWrittenRecordsBeyondObjects);
}

CPDF_Creator::StageResult CPDF_Creator::OldObjectsStage(CPDF_PauseHook* pause) {
  const uint32_t count = source_->LastObjNum() + 1;
  const std::vector<CPDF_ReachableObjects::Object>& objects = reachable_.Objects();
  if (resumeIndex_ == 0) CountObjectStreamMembers();
  while (resumeIndex_ < objects.size() && objects[resumeIndex_].objnum < count) {
    const CPDF_ReachableObjects::Object& object = objects[resumeIndex_++];
    const int64_t before = offset_;
    if (!WriteSourceObject(object)) return StageResult::kFail;
    MemberWritten(object.objnum);
    if (offset_ != before && resumeIndex_ < objects.size() && Paused(pause)) {
      return StageResult::kPause;
    }
  }
  return StageResult::kNext;
}

void CPDF_Creator::CountObjectStreamMembers() {
  membersLeft_.clear();
  for (const CPDF_ReachableObjects::Object& object : reachable_.Objects()) {
    if (source_->EntryKind(object.objnum) == kXRefKindCompressed) {
      ++membersLeft_[static_cast<uint32_t>(source_->EntryOffset(object.objnum))];
    }
  }
}

// Without the release, every decoded object stream of the source would stay in memory until
// the save ends.
void CPDF_Creator::MemberWritten(uint32_t objnum) {
  if (source_->EntryKind(objnum) != kXRefKindCompressed) return;
  const uint32_t streamNum = static_cast<uint32_t>(source_->EntryOffset(objnum));
  const auto it = membersLeft_.find(streamNum);
  if (it == membersLeft_.end() || --it->second > 0) return;
  membersLeft_.erase(it);
  source_->ReleaseObjectStream(streamNum);
}

CPDF_Creator::StageResult CPDF_Creator::NewObjectsStage(CPDF_PauseHook* pause) {
  CPDF_ObjTable& table = doc_->Table();
  while (resumeIndex_ < newObjects_.size()) {
    const uint32_t objnum = newObjects_[resumeIndex_++];
    const CPDF_Obj* obj = table.HeldObject(objnum);
    if (!obj) continue;
    if (!(obj->IsDeleted() ? WriteNullObject(objnum) : WriteIndirectObject(objnum, obj))) {
      return StageResult::kFail;
    }
    if (resumeIndex_ < newObjects_.size() && Paused(pause)) return StageResult::kPause;
  }
  return StageResult::kNext;
}

CPDF_Creator::StageResult CPDF_Creator::EncryptionDictStage() {
  // An indirect dictionary already has a number of its own; only a direct one needs a number made
  // up for this save.
  if (!encryptDict_ || encryptDict_->IsIndirect()) return StageResult::kNext;
  // Takes the next unused number, after those already given to object streams: if the last was
  // 121, this is 122.
  encryptDictNum_ = ++lastObjNum_;
  RecordOffset(encryptDictNum_, offset_);
  CPDF_ArchiveSink sink = Sink();
  const bool written = sink.Decimal(encryptDictNum_) && sink.Text(" 0 obj\r\n") &&
                       PDF_WritePlain(sink, encryptDict_, this) && sink.Text("\r\nendobj\r\n");
  return written ? StageResult::kNext : StageResult::kFail;
}

// 0 stands for no encryption. For a direct dictionary the number is valid only after
// EncryptionDictStage.
uint32_t CPDF_Creator::EncryptionDictNumber() const {
  if (!encryptDict_) return 0;
  return encryptDict_->IsIndirect() ? encryptDict_->ObjNum() : encryptDictNum_;
}

bool CPDF_Creator::WriteTrailer() {
  CPDF_ArchiveSink sink = Sink();
  // A cross-reference stream carries the trailer entries in its own dictionary, so only the
  // classic form writes a `trailer` section.
  if (!(flags_ & WRITE_XREF_STREAM)) {
    if (!sink.Text("trailer\r\n<<") || !WriteTrailerEntries(false) || !sink.Text(">>")) {
      return false;
    }
  }
  if (!sink.Text("\r\nstartxref\r\n") || !sink.Decimal(xrefOffset_) ||
      !sink.Text("\r\n%%EOF\r\n")) {
    return false;
  }
  // A target file replaces the old one only here, after the last byte has been accepted; a
  // caller's archive is just flushed.
  if (targetFile_) return targetFile_->Commit();
  return archive_->FlushBuffer();
}
