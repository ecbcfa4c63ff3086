/*
 * Answers questions about a PDF object by branching on its stored kind code, and manages object
 * lifetime through the container link. The converting functions first resolve references through
 * Follow, which asks the reference's table for the target, and treat null as a missing value. A
 * direct object belongs to the container that holds it, an indirect one to the object table, and
 * Discard frees only what neither owns.
 */
#include "pdf/objects/pdf_object.h"

#include <cmath>
#include <limits>

#include "base/number_text.h"
#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/object_limits.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"

// The base destructor is protected and not virtual, so each delete has to name the concrete class.
// A new kind needs its own case, since the default frees nothing.
void CPDF_Obj::Destroy(CPDF_Obj* obj) {
  switch (obj->kind_) {
    case kPdfBool:
      delete static_cast<CPDF_BoolObj*>(obj);
      break;
    case kPdfNumber:
      delete static_cast<CPDF_NumberObj*>(obj);
      break;
    case kPdfString:
      delete static_cast<CPDF_StringObj*>(obj);
      break;
    case kPdfName:
      delete static_cast<CPDF_NameObj*>(obj);
      break;
    case kPdfArray:
      delete static_cast<CPDF_ArrayObj*>(obj);
      break;
    case kPdfDict:
      delete static_cast<CPDF_DictObj*>(obj);
      break;
    case kPdfStream:
      delete static_cast<CPDF_StreamObj*>(obj);
      break;
    case kPdfNull:
      delete static_cast<CPDF_NullObj*>(obj);
      break;
    case kPdfRef:
      delete static_cast<CPDF_RefObj*>(obj);
      break;
    default:
      break;
  }
}

// Only the outermost mark is set: for a number inside an array inside a dictionary, the dictionary
// gets it and the array's own mark stays as it was.
void CPDF_Obj::MarkChanged() {
  CPDF_Obj* outer = this;
  while (outer->container_) outer = outer->container_;
  outer->changed_ = 1;
}

bool CPDF_Obj::IsSelfOrContainer(const CPDF_Obj* obj) const {
  for (const CPDF_Obj* p = this; p; p = p->container_) {
    if (p == obj) return true;
  }
  return false;
}

bool CPDF_Obj::CanAdopt(const CPDF_Obj* obj) const {
  // The object table owns an indirect object, so the single-owner checks below do not apply to it.
  if (obj->IsIndirect()) return true;
  // A held object would end up with two owners, an ancestor would own itself.
  return !obj->container_ && !IsSelfOrContainer(obj);
}

void CPDF_Obj::DiscardChild(CPDF_Obj* child) {
  if (!child) return;
  // The link is cleared first because Discard skips held objects. An indirect child is only
  // detached, not destroyed.
  child->container_ = nullptr;
  Discard(child);
}

void Discard(CPDF_Obj* obj) {
  if (obj && !obj->IsIndirect() && !obj->container_) CPDF_Obj::Destroy(obj);
}

uint8_t KindOf(const CPDF_Obj* obj) { return obj ? obj->Kind() : uint8_t{kPdfNoKind}; }

uint8_t TargetKind(const CPDF_Obj* obj) {
  const CPDF_RefObj* ref = AsRef(obj);
  if (!ref) return KindOf(obj);
  // Asks the table for the kind alone instead of calling Follow, which would fetch the object
  // itself.
  return ref->Table() ? ref->Table()->KindOf(ref->RefNum()) : uint8_t{kPdfNoKind};
}

CPDF_Obj* Follow(CPDF_Obj* obj) {
  // The extra pass inspects the last target: with a limit of 2, passes 0 and 1 each replace a
  // reference, and pass 2 returns the result or gives up if it is still a reference.
  for (int hops = 0; hops <= kMaxReferenceChain; ++hops) {
    const CPDF_RefObj* ref = AsRef(obj);
    if (!ref) return obj;
    obj = ref->Table() ? ref->Table()->ObjectAt(ref->RefNum()) : nullptr;
  }
  // A longer chain is taken for a loop of references.
  return nullptr;
}

const CPDF_Obj* Follow(const CPDF_Obj* obj) { return Follow(const_cast<CPDF_Obj*>(obj)); }

CQZ_ByteStr ToText(const CPDF_Obj* obj) {
  obj = Follow(obj);
  switch (KindOf(obj)) {
    case kPdfBool:
      return AsBool(obj)->Value() ? "true" : "false";
    case kPdfNumber: {
      const CPDF_NumberObj* number = AsNumber(obj);
      if (number->IsInteger()) return QZ_IntToStr(static_cast<int32_t>(number->IntValue()));
      return QZ_RealToStr(static_cast<float>(number->RealValue()));
    }
    case kPdfString:
    case kPdfName:
      return CQZ_ByteStr(TextView(obj));
    default:
      return CQZ_ByteStr();
  }
}

CQZ_ByteView TextView(const CPDF_Obj* obj) {
  obj = Follow(obj);
  if (const CPDF_StringObj* string = AsString(obj)) return string->Bytes().AsView();
  if (const CPDF_NameObj* name = AsName(obj)) return name->Bytes().AsView();
  return CQZ_ByteView();
}

// A boolean gives 0 here, whereas ToInt turns true into 1.
float ToReal(const CPDF_Obj* obj) {
  const CPDF_NumberObj* number = AsNumber(Follow(obj));
  if (!number) return 0;
  if (number->IsInteger()) return static_cast<float>(static_cast<int32_t>(number->IntValue()));
  return static_cast<float>(number->RealValue());
}

namespace {

// A real truncated toward zero; values outside the target range are cut to it rather than
// left undefined.
template <typename Int>
Int TruncateReal(double value) {
  constexpr double kMin = static_cast<double>(std::numeric_limits<Int>::min());
  constexpr double kMax = static_cast<double>(std::numeric_limits<Int>::max());
  // NaN fails both comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  if (value <= kMin) return std::numeric_limits<Int>::min();
  // For int64_t, kMax rounds up to 2^63, one past the largest value, so equality has to be cut too
  // or the cast would overflow.
  if (value >= kMax) return std::numeric_limits<Int>::max();
  return static_cast<Int>(value);
}

}  // namespace

int32_t ToInt(const CPDF_Obj* obj) {
  obj = Follow(obj);
  if (const CPDF_BoolObj* boolean = AsBool(obj)) return boolean->Value() ? 1 : 0;
  const CPDF_NumberObj* number = AsNumber(obj);
  if (!number) return 0;
  // Integers wrap where reals are cut: the integer 4294967296 gives 0, the real 4294967296.0 gives
  // 2147483647.
  if (number->IsInteger()) return static_cast<int32_t>(number->IntValue());
  return TruncateReal<int32_t>(number->RealValue());
}

int64_t ToInt64(const CPDF_Obj* obj) {
  obj = Follow(obj);
  if (const CPDF_BoolObj* boolean = AsBool(obj)) return boolean->Value() ? 1 : 0;
  const CPDF_NumberObj* number = AsNumber(obj);
  if (!number) return 0;
  if (number->IsInteger()) return number->IntValue();
  return TruncateReal<int64_t>(number->RealValue());
}

CPDF_DictObj* ToDict(CPDF_Obj* obj) {
  if (const CPDF_RefObj* ref = AsRef(obj)) {
    // An indirect reference naming itself would otherwise be followed to itself.
    if (ref->IsIndirect() && ref->ObjNum() == ref->RefNum()) return nullptr;
    obj = Follow(obj);
  }
  if (CPDF_DictObj* dict = AsDict(obj)) return dict;
  if (CPDF_StreamObj* stream = AsStream(obj)) return stream->Dict();
  return nullptr;
}

const CPDF_DictObj* ToDict(const CPDF_Obj* obj) { return ToDict(const_cast<CPDF_Obj*>(obj)); }
