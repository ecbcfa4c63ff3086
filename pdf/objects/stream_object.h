// The stream kind: a dictionary and the stream's stored (still encoded) data, held in memory
// or left in the file. Decoding is the reader's job (IPDF_StreamDataDecoder).
#pragma once

#include <cstdint>

#include "base/mem_mgr.h"
#include "pdf/objects/pdf_object.h"

class CPDF_CryptoHandler;
class IQZ_FileRead;

// Storage marker of a stream whose data are held in memory.
inline constexpr uint32_t kMemoryStreamMarker = 0xFFFFFFFF;

class CPDF_StreamObj final : public CPDF_Obj {
 public:
  // A stream over `rawSize` bytes of `file` from absolute offset `fileOffset`, decrypted
  // through `crypto` (may be null) with generation `gen`. The stream owns `dict` (may be
  // null); a missing `Length` is added with the raw size. With `ownsFile` the file is
  // disposed with the stream; otherwise it must outlive the stream.
  static CPDF_Owned<CPDF_StreamObj> NewFileBacked(IQZ_FileRead* file, CPDF_CryptoHandler* crypto,
                                                  uint64_t fileOffset, uint64_t rawSize,
                                                  CPDF_DictObj* dict, uint32_t gen,
                                                  bool ownsFile = false);
  // A memory stream over `data` (a manager block of `rawSize` bytes, taken over; may be null
  // when the size is 0), owning `dict` (may be null). `Length` is left as the dict has it.
  static CPDF_Owned<CPDF_StreamObj> NewInMemory(CQZ_UniqueBlock<uint8_t> data, uint64_t rawSize,
                                                CPDF_DictObj* dict);

  CPDF_DictObj* Dict() const { return dict_; }
  uint64_t RawSize() const { return rawSize_; }
  bool InMemory() const { return marker_ == kMemoryStreamMarker; }

  // Memory streams: the stored bytes (null when there are none).
  const uint8_t* MemoryData() const { return InMemory() ? data_.memory : nullptr; }
  // File-backed streams: the file, the absolute offset of the first byte, the crypto handler
  // and the generation used to decrypt (null / 0 for memory streams).
  IQZ_FileRead* File() const { return InMemory() ? nullptr : data_.file; }
  uint64_t FileOffset() const { return InMemory() ? 0 : fileOffset_; }
  CPDF_CryptoHandler* CryptoHandler() const { return crypto_; }
  uint32_t Generation() const { return InMemory() ? 0 : marker_; }

  // Copies `count` stored bytes from `start` into `buffer`. False when the range does not lie
  // within the raw size or the file cannot supply it.
  bool ReadRaw(uint64_t start, uint8_t* buffer, uint64_t count) const;

  // The stream becomes a memory stream holding `size` bytes copied from `bytes` (no buffer
  // for 0 bytes), with no crypto handler; a dictionary is created when there is none,
  // `Length` is set and, unless `keepFilters`, `Filter` and `DecodeParms` are removed.
  // Marks the change; false when memory runs out (the stream is then unchanged).
  bool ReplaceData(const uint8_t* bytes, uint64_t size, bool keepFilters);
  // The same, taking over `bytes` (a manager block of `size` bytes).
  bool ReplaceData(CQZ_UniqueBlock<uint8_t> bytes, uint64_t size, bool keepFilters);
  // The stream becomes a memory stream of `size` bytes, copied from `bytes` when given and
  // zero otherwise. A given `dict` replaces the old dictionary (discarded). `Length` is set
  // when there is a dictionary. Marks the change; false when memory runs out (the stream is
  // then unchanged, and a given `dict` is discarded).
  bool ResetMemoryData(const uint8_t* bytes, uint64_t size, CPDF_DictObj* dict = nullptr);

  // Points a file-backed stream at a new place in `file` (a re-opened document). The stream
  // does not own the new file.
  void RebindFile(IQZ_FileRead* file, CPDF_CryptoHandler* crypto, uint64_t fileOffset,
                  uint64_t rawSize, uint32_t gen);

 private:
  friend class CPDF_Obj;
  explicit CPDF_StreamObj(CPDF_DictObj* dict);
  ~CPDF_StreamObj();

  // Frees the memory buffer or releases an owned file.
  void ReleaseData();
  // Installs `memory` (size bytes) as the data of a memory stream.
  void SetMemoryData(uint8_t* memory, uint64_t size);
  void AdoptDict(CPDF_DictObj* dict);
  // Length = the raw size, creating a dictionary when `create` is set and there is none.
  bool UpdateLength(bool create);

  CPDF_DictObj* dict_ = nullptr;
  uint64_t rawSize_ = 0;
  uint32_t marker_ = kMemoryStreamMarker;
  union {
    uint8_t* memory;
    IQZ_FileRead* file;
  } data_ = {nullptr};
  bool ownsFile_ = false;
  uint64_t fileOffset_ = 0;
  CPDF_CryptoHandler* crypto_ = nullptr;
};

CPDF_StreamObj* AsStream(CPDF_Obj* obj);
const CPDF_StreamObj* AsStream(const CPDF_Obj* obj);
// A stream of cross-reference data (`Type` `XRef`): a save writes its own, never the source's.
bool PDF_IsXRefStream(const CPDF_Obj* obj);
