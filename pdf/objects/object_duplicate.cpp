// Duplicate: a new direct copy of an object tree.
#include <algorithm>
#include <unordered_set>

#include "base/grow_buf.h"
#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/object_limits.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/pdf_object.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_data_decoder.h"
#include "pdf/objects/stream_object.h"

namespace {

// Copies an object tree by recursion, with one instance for each Duplicate call. A null from Copy
// has two meanings, so the container copies check failed_ after each child before they use the
// result. On failure every level returns null, and its CPDF_Owned frees the part built so far.
class CPDF_Duplicator {
 public:
  explicit CPDF_Duplicator(bool followRefs) : followRefs_(followRefs) {}

  // A copy of `obj`, or null: either because a reference could not be followed (the element
  // is then left out) or because the copy failed (failed_ is set).
  CPDF_Obj* Copy(const CPDF_Obj* obj, int depth, const IPDF_StreamDataDecoder* decoder);

  bool Failed() const { return failed_; }

 private:
  // Every creation goes through here: a null result is a failure.
  template <typename T>
  CPDF_Obj* Created(CPDF_Owned<T> obj) {
    // A null that is not a failure must bypass this function, as CopyRef does when a target is not
    // found.
    if (!obj) failed_ = true;
    return obj.release();
  }
  CPDF_Obj* CopyArray(const CPDF_ArrayObj* array, int depth,
                      const IPDF_StreamDataDecoder* decoder);
  CPDF_Obj* CopyDict(const CPDF_DictObj* dict, int depth, const IPDF_StreamDataDecoder* decoder);
  CPDF_Obj* CopyStream(const CPDF_StreamObj* stream, int depth,
                       const IPDF_StreamDataDecoder* decoder);
  CPDF_Obj* CopyRef(const CPDF_RefObj* ref, int depth, const IPDF_StreamDataDecoder* decoder);

  const bool followRefs_;
  // Never cleared once set: one failure gives up the whole copy.
  bool failed_ = false;
  // Numbers of the references followed so far in the whole run, not just on the current path. A
  // second reference to object 7 therefore stays a reference, which ends cycles and keeps a shared
  // object from being expanded again and again.
  std::unordered_set<uint32_t> expanded_;
};

CPDF_Obj* CPDF_Duplicator::Copy(const CPDF_Obj* obj, int depth,
                                const IPDF_StreamDataDecoder* decoder) {
  // Bounds the recursion. Containers, stream dictionaries and followed references each add one
  // level; an object exactly at the limit is still copied.
  if (depth > kMaxObjectWalkDepth) {
    failed_ = true;
    return nullptr;
  }
  switch (KindOf(obj)) {
    case kPdfBool:
      return Created(CPDF_BoolObj::New(AsBool(obj)->Value()));
    case kPdfNumber: {
      const CPDF_NumberObj* number = AsNumber(obj);
      return number->IsInteger() ? Created(CPDF_NumberObj::NewInt(number->IntValue()))
                                 : Created(CPDF_NumberObj::NewReal(number->RealValue()));
    }
    case kPdfString: {
      const CPDF_StringObj* string = AsString(obj);
      return Created(CPDF_StringObj::New(string->Bytes(), string->IsHex()));
    }
    case kPdfName:
      return Created(CPDF_NameObj::New(AsName(obj)->Bytes()));
    case kPdfNull:
      return Created(CPDF_NullObj::New());
    case kPdfArray:
      return CopyArray(AsArray(obj), depth, decoder);
    case kPdfDict:
      return CopyDict(AsDict(obj), depth, decoder);
    case kPdfStream:
      return CopyStream(AsStream(obj), depth, decoder);
    case kPdfRef:
      return CopyRef(AsRef(obj), depth, decoder);
    default:
      // Neither a copy nor a failure: a container leaves the element out.
      return nullptr;
  }
}

CPDF_Obj* CPDF_Duplicator::CopyArray(const CPDF_ArrayObj* array, int depth,
                                     const IPDF_StreamDataDecoder* decoder) {
  CPDF_Owned<CPDF_ArrayObj> copy = CPDF_ArrayObj::New();
  // The owner is null here; Created is called for its effect of setting failed_.
  if (!copy) return Created(std::move(copy));
  for (int i = 0; i < Count(array); ++i) {
    CPDF_Obj* element = Copy(At(array, i), depth + 1, decoder);
    // Tested before `element`, because null alone may just mean a reference without a target. Such
    // an element is skipped and later ones move down: a, missing, b becomes a, b.
    if (failed_) {
      Discard(element);
      return nullptr;
    }
    if (element && !copy->Push(element)) {
      failed_ = true;
      return nullptr;
    }
  }
  return copy.release();
}

CPDF_Obj* CPDF_Duplicator::CopyDict(const CPDF_DictObj* dict, int depth,
                                    const IPDF_StreamDataDecoder* decoder) {
  CPDF_Owned<CPDF_DictObj> copy = CPDF_DictObj::New();
  if (!copy) return Created(std::move(copy));
  CQZ_ByteStr key;
  for (int pos = dict->FirstEntry(); pos >= 0;) {
    const CPDF_Obj* value = dict->NextEntry(pos, &key);
    CPDF_Obj* element = Copy(value, depth + 1, decoder);
    if (failed_) {
      Discard(element);
      return nullptr;
    }
    // AddEntry rather than Put, so that a key repeated in the source keeps both entries in the
    // copy. Put would replace the first value with the second.
    if (element && !copy->AddEntry(key, element)) {
      failed_ = true;
      return nullptr;
    }
  }
  return copy.release();
}

CPDF_Obj* CPDF_Duplicator::CopyStream(const CPDF_StreamObj* stream, int depth,
                                      const IPDF_StreamDataDecoder* decoder) {
  CPDF_Owned<CPDF_DictObj> dict;
  if (stream->Dict()) {
    // A dictionary copies to a dictionary or fails, so the cast loses nothing.
    dict.reset(AsDict(Copy(stream->Dict(), depth + 1, decoder)));
    if (failed_) return nullptr;
  }
  const uint64_t size = stream->RawSize();
  CQZ_UniqueBlock<uint8_t> data;
  uint64_t dataSize = size;
  if (!stream->InMemory() && stream->CryptoHandler()) {
    // Encrypted bytes in the file: only the reader can decrypt them.
    CQZ_GrowBuf plain;
    if (!decoder || !decoder->ReadStreamData(*stream, true, plain)) {
      failed_ = true;
      return nullptr;
    }
    // Decryption can change the length, so the raw size no longer applies.
    dataSize = plain.GetSize();
    if (dataSize > 0) {
      data.reset(QZ_AllocN<uint8_t>(dataSize, kQZ_AllocMayFail));
      if (!data) {
        failed_ = true;
        return nullptr;
      }
      std::copy(plain.Data(), plain.Data() + dataSize, data.get());
    }
  } else if (size > 0) {
    data.reset(QZ_AllocN<uint8_t>(size, kQZ_AllocMayFail));
    if (!data || !stream->ReadRaw(0, data.get(), size)) {
      failed_ = true;
      return nullptr;
    }
  }
  // A stream without bytes arrives with null `data` and size 0. The block and the dictionary are
  // both handed over to the new stream.
  return Created(CPDF_StreamObj::NewInMemory(std::move(data), dataSize, dict.release()));
}

CPDF_Obj* CPDF_Duplicator::CopyRef(const CPDF_RefObj* ref, int depth,
                                   const IPDF_StreamDataDecoder* decoder) {
  if (!followRefs_ || expanded_.contains(ref->RefNum())) {
    // The new reference keeps the source's table and number, so it names the same object and not a
    // copy of it.
    return Created(CPDF_RefObj::New(ref->Table(), ref->RefNum()));
  }
  // Recorded before the target is copied. If object 5 contains a reference to 5, the inner one
  // finds the number here and stays a reference; recorded afterwards, the copy would descend until
  // the depth limit made it fail.
  expanded_.insert(ref->RefNum());
  const CPDF_Obj* target = Follow(ref);
  if (!target) return nullptr;
  // The target's encrypted streams belong to the reference's own table, so that table's decoder
  // takes over for everything below; without one, the current decoder stays in use.
  if (ref->Table() && ref->Table()->StreamDecoder()) decoder = ref->Table()->StreamDecoder();
  return Copy(target, depth + 1, decoder);
}

}  // namespace

// The caller's decoder serves until a followed reference leads to a table with its own. Null means
// either that the copy failed or that there was nothing to copy.
CPDF_Owned<CPDF_Obj> Duplicate(const CPDF_Obj* obj, bool followRefs,
                               const IPDF_StreamDataDecoder* decoder) {
  CPDF_Duplicator duplicator(followRefs);
  CPDF_Owned<CPDF_Obj> copy(duplicator.Copy(obj, 0, decoder));
  if (duplicator.Failed()) copy.reset();
  return copy;
}
