// The checked casts of every kind, in one place.
#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"

namespace {

// Compares the stored kind and then casts without a run-time type check, so each `kind` passed
// must be the one that T's constructor gives to CPDF_Obj, as kPdfArray is for CPDF_ArrayObj. Null
// and other kinds give null. A const object needs a const T, because static_cast cannot drop
// const.
template <typename T, typename Obj>
T* CastIf(Obj* obj, uint8_t kind) {
  return obj && obj->Kind() == kind ? static_cast<T*>(obj) : nullptr;
}

}  // namespace

CPDF_BoolObj* AsBool(CPDF_Obj* obj) { return CastIf<CPDF_BoolObj>(obj, kPdfBool); }
const CPDF_BoolObj* AsBool(const CPDF_Obj* obj) {
  return CastIf<const CPDF_BoolObj>(obj, kPdfBool);
}
CPDF_NumberObj* AsNumber(CPDF_Obj* obj) { return CastIf<CPDF_NumberObj>(obj, kPdfNumber); }
const CPDF_NumberObj* AsNumber(const CPDF_Obj* obj) {
  return CastIf<const CPDF_NumberObj>(obj, kPdfNumber);
}
CPDF_StringObj* AsString(CPDF_Obj* obj) { return CastIf<CPDF_StringObj>(obj, kPdfString); }
const CPDF_StringObj* AsString(const CPDF_Obj* obj) {
  return CastIf<const CPDF_StringObj>(obj, kPdfString);
}
CPDF_NameObj* AsName(CPDF_Obj* obj) { return CastIf<CPDF_NameObj>(obj, kPdfName); }
const CPDF_NameObj* AsName(const CPDF_Obj* obj) {
  return CastIf<const CPDF_NameObj>(obj, kPdfName);
}
// Only AsRef accepts a reference; the other casts give null for it, so callers that want the
// target use Follow first.
CPDF_RefObj* AsRef(CPDF_Obj* obj) { return CastIf<CPDF_RefObj>(obj, kPdfRef); }
const CPDF_RefObj* AsRef(const CPDF_Obj* obj) { return CastIf<const CPDF_RefObj>(obj, kPdfRef); }
CPDF_ArrayObj* AsArray(CPDF_Obj* obj) { return CastIf<CPDF_ArrayObj>(obj, kPdfArray); }
const CPDF_ArrayObj* AsArray(const CPDF_Obj* obj) {
  return CastIf<const CPDF_ArrayObj>(obj, kPdfArray);
}
// A stream has its own kind and gives null here; its dictionary is reached through Dict().
CPDF_DictObj* AsDict(CPDF_Obj* obj) { return CastIf<CPDF_DictObj>(obj, kPdfDict); }
const CPDF_DictObj* AsDict(const CPDF_Obj* obj) {
  return CastIf<const CPDF_DictObj>(obj, kPdfDict);
}
CPDF_StreamObj* AsStream(CPDF_Obj* obj) { return CastIf<CPDF_StreamObj>(obj, kPdfStream); }
const CPDF_StreamObj* AsStream(const CPDF_Obj* obj) {
  return CastIf<const CPDF_StreamObj>(obj, kPdfStream);
}
