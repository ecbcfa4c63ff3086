// The common base of the nine PDF object kinds and the operations every object answers.
// There are no virtual functions: every operation dispatches on the kind code in the header.
// The reading operations are free functions that accept a null pointer and then give the
// answer for a missing value, so lookups can be chained without checks.
#pragma once

#include <cstdint>
#include <memory>

#include "base/byte_string.h"
#include "base/mem_mgr.h"
#include "base/wide_string.h"

class CPDF_ArrayObj;
class CPDF_DictObj;
class CPDF_ObjTable;
class CPDF_StreamObj;
class IPDF_StreamDataDecoder;

// Kind codes: the first byte of every object. The values are fixed.
enum CPDF_ObjKind : uint8_t {
  kPdfNoKind = 0,  // no object, or one that cannot be loaded
  kPdfBool = 1,
  kPdfNumber = 2,
  kPdfString = 3,
  kPdfName = 4,
  kPdfArray = 5,
  kPdfDict = 6,
  kPdfStream = 7,
  kPdfNull = 8,
  kPdfRef = 9,
};

// The object number the table writes into an object it deletes.
inline constexpr uint32_t kDeletedObjNum = 0xFFFFFFFF;

class CPDF_Obj : public CQZ_Object {
 public:
  CPDF_Obj(const CPDF_Obj&) = delete;
  CPDF_Obj& operator=(const CPDF_Obj&) = delete;

  uint8_t Kind() const { return kind_; }

  // The changed mark: set on the outermost container by every change (MarkChanged), set by
  // the object table for new objects and cleared for loaded ones.
  bool IsChanged() const { return changed_ != 0; }
  void SetChangedMark(bool changed) { changed_ = changed ? 1 : 0; }
  // Records a change of this object: sets the mark of the outermost container that holds it,
  // or its own mark when nothing holds it.
  void MarkChanged();

  // The array, dictionary or stream that directly holds this object, or none.
  CPDF_Obj* Container() const { return container_; }

  // 0 for a direct object; the table's number for an indirect one; kDeletedObjNum once the
  // table has deleted it.
  uint32_t ObjNum() const { return objnum_; }
  bool IsIndirect() const { return objnum_ != 0; }
  bool IsDeleted() const { return objnum_ == kDeletedObjNum; }

 protected:
  explicit CPDF_Obj(uint8_t kind) : kind_(kind) {}
  ~CPDF_Obj() = default;

 private:
  friend class CPDF_ArrayObj;
  friend class CPDF_DictObj;
  friend class CPDF_StreamObj;
  friend class CPDF_ObjTable;
  friend void Discard(CPDF_Obj* obj);

  // Destroys the object of whatever kind with everything it owns.
  static void Destroy(CPDF_Obj* obj);
  // Discard for an object that a container is letting go of.
  static void DiscardChild(CPDF_Obj* child);
  // True when `obj` is `this` or lies somewhere above it in the container chain; storing
  // `obj` into this object would then make it own itself.
  bool IsSelfOrContainer(const CPDF_Obj* obj) const;
  // Whether `obj` may become a child of this container: a direct object must not be held by
  // a container already and must not hold this one.
  bool CanAdopt(const CPDF_Obj* obj) const;

  uint8_t kind_;
  uint8_t changed_ = 0;
  CPDF_Obj* container_ = nullptr;
  uint32_t objnum_ = 0;
};

// Destroys a direct object with everything it owns. Does nothing for null, for an indirect
// object (the object table owns those) and for an object that a container holds (the
// container owns it).
void Discard(CPDF_Obj* obj);

// Owner of a direct object until it is stored somewhere: CPDF_Owned<CPDF_DictObj>.
struct CPDF_ObjDiscard {
  void operator()(CPDF_Obj* obj) const { Discard(obj); }
};
template <typename T>
using CPDF_Owned = std::unique_ptr<T, CPDF_ObjDiscard>;

// --- Reading; every function accepts null and answers "missing" for it. ---

// The stored kind code; kPdfNoKind for null.
uint8_t KindOf(const CPDF_Obj* obj);
// For a reference, the kind of the object it names (loading as little as possible);
// otherwise KindOf.
uint8_t TargetKind(const CPDF_Obj* obj);

// Not a reference: the object itself. A reference: the object its table yields for its
// number (a chain of references is followed up to kMaxReferenceChain); none when there is no
// table or the number cannot be loaded.
CPDF_Obj* Follow(CPDF_Obj* obj);
const CPDF_Obj* Follow(const CPDF_Obj* obj);

// "true"/"false"; an integer's low 32 bits in decimal; a real by the real-to-text rule; the
// bytes of a string or name; references followed; empty for everything else.
CQZ_ByteStr ToText(const CPDF_Obj* obj);
// The bytes of a string or name (references followed); empty for everything else.
CQZ_ByteView TextView(const CPDF_Obj* obj);
// A real as stored, an integer's low 32 bits converted; references followed; else 0.
float ToReal(const CPDF_Obj* obj);
// A boolean as 0/1, an integer (low 32 bits), a real truncated toward zero; references
// followed; else 0.
int32_t ToInt(const CPDF_Obj* obj);
int64_t ToInt64(const CPDF_Obj* obj);
// A dictionary, a stream's dictionary, or a reference followed to either. A reference that
// is an indirect object naming its own number gives none.
CPDF_DictObj* ToDict(CPDF_Obj* obj);
const CPDF_DictObj* ToDict(const CPDF_Obj* obj);

// The bytes of a string or name decoded as a PDF text string (UTF-16 with a byte-order mark,
// else PDFDocEncoding). A stream's decoded data are decoded the same way: through `decoder`
// when one is given, else only a memory stream without `Filter`. References are not
// followed; every other kind gives empty.
CQZ_WideStr DecodedText(const CPDF_Obj* obj, const IPDF_StreamDataDecoder* decoder = nullptr);

// A new direct copy of the tree. Streams become memory streams holding their raw bytes
// (decrypted through `decoder`, or the decoder of a followed reference's table, when they
// are file-backed and encrypted; never decoded). With `followRefs` each reference is
// replaced by a copy of its target, each object number expanded once per call; a reference
// that cannot be followed is dropped. None when memory runs out, a stream cannot be read or
// the tree is deeper than kMaxObjectWalkDepth.
CPDF_Owned<CPDF_Obj> Duplicate(const CPDF_Obj* obj, bool followRefs = false,
                               const IPDF_StreamDataDecoder* decoder = nullptr);

// Deep comparison: same kinds compare by value (an integer never equals a real; the hex flag
// of strings is ignored; references by number and generation); when the kinds differ a
// reference on either side is followed first.
bool Equivalent(const CPDF_Obj* a, const CPDF_Obj* b);
