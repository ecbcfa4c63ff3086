// The ExtGState that written content selects with `gs`: an existing dictionary of the host's
// resources that expresses the change from the previous object's state, or a new one.
#include <array>

#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/page/ext_params.h"
#include "pdf/page/object_host.h"

namespace {

// Every key an ExtGState may hold, in row order. Rows below kWrittenRows are the ones written
// and compared; the others are known and ignored when an existing dictionary is matched.
constexpr std::array<const char*, 18> kExtGStateKeys = {
    "BM", "SMask", "CA", "ca", "AIS", "TR", "TR2", "SA", "TK",
    "OP", "op", "OPM", "BG", "BG2", "UCR", "UCR2", "HT", "SM"};
constexpr int kWrittenRows = 6;
constexpr int kRowBlend = 0;
constexpr int kRowSoftMask = 1;
constexpr int kRowStrokeAlpha = 2;
constexpr int kRowFillAlpha = 3;
constexpr int kRowAlphaIsShape = 4;
constexpr int kRowTransfer = 5;

// The row of `key`, -1 for a key that no ExtGState holds.
int RowOf(CQZ_ByteView key) {
  for (size_t row = 0; row < kExtGStateKeys.size(); ++row) {
    if (key == kExtGStateKeys[row]) return static_cast<int>(row);
  }
  return -1;
}

// A none record differs from everything.
bool RowDiffers(int row, const CPDF_ExtParams* previous, const CPDF_ExtParams* next) {
  if (!previous || !next) return true;
  switch (row) {
    case kRowBlend:
      return previous->blendName != next->blendName;
    case kRowSoftMask:
      return previous->softMask != next->softMask;
    case kRowStrokeAlpha:
      return previous->strokeAlpha != next->strokeAlpha;
    case kRowFillAlpha:
      return previous->fillAlpha != next->fillAlpha;
    case kRowAlphaIsShape:
      return previous->alphaIsShape != next->alphaIsShape;
    case kRowTransfer:
      return previous->transfer != next->transfer;
    default:
      return false;
  }
}

// An object or its stand-in name when there is none (SMask /None, TR /Identity).
bool SameOrEquivalent(const CPDF_Obj* value, const CPDF_Obj* wanted, CQZ_ByteView noneName) {
  if (!wanted) return KindOf(value) == kPdfName && TextView(value) == noneName;
  return value == wanted || Equivalent(value, wanted);
}

bool ValueMatches(int row, const CPDF_Obj* value, const CPDF_ExtParams& next) {
  switch (row) {
    case kRowBlend:
      return ToText(value) == next.blendName;
    case kRowSoftMask:
      return SameOrEquivalent(value, next.softMask, "None");
    case kRowStrokeAlpha:
      return ToReal(value) == next.strokeAlpha;
    case kRowFillAlpha:
      return ToReal(value) == next.fillAlpha;
    case kRowAlphaIsShape:
      return ToInt(value) == next.alphaIsShape;
    case kRowTransfer:
      return SameOrEquivalent(value, next.transfer, "Identity");
    default:
      return true;
  }
}

// Whether `existing` changes `previous` into `next`: no key outside the table, the written
// keys it holds carry next's values, and every differing written row is among them.
bool Matches(const CPDF_DictObj* existing, const CPDF_ExtParams* previous,
             const CPDF_ExtParams& next) {
  if (!existing) return false;
  CQZ_ByteStr key;
  for (int pos = existing->FirstEntry(); pos >= 0;) {
    const CPDF_Obj* value = existing->NextEntry(pos, &key);
    if (key == "Type") continue;
    const int row = RowOf(key);
    if (row < 0) return false;
    if (row >= kWrittenRows) continue;
    if (!ValueMatches(row, Follow(value), next)) return false;
  }
  for (int row = 0; row < kWrittenRows; ++row) {
    if (RowDiffers(row, previous, &next) && !HasKey(existing, kExtGStateKeys[row])) return false;
  }
  return true;
}

// An indirect object is referred to; a direct one, held by its own container, is copied.
CPDF_Obj* CopyOrRefer(CPDF_Obj* obj) {
  if (obj->IsIndirect()) return obj;
  return Duplicate(obj).release();
}

// The value of a differing written row in the new dictionary.
bool PutRow(CPDF_DictObj* dict, int row, const CPDF_ExtParams& next, CPDF_ObjTable& table) {
  switch (row) {
    case kRowBlend:
      return dict->PutName("BM", next.blendName);
    case kRowSoftMask:
      if (!next.softMask) return dict->PutName("SMask", "None");
      return dict->Put("SMask", CopyOrRefer(next.softMask), &table);
    case kRowStrokeAlpha:
      return dict->PutReal("CA", next.strokeAlpha);
    case kRowFillAlpha:
      return dict->PutReal("ca", next.fillAlpha);
    case kRowAlphaIsShape:
      return dict->PutBool("AIS", next.alphaIsShape != 0);
    case kRowTransfer: {
      if (!next.transfer) return dict->PutName("TR", "Identity");
      // The name Default only has a meaning under TR2.
      const bool isDefault =
          KindOf(next.transfer) == kPdfName && TextView(next.transfer) == "Default";
      return dict->Put(isDefault ? "TR2" : "TR", CopyOrRefer(next.transfer), &table);
    }
    default:
      return true;
  }
}

}  // namespace

CQZ_ByteStr CPDF_ObjectHost::NameExtGState(const CPDF_ExtParams* previous,
                                           const CPDF_ExtParams* next, bool largePage) {
  if (!next || !resources_ || !doc_) return {};
  bool differs = false;
  for (int row = 0; row < kWrittenRows && !differs; ++row)
    differs = RowDiffers(row, previous, next);
  if (!differs) return {};

  CPDF_DictObj* states = CategoryDict(kResExtGState);
  if (!states) return {};
  if (!(largePage && CountObjects() > kLargeHostObjects)) {
    CQZ_ByteStr key;
    for (int pos = states->FirstEntry(); pos >= 0;) {
      CPDF_Obj* value = states->NextEntry(pos, &key);
      if (Matches(ToDict(value), previous, *next)) return key;
    }
  }

  CQZ_ByteStr name = NewResourceName(kResExtGState, states);
  CPDF_ObjTable& table = doc_->Table();
  CPDF_Owned<CPDF_DictObj> built = CPDF_DictObj::New();
  if (!built) return {};
  for (int row = 0; row < kWrittenRows; ++row) {
    if (RowDiffers(row, previous, next) && !PutRow(built.get(), row, *next, table)) return {};
  }
  if (table.AddObject(built.get()) == 0) return {};
  CPDF_DictObj* added = built.release();
  table.MakeChildrenIndirect(added, true, false);
  if (!states->PutRef(name, &table, added->ObjNum())) return {};
  return name;
}
