// Equivalent: deep comparison of two objects.
#include <algorithm>

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/object_limits.h"
#include "pdf/objects/pdf_object.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"

namespace {

bool EquivalentAt(const CPDF_Obj* a, const CPDF_Obj* b, int depth);

// A read that fails counts as a difference, so true means equal sizes and either the same place in
// the same file or matching bytes throughout.
bool SameStreamBytes(const CPDF_StreamObj* a, const CPDF_StreamObj* b) {
  const uint64_t size = a->RawSize();
  if (size != b->RawSize()) return false;
  if (size == 0) return true;
  if (!a->InMemory() && !b->InMemory() && a->File() == b->File() &&
      a->FileOffset() == b->FileOffset()) {
    return true;
  }
  uint8_t chunkA[kStreamCompareChunk];
  uint8_t chunkB[kStreamCompareChunk];
  for (uint64_t offset = 0; offset < size; offset += kStreamCompareChunk) {
    // The last chunk may be short: a size of 2500 is compared as 1024, 1024 and 452 bytes.
    const uint64_t count = std::min<uint64_t>(kStreamCompareChunk, size - offset);
    if (!a->ReadRaw(offset, chunkA, count) || !b->ReadRaw(offset, chunkB, count)) return false;
    if (!std::equal(chunkA, chunkA + count, chunkB)) return false;
  }
  return true;
}

// Both objects must be non-null and of the same kind, because b is cast by the kind of a without a
// check.
bool SameKind(const CPDF_Obj* a, const CPDF_Obj* b, int depth) {
  switch (a->Kind()) {
    case kPdfBool:
      return AsBool(a)->Value() == AsBool(b)->Value();
    case kPdfNumber:
      // An integer and a real never match, whatever their values; two numbers of one form must
      // agree bit for bit, with no tolerance.
      return AsNumber(a)->IsInteger() == AsNumber(b)->IsInteger() &&
             AsNumber(a)->StoredBits() == AsNumber(b)->StoredBits();
    case kPdfString:
    case kPdfName:
      return TextView(a) == TextView(b);
    case kPdfArray: {
      const CPDF_ArrayObj* arrayA = AsArray(a);
      const CPDF_ArrayObj* arrayB = AsArray(b);
      if (Count(arrayA) != Count(arrayB)) return false;
      for (int i = 0; i < Count(arrayA); ++i) {
        if (!EquivalentAt(At(arrayA, i), At(arrayB, i), depth + 1)) return false;
      }
      return true;
    }
    case kPdfDict: {
      const CPDF_DictObj* dictA = AsDict(a);
      const CPDF_DictObj* dictB = AsDict(b);
      // With equal counts, one pass over A is enough. B is looked up by key, so the order of
      // entries does not matter.
      if (dictA->EntryCount() != dictB->EntryCount()) return false;
      CQZ_ByteStr key;
      for (int pos = dictA->FirstEntry(); pos >= 0;) {
        const CPDF_Obj* value = dictA->NextEntry(pos, &key);
        if (!EquivalentAt(value, Find(dictB, key), depth + 1)) return false;
      }
      return true;
    }
    case kPdfStream: {
      const CPDF_StreamObj* streamA = AsStream(a);
      const CPDF_StreamObj* streamB = AsStream(b);
      // The dictionaries go first, so stream bytes are read only when those already match.
      return EquivalentAt(streamA->Dict(), streamB->Dict(), depth + 1) &&
             SameStreamBytes(streamA, streamB);
    }
    case kPdfRef:
      // Two references are compared by what they name and are not followed, so equal objects under
      // different numbers do not match here.
      return AsRef(a)->RefNum() == AsRef(b)->RefNum() && AsRef(a)->RefGen() == AsRef(b)->RefGen();
    default:
      return true;
  }
}

bool EquivalentAt(const CPDF_Obj* a, const CPDF_Obj* b, int depth) {
  if (depth > kMaxObjectWalkDepth) return false;
  // Follow resolves whole chains, so each side is replaced at most once.
  for (;;) {
    if (a == b) return true;
    if (!a || !b) return false;
    // Only a pair of different kinds goes on to be followed. With a reference on one side and a
    // dictionary on the other, the reference gives way to its target and the loop compares again;
    // a target that cannot be followed ends in false.
    if (a->Kind() == b->Kind()) return SameKind(a, b, depth);
    const CPDF_Obj* target = AsRef(a) ? Follow(a) : nullptr;
    if (target) {
      a = target;
    } else if (AsRef(b)) {
      b = Follow(b);
    } else {
      return false;
    }
  }
}

}  // namespace

// Two null pointers are equivalent; a null and an object are not.
bool Equivalent(const CPDF_Obj* a, const CPDF_Obj* b) { return EquivalentAt(a, b, 0); }
