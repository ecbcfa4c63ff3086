// The ExtGState that written content selects with `gs`: an existing dictionary of the host's
// resources that expresses the change from the previous object's state, or a new one.
#include "pdf/page/resource_namer.h"

#include <array>

#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/page/ext_params.h"
#include "pdf/page/object_host.h"

namespace {

// Every key an ExtGState may hold, in row order. Rows below kWrittenRows are the ones written
// and compared: every part of the extended state that no operator of its own writes back (line
// style, rendering intent, flatness and font are written as operators). The others are the
// second forms of written rows, matched as the row they stand for.
constexpr std::array<const char*, 18> kExtGStateKeys = {
    "BM", "SMask", "CA", "ca", "AIS", "TR", "SA",   "TK",   "OP",
    "op", "OPM",   "BG", "UCR", "HT", "SM", "TR2", "BG2", "UCR2"};
constexpr int kWrittenRows = 15;
constexpr int kRowBlend = 0;
constexpr int kRowSoftMask = 1;
constexpr int kRowStrokeAlpha = 2;
constexpr int kRowFillAlpha = 3;
constexpr int kRowAlphaIsShape = 4;
constexpr int kRowTransfer = 5;
constexpr int kRowStrokeAdjust = 6;
constexpr int kRowTextKnockout = 7;
constexpr int kRowStrokeOverprint = 8;
constexpr int kRowFillOverprint = 9;
constexpr int kRowOverprintMode = 10;
constexpr int kRowBlackGeneration = 11;
constexpr int kRowUndercolorRemoval = 12;
constexpr int kRowHalftone = 13;
constexpr int kRowSmoothness = 14;

// The row of `key`, -1 for a key that no ExtGState holds.
int RowOf(CQZ_ByteView key) {
  for (size_t row = 0; row < kExtGStateKeys.size(); ++row) {
    if (key == kExtGStateKeys[row]) return static_cast<int>(row);
  }
  return -1;
}

// The written row that `key` stands for: its own, or the row whose second form it is.
int WrittenRowOf(CQZ_ByteView key) {
  if (key == "TR2") return kRowTransfer;
  if (key == "BG2") return kRowBlackGeneration;
  if (key == "UCR2") return kRowUndercolorRemoval;
  return RowOf(key);
}

// A dictionary holds a row under its key or under the key's second form (a default black
// generation or undercolour removal is only written as BG2 or UCR2).
bool HoldsRow(const CPDF_DictObj* dict, int row) {
  if (HasKey(dict, kExtGStateKeys[row])) return true;
  switch (row) {
    case kRowTransfer:
      return HasKey(dict, "TR2");
    case kRowBlackGeneration:
      return HasKey(dict, "BG2");
    case kRowUndercolorRemoval:
      return HasKey(dict, "UCR2");
    default:
      return false;
  }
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
    case kRowStrokeAdjust:
      return previous->strokeAdjust != next->strokeAdjust;
    case kRowTextKnockout:
      return previous->textKnockout != next->textKnockout;
    case kRowStrokeOverprint:
      return previous->strokeOverprint != next->strokeOverprint;
    case kRowFillOverprint:
      // A reader takes `OP` for `op` when `op` is missing: with `OP`, `op` is written too.
      return previous->fillOverprint != next->fillOverprint ||
             previous->strokeOverprint != next->strokeOverprint;
    case kRowOverprintMode:
      return previous->overprintMode != next->overprintMode;
    case kRowBlackGeneration:
      return previous->blackGeneration != next->blackGeneration;
    case kRowUndercolorRemoval:
      return previous->undercolorRemoval != next->undercolorRemoval;
    case kRowHalftone:
      return previous->halftone != next->halftone;
    case kRowSmoothness:
      return previous->smoothness != next->smoothness;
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
      // TR2's Default is the identity too.
      return SameOrEquivalent(value, next.transfer, "Identity") ||
             SameOrEquivalent(value, next.transfer, "Default");
    case kRowStrokeAdjust:
      return ToInt(value) == next.strokeAdjust;
    case kRowTextKnockout:
      return ToInt(value) == next.textKnockout;
    case kRowStrokeOverprint:
      return ToInt(value) == next.strokeOverprint;
    case kRowFillOverprint:
      return ToInt(value) == next.fillOverprint;
    case kRowOverprintMode:
      return ToInt(value) == next.overprintMode;
    case kRowBlackGeneration:
      return SameOrEquivalent(value, next.blackGeneration, "Default");
    case kRowUndercolorRemoval:
      return SameOrEquivalent(value, next.undercolorRemoval, "Default");
    case kRowHalftone:
      return SameOrEquivalent(value, next.halftone, "Default");
    case kRowSmoothness:
      return ToReal(value) == next.smoothness;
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
    const int row = WrittenRowOf(key);
    if (row < 0) return false;
    if (!ValueMatches(row, Follow(value), next)) return false;
  }
  for (int row = 0; row < kWrittenRows; ++row) {
    if (RowDiffers(row, previous, &next) && !HoldsRow(existing, row)) return false;
  }
  return true;
}

// An indirect object is referred to; a direct one, held by its own container, is copied.
CPDF_Obj* CopyOrRefer(CPDF_Obj* obj) {
  if (obj->IsIndirect()) return obj;
  return Duplicate(obj).release();
}

// A function-valued key whose name Default only has a meaning under its second form (TR2, BG2,
// UCR2); none is that name.
bool PutFunction(CPDF_DictObj* dict, CQZ_ByteView key, CQZ_ByteView secondKey, CPDF_Obj* value,
                 CQZ_ByteView noneName, CPDF_ObjTable& table) {
  if (!value) return dict->PutName(noneName == "Default" ? secondKey : key, noneName);
  const bool isDefault = KindOf(value) == kPdfName && TextView(value) == "Default";
  return dict->Put(isDefault ? secondKey : key, CopyOrRefer(value), &table);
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
    case kRowTransfer:
      return PutFunction(dict, "TR", "TR2", next.transfer, "Identity", table);
    case kRowStrokeAdjust:
      return dict->PutBool("SA", next.strokeAdjust != 0);
    case kRowTextKnockout:
      return dict->PutBool("TK", next.textKnockout != 0);
    case kRowStrokeOverprint:
      return dict->PutBool("OP", next.strokeOverprint != 0);
    case kRowFillOverprint:
      return dict->PutBool("op", next.fillOverprint != 0);
    case kRowOverprintMode:
      return dict->PutInt("OPM", next.overprintMode);
    case kRowBlackGeneration:
      return PutFunction(dict, "BG", "BG2", next.blackGeneration, "Default", table);
    case kRowUndercolorRemoval:
      return PutFunction(dict, "UCR", "UCR2", next.undercolorRemoval, "Default", table);
    case kRowHalftone:
      if (!next.halftone) return dict->PutName("HT", "Default");
      return dict->Put("HT", CopyOrRefer(next.halftone), &table);
    case kRowSmoothness:
      return dict->PutReal("SM", next.smoothness);
    default:
      return true;
  }
}

}  // namespace

CQZ_ByteStr CPDF_ResourceNamer::NameExtGState(const CPDF_ExtParams* previous,
                                              const CPDF_ExtParams* next, bool largePage) {
  CPDF_Doc* doc = host_.Doc();
  if (!next || !host_.Resources() || !doc) return {};
  bool differs = false;
  for (int row = 0; row < kWrittenRows && !differs; ++row)
    differs = RowDiffers(row, previous, next);
  if (!differs) return {};

  CPDF_DictObj* states = CategoryDict(kResExtGState);
  if (!states) return {};
  if (!(largePage && IsLargeHost())) {
    CQZ_ByteStr key;
    for (int pos = states->FirstEntry(); pos >= 0;) {
      CPDF_Obj* value = states->NextEntry(pos, &key);
      if (Matches(ToDict(value), previous, *next)) return key;
    }
  }

  CQZ_ByteStr name = NewResourceName(kResExtGState, states);
  CPDF_ObjTable& table = doc->Table();
  CPDF_Owned<CPDF_DictObj> built = CPDF_DictObj::New();
  if (!built) return {};
  for (int row = 0; row < kWrittenRows; ++row) {
    if (RowDiffers(row, previous, next) && !PutRow(built.get(), row, *next, table)) return {};
  }
  if (table.AddObject(built.get()) == 0) return {};
  CPDF_DictObj* added = built.release();
  table.MakeChildrenIndirect(added, true, false);
  // The name is no key yet: adding skips the look-up that storing would make.
  if (!states->AddRefEntry(name, &table, added->ObjNum())) return {};
  return name;
}
