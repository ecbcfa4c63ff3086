// Writes a whole document to a new file: the header, every surviving object of the source
// (unchanged ones copied byte for byte), the objects that exist only in memory, the
// cross-reference section and the trailer. An encrypted source stays encrypted.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/buffer_archive.h"
#include "base/grow_buf.h"
#include "base/mem_mgr.h"
#include "pdf/objects/pdf_object.h"
#include "pdf/syntax/object_serializer.h"
#include "pdf/syntax/output_sink.h"
#include "pdf/writer/reachable_objects.h"
#include "pdf/writer/stream_writer.h"
#include "pdf/writer/written_objects.h"

class CPDF_ArrayObj;
class CPDF_CryptoHandler;
class CPDF_DictObj;
class CPDF_Doc;
class CPDF_ObjectStreamWriter;
class CPDF_SourceCopier;
class CPDF_StreamObj;
class CPDF_TargetFileArchive;
class IPDF_SourceFile;

// Asked at every pause point of a stepwise save: true pauses now.
class CPDF_PauseHook {
 public:
  virtual bool NeedToPauseNow() = 0;

 protected:
  ~CPDF_PauseHook() = default;
};

class CPDF_Creator final : public CQZ_Object, private IPDF_GenerationSource {
 public:
  // Write flags.
  static constexpr uint32_t WRITE_APPEND = 1;       // incremental update after the source
  static constexpr uint32_t WRITE_APPEND_ONLY = 2;  // with WRITE_APPEND: the section alone
  static constexpr uint32_t WRITE_STEPWISE = 4;     // Begin prepares; the caller drives Step
  static constexpr uint32_t WRITE_XREF_STREAM = 8;  // object streams, cross-reference stream

  // A document opened from a file is saved from that file, through its source's SourceFile.
  explicit CPDF_Creator(CPDF_Doc* doc);
  ~CPDF_Creator();
  CPDF_Creator(const CPDF_Creator&) = delete;
  CPDF_Creator& operator=(const CPDF_Creator&) = delete;

  // Writes to a new file in the target's folder and renames it over `path` once it is
  // complete; a failed save leaves an existing target untouched and removes the new file.
  // Answers false with errno from the failing call.
  bool SaveToPath(std::u16string_view path, uint32_t flags);
  // Writes into `archive` (kept by the caller until the save is over).
  bool SaveToArchive(IQZ_BufferArchive* archive, uint32_t flags);

  bool Begin(uint32_t flags);
  // A positive stage number when paused, 0 when the file is complete, -1 on failure.
  int Step(CPDF_PauseHook* pause);
  // Releases the output; a save that did not complete leaves no file behind. Safe twice.
  void End();

  void SetCompress(bool compress) { compress_ = compress; }
  // 0 takes the source's header version.
  void SetVersion(int version) { versionOverride_ = version; }

  // The output's crypto handler: the source's, or the creator's own after re-keying.
  CPDF_CryptoHandler* CryptoHandler() const { return crypto_; }
  bool IsRekeyed() const { return rekeyed_; }

 private:
  enum Stage : int {
    kIdle = 0,
    kStart,
    kHeader,
    kCollect,
    kObjects,
    kOldObjects,
    kNewObjects,
    kEncryptionDict,
    kCrossReference,
    kTrailer,
    kDone,
  };
  // What a stage answers: go on to the next stage, pause, or fail.
  enum class StageResult { kNext, kPause, kFail };
  // How an object is placed with WRITE_XREF_STREAM.
  enum class Placement { kNormal, kObjectStream, kDrop };

  uint32_t GenerationOf(uint32_t objnum) const override;

  bool AttachAndBegin(uint32_t flags);
  StageResult RunStage(CPDF_PauseHook* pause);
  bool Paused(CPDF_PauseHook* pause) const { return pause && pause->NeedToPauseNow(); }

  // --- Stages (creator_stages.cpp) ---
  StageResult StartStage();
  StageResult HeaderStage(CPDF_PauseHook* pause);
  // What a full save writes: the objects the trailer reaches (reachable_).
  void CollectReachable();
  void CollectNewObjects();
  StageResult OldObjectsStage(CPDF_PauseHook* pause);
  void CountObjectStreamMembers();
  void MemberWritten(uint32_t objnum);
  StageResult NewObjectsStage(CPDF_PauseHook* pause);
  StageResult EncryptionDictStage();
  bool WriteTrailer();

  // --- Objects (creator_objects.cpp) ---
  bool WriteSourceObject(const CPDF_ReachableObjects::Object& object);
  bool WriteIndirectObject(uint32_t objnum, const CPDF_Obj* obj);
  // An object deleted by the program that something still refers to.
  bool WriteNullObject(uint32_t objnum);
  bool WriteCopiedBytes(uint32_t objnum, uint8_t kind, const CPDF_ObjectExtent& extent);
  bool MustSerialize(uint8_t kind, const CPDF_Obj* held) const;
  Placement PlacementOf(uint32_t objnum, const CPDF_Obj* obj) const;
  bool AddToObjectStream(uint32_t objnum, const CPDF_Obj* obj, const uint8_t* bytes,
                         size_t size);
  bool FlushObjectStream();
  void RecordOffset(uint32_t objnum, int64_t offset);
  CPDF_StreamWriteContext StreamContext() const;
  CPDF_ArchiveSink Sink() { return CPDF_ArchiveSink(*archive_, offset_); }

  // --- Identifiers and encryption (creator_security.cpp) ---
  void BuildFileIdentifiers();
  void Rekey();
  void RecordConnectedEntries();
  uint32_t EncryptionDictNumber() const;

  // --- Cross-reference sections (creator_xref_table.cpp, creator_xref_stream.cpp) ---
  StageResult ClassicTableStage(CPDF_PauseHook* pause);
  bool WriteXRefStream();
  bool WriteTrailerEntries(bool xrefStream);
  // Trailer entries that a save never carries over from the source: those it writes itself,
  // and those of a cross-reference stream's dictionary that describe the stream, not the
  // document.
  static bool IsDroppedTrailerKey(const CQZ_ByteStr& key, const CPDF_Obj* value, bool xrefStream);
  // One more than the highest number the section lists.
  int64_t TrailerSize();

  CPDF_Doc* doc_;
  IPDF_SourceFile* source_;
  bool compress_ = true;

  // Encryption state, taken from the source file at construction.
  CPDF_DictObj* encryptDict_ = nullptr;
  CPDF_CryptoHandler* crypto_ = nullptr;
  std::unique_ptr<CPDF_CryptoHandler> ownedCrypto_;
  bool rekeyed_ = false;
  bool metadataEncrypted_ = false;
  bool standardHandler_ = false;

  std::unique_ptr<CPDF_ObjectStreamWriter> objectStreams_;
  std::unique_ptr<CPDF_SourceCopier> sourceCopier_;
  CPDF_ReachableObjects reachable_;
  // Source object stream -> members not yet written; a stream is released after its last.
  std::unordered_map<uint32_t, uint32_t> membersLeft_;
  uint32_t lastObjNum_ = 0;
  // The number the encryption dictionary is written under when it is direct.
  uint32_t encryptDictNum_ = 0;

  IQZ_BufferArchive* archive_ = nullptr;
  std::unique_ptr<CPDF_TargetFileArchive> targetFile_;
  int64_t offset_ = 0;

  Stage stage_ = kIdle;
  uint64_t resumeIndex_ = 0;
  int64_t xrefOffset_ = 0;
  CPDF_WrittenObjects written_;
  // The subsections of the classic table being written, the one being written and its next
  // line.
  std::vector<CPDF_XRefRun> xrefRuns_;
  size_t xrefRun_ = 0;
  uint32_t xrefRunLine_ = 0;
  // The first written entry at or after the line being written.
  size_t xrefEntry_ = 0;
  // Numbers written by this save besides the source objects (ascending).
  std::vector<uint32_t> newObjects_;
  const CPDF_StreamObj* metadata_ = nullptr;
  CPDF_Owned<CPDF_ArrayObj> idArray_;
  int versionOverride_ = 0;
  uint32_t flags_ = 0;
};
