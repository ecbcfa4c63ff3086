#include "pdf/writer/creator.h"

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/source_file.h"
#include "pdf/objects/stream_object.h"
#include "pdf/parser/crypto/crypto_handler.h"
#include "pdf/parser/security/security_handler.h"
#include "pdf/writer/object_stream_writer.h"
#include "pdf/writer/source_copier.h"
#include "pdf/writer/target_file_archive.h"
#include "pdf/writer/writer_limits.h"

namespace {

IPDF_SourceFile* SourceFileOf(CPDF_Doc* doc) {
  IPDF_ObjectSource* source = doc->Table().Source();
  return source ? source->SourceFile() : nullptr;
}

}  // namespace

CPDF_Creator::CPDF_Creator(CPDF_Doc* doc) : doc_(doc), source_(SourceFileOf(doc)) {
  if (!source_) return;
  encryptDict_ = source_->EncryptionDict();
  crypto_ = source_->CryptoHandler();
  if (CPDF_SecurityHandler* security = source_->SecurityHandler()) {
    metadataEncrypted_ = security->MetadataEncrypted();
    standardHandler_ = security->AsStandard() != nullptr;
  }
}

CPDF_Creator::~CPDF_Creator() { End(); }

uint32_t CPDF_Creator::GenerationOf(uint32_t objnum) const {
  return source_ ? source_->EntryGeneration(objnum) : 0;
}

bool CPDF_Creator::SaveToPath(std::u16string_view path, uint32_t flags) {
  // An unfinished earlier save is dropped before its output is replaced.
  End();
  auto target = std::make_unique<CPDF_TargetFileArchive>(kCreatorArchiveBuffer);
  if (!target->Open(path)) return false;
  targetFile_ = std::move(target);
  return AttachAndBegin(flags);
}

bool CPDF_Creator::SaveToArchive(IQZ_BufferArchive* archive, uint32_t flags) {
  End();
  if (!archive) return false;
  archive_ = archive;
  return AttachAndBegin(flags);
}

bool CPDF_Creator::AttachAndBegin(uint32_t flags) {
  if (targetFile_) archive_ = targetFile_.get();
  const bool begun = Begin(flags);
  // Only a stepwise save that began well keeps its output attached, since Step still has to write
  // to it; otherwise it is released here.
  if (!begun || !(flags & WRITE_STEPWISE)) End();
  return begun;
}

bool CPDF_Creator::Begin(uint32_t flags) {
  if (!archive_) return false;
  stage_ = kStart;
  resumeIndex_ = 0;
  offset_ = 0;
  xrefOffset_ = 0;
  encryptDictNum_ = 0;
  lastObjNum_ = doc_->Table().LastObjNum();
  written_.Clear();
  newObjects_.clear();
  BuildFileIdentifiers();
  RecordConnectedEntries();
  if (source_ && source_->LastKnownPosition() > kMaxClassicOffset) flags |= WRITE_XREF_STREAM;
  flags_ = flags;
  if (flags & WRITE_STEPWISE) return true;
  return Step(nullptr) >= 0;
}

int CPDF_Creator::Step(CPDF_PauseHook* pause) {
  if (stage_ == kIdle || !archive_) return -1;
  while (stage_ != kDone) {
    switch (RunStage(pause)) {
      case StageResult::kNext:
        // The index belongs to one stage, so it restarts at 0 on each advance; a pause leaves both
        // values alone and the same stage resumes where it stopped.
        stage_ = static_cast<Stage>(stage_ + 1);
        resumeIndex_ = 0;
        break;
      case StageResult::kPause:
        return stage_;
      case StageResult::kFail:
        stage_ = kIdle;
        End();
        return -1;
    }
  }
  stage_ = kIdle;
  End();
  return 0;
}

CPDF_Creator::StageResult CPDF_Creator::RunStage(CPDF_PauseHook* pause) {
  const bool append = flags_ & WRITE_APPEND;
  switch (stage_) {
    case kStart:
      return StartStage();
    case kHeader:
      return HeaderStage(pause);
    case kCollect:
      CollectNewObjects();
      return StageResult::kNext;
    case kObjects:
      // The old objects are written by a full save of a parsed document only.
      if (append || !source_) stage_ = kOldObjects;
      return StageResult::kNext;
    case kOldObjects:
      return OldObjectsStage(pause);
    case kNewObjects:
      return NewObjectsStage(pause);
    case kEncryptionDict:
      return EncryptionDictStage();
    case kCrossReference:
      if (flags_ & WRITE_XREF_STREAM) {
        return WriteXRefStream() ? StageResult::kNext : StageResult::kFail;
      }
      return ClassicTableStage(pause);
    case kTrailer:
      return WriteTrailer() ? StageResult::kNext : StageResult::kFail;
    default:
      return StageResult::kFail;
  }
}

void CPDF_Creator::End() {
  objectStreams_.reset();
  sourceCopier_.reset();
  membersLeft_.clear();
  // `archive_` may point into `targetFile_`, so just one of them is cleared, and the pointer is
  // nulled along with the owner's release.
  if (targetFile_) targetFile_->Clear();
  else if (archive_) archive_->Clear();
  targetFile_.reset();
  archive_ = nullptr;
  newObjects_.clear();
  idArray_.reset();
  if (stage_ != kIdle) stage_ = kIdle;
}

void CPDF_Creator::RecordOffset(uint32_t objnum, int64_t offset) {
  written_.RecordOffset(objnum, offset);
}

// Built anew for each stream so that it carries the current crypto handler, which re-keying may
// have replaced. `metadata_` is set by StartStage, so this must not be used before it.
CPDF_StreamWriteContext CPDF_Creator::StreamContext() const {
  CPDF_StreamWriteContext context;
  context.crypto = crypto_;
  context.encryptDict = encryptDict_;
  context.generations = this;
  context.compress = compress_;
  context.metadata = metadata_;
  context.metadataEncrypted = metadataEncrypted_;
  context.standardHandler = standardHandler_;
  context.metadataWasCompressed = doc_->MetadataWasCompressed();
  return context;
}
