/*
 * Holds a stream's dictionary together with its stored bytes, which lie either in an owned memory
 * block or in a range of a file. marker_ tells which member of the data_ union is live, so
 * ReleaseData has to run before marker_ or data_ changes. The replacing methods get their new
 * block first, then release the old data, install the new, bring Length up to date and mark the
 * change.
 */
#include "pdf/objects/stream_object.h"

#include <cstring>

#include "base/stream_interfaces.h"
#include "pdf/objects/dict_object.h"

namespace {

// A generation equal to the memory marker would make a file-backed stream look like a
// memory stream; the reader maps generation -1 to -2 for the same reason.
uint32_t FileGeneration(uint32_t gen) {
  return gen == kMemoryStreamMarker ? kMemoryStreamMarker - 1 : gen;
}

// A manager block holding `size` bytes copied from `bytes`, zero when `bytes` is null; null
// for size 0. `ok` is false when the block cannot be allocated.
CQZ_UniqueBlock<uint8_t> CopyBlock(const uint8_t* bytes, uint64_t size, bool& ok) {
  ok = true;
  // An empty copy succeeds with a null block, so callers must test `ok` and not the pointer.
  if (size == 0) return nullptr;
  CQZ_UniqueBlock<uint8_t> block(QZ_AllocN<uint8_t>(size, kQZ_AllocMayFail));
  if (!block) {
    ok = false;
    return nullptr;
  }
  if (bytes) {
    std::memcpy(block.get(), bytes, size);
  } else {
    std::memset(block.get(), 0, size);
  }
  return block;
}

}  // namespace

CPDF_StreamObj::CPDF_StreamObj(CPDF_DictObj* dict) : CPDF_Obj(kPdfStream) { AdoptDict(dict); }

CPDF_StreamObj::~CPDF_StreamObj() {
  ReleaseData();
  DiscardChild(dict_);
}

CPDF_Owned<CPDF_StreamObj> CPDF_StreamObj::NewFileBacked(IQZ_FileRead* file,
                                                         CPDF_CryptoHandler* crypto,
                                                         uint64_t fileOffset, uint64_t rawSize,
                                                         CPDF_DictObj* dict, uint32_t gen,
                                                         bool ownsFile) {
  CPDF_Owned<CPDF_StreamObj> stream(new CPDF_StreamObj(dict));
  // Without a stream no constructor has run and nothing has adopted `dict`, so it is discarded
  // here to keep the promise that it is taken over.
  if (!stream) {
    Discard(dict);
    return stream;
  }
  stream->marker_ = FileGeneration(gen);
  stream->data_.file = file;
  stream->ownsFile_ = ownsFile;
  stream->fileOffset_ = fileOffset;
  stream->rawSize_ = rawSize;
  stream->crypto_ = crypto;
  // A Length already present stays as it is, even when it differs from rawSize.
  if (stream->dict_ && !HasKey(stream->dict_, "Length")) stream->UpdateLength(false);
  // Comes after the Length entry is added, so that completing the dictionary does not make a newly
  // built stream count as changed.
  stream->SetChangedMark(false);
  return stream;
}

CPDF_Owned<CPDF_StreamObj> CPDF_StreamObj::NewInMemory(CQZ_UniqueBlock<uint8_t> data,
                                                       uint64_t rawSize, CPDF_DictObj* dict) {
  CPDF_Owned<CPDF_StreamObj> stream(new CPDF_StreamObj(dict));
  if (!stream) {
    Discard(dict);
    return stream;
  }
  // Without a buffer there are no bytes, whatever size was claimed. The size is taken before
  // the buffer is released: the order in which arguments are evaluated is unspecified.
  const uint64_t size = data ? rawSize : 0;
  stream->SetMemoryData(data.release(), size);
  return stream;
}

void CPDF_StreamObj::AdoptDict(CPDF_DictObj* dict) {
  // A dictionary that something else owns cannot become this stream's.
  if (dict && !CanAdopt(dict)) dict = nullptr;
  if (dict && dict->IsIndirect()) dict = nullptr;
  // A refused dictionary leaves dict_ null and is not discarded here. ResetMemoryData reads that
  // null as the refusal.
  dict_ = dict;
  if (dict_) dict_->container_ = this;
}

void CPDF_StreamObj::ReleaseData() {
  if (InMemory()) {
    QZ_Free(data_.memory);
  } else if (ownsFile_ && data_.file) {
    data_.file->Dispose();
  }
  // Clearing the pointer and the ownership flag keeps a later call, such as the destructor's, from
  // releasing the same data twice.
  data_.memory = nullptr;
  ownsFile_ = false;
}

// Overwrites the pointer without freeing what it held, so an existing stream must go through
// ReleaseData first.
void CPDF_StreamObj::SetMemoryData(uint8_t* memory, uint64_t size) {
  marker_ = kMemoryStreamMarker;
  data_.memory = memory;
  rawSize_ = size;
  fileOffset_ = 0;
  crypto_ = nullptr;
}

bool CPDF_StreamObj::UpdateLength(bool create) {
  if (!dict_ && create) AdoptDict(CPDF_DictObj::New().release());
  if (!dict_) return false;
  return dict_->PutInt64("Length", static_cast<int64_t>(rawSize_));
}

bool CPDF_StreamObj::ReadRaw(uint64_t start, uint8_t* buffer, uint64_t count) const {
  // Compares by subtraction because start + count could wrap around. With rawSize_ 10 and start 8,
  // a count of 2 passes and 3 fails; start 10 passes only with count 0.
  if (start > rawSize_ || count > rawSize_ - start) return false;
  if (count == 0) return true;
  if (InMemory()) {
    std::memcpy(buffer, data_.memory + start, count);
    return true;
  }
  return data_.file &&
         data_.file->ReadAt(buffer, static_cast<int64_t>(fileOffset_ + start), count);
}

bool CPDF_StreamObj::ReplaceData(const uint8_t* bytes, uint64_t size, bool keepFilters) {
  bool ok = false;
  // The copy is made before the old data are released, so `bytes` may point into this stream's own
  // buffer.
  CQZ_UniqueBlock<uint8_t> copy = CopyBlock(bytes, size, ok);
  return ok && ReplaceData(std::move(copy), size, keepFilters);
}

bool CPDF_StreamObj::ReplaceData(CQZ_UniqueBlock<uint8_t> bytes, uint64_t size,
                                 bool keepFilters) {
  if (size > 0 && !bytes) return false;
  ReleaseData();
  SetMemoryData(bytes.release(), size);
  UpdateLength(true);
  // The old filters describe the old encoding; left in place, they would have the new bytes
  // decoded by a chain that does not fit them.
  if (!keepFilters && dict_) {
    dict_->Remove("Filter");
    dict_->Remove("DecodeParms");
  }
  MarkChanged();
  return true;
}

bool CPDF_StreamObj::ResetMemoryData(const uint8_t* bytes, uint64_t size, CPDF_DictObj* dict) {
  bool ok = false;
  CQZ_UniqueBlock<uint8_t> copy = CopyBlock(bytes, size, ok);
  if (!ok) {
    // The stream's own dictionary may be passed back in, and must then survive the failure.
    if (dict != dict_) Discard(dict);
    return false;
  }
  if (dict && dict != dict_) {
    // The old dictionary is set aside until AdoptDict has accepted the new one, and is put back if
    // it was refused.
    CPDF_DictObj* old = dict_;
    dict_ = nullptr;
    AdoptDict(dict);
    if (dict_) {
      DiscardChild(old);
    } else {
      dict_ = old;
    }
  }
  ReleaseData();
  SetMemoryData(copy.release(), size);
  // Creates no dictionary when there is none. Filter and DecodeParms stay as they are, unlike in
  // ReplaceData without keepFilters.
  UpdateLength(false);
  MarkChanged();
  return true;
}

void CPDF_StreamObj::RebindFile(IQZ_FileRead* file, CPDF_CryptoHandler* crypto,
                                uint64_t fileOffset, uint64_t rawSize, uint32_t gen) {
  // Must come before marker_ is set: with a file marker in place, a memory buffer would be taken
  // for a file pointer and not freed. Neither Length nor the change mark is touched.
  ReleaseData();
  marker_ = FileGeneration(gen);
  data_.file = file;
  fileOffset_ = fileOffset;
  rawSize_ = rawSize;
  crypto_ = crypto;
}

bool PDF_IsXRefStream(const CPDF_Obj* obj) {
  const CPDF_StreamObj* stream = AsStream(obj);
  return stream && TextViewAt(stream->Dict(), "Type") == CQZ_ByteView("XRef");
}
