// The object kinds that hold a single value: boolean, number, string, name, null and
// reference. Objects are made by the New functions and destroyed by Discard or the object
// table, never on the stack.
#pragma once

#include <cstdint>

#include "base/byte_string.h"
#include "pdf/objects/pdf_object.h"

class CPDF_BoolObj final : public CPDF_Obj {
 public:
  // None when memory runs out (as for every New below).
  static CPDF_Owned<CPDF_BoolObj> New(bool value);

  bool Value() const { return value_ != 0; }

 private:
  friend class CPDF_Obj;
  explicit CPDF_BoolObj(bool value) : CPDF_Obj(kPdfBool), value_(value ? 1 : 0) {}
  ~CPDF_BoolObj() = default;

  uint32_t value_;
};

class CPDF_NumberObj final : public CPDF_Obj {
 public:
  static CPDF_Owned<CPDF_NumberObj> NewInt(int64_t value);
  // A real the engine read or computed in double, kept as it is.
  static CPDF_Owned<CPDF_NumberObj> NewReal(double value);
  // A real the engine computed as a float: held as the double its shortest decimal form reads
  // back as, so that it is written with the digits a float would be.
  static CPDF_Owned<CPDF_NumberObj> NewReal(float value);
  // A numeric word of PDF syntax, by the number text rule (CPDF_NumberText).
  static CPDF_Owned<CPDF_NumberObj> NewFromText(CQZ_ByteView text);

  bool IsInteger() const { return isInteger_ != 0; }
  // The stored integer; 0 for a real.
  int64_t IntValue() const { return IsInteger() ? static_cast<int64_t>(bits_) : 0; }
  // The stored real; 0 for an integer.
  double RealValue() const;
  // The 8 stored bytes: the integer, or the double's bits.
  uint64_t StoredBits() const { return bits_; }

 private:
  friend class CPDF_Obj;
  CPDF_NumberObj(bool isInteger, uint64_t bits)
      : CPDF_Obj(kPdfNumber), isInteger_(isInteger ? 1 : 0), bits_(bits) {}
  ~CPDF_NumberObj() = default;

  uint32_t isInteger_;
  uint64_t bits_;
};

class CPDF_StringObj final : public CPDF_Obj {
 public:
  // `hex`: written, or to be written, in hexadecimal form.
  static CPDF_Owned<CPDF_StringObj> New(CQZ_ByteView bytes, bool hex = false);

  const CQZ_ByteStr& Bytes() const { return bytes_; }
  bool IsHex() const { return hex_ != 0; }

 private:
  friend class CPDF_Obj;
  CPDF_StringObj(CQZ_ByteView bytes, bool hex)
      : CPDF_Obj(kPdfString), bytes_(bytes), hex_(hex ? 1 : 0) {}
  ~CPDF_StringObj() = default;

  CQZ_ByteStr bytes_;
  uint32_t hex_;
};

class CPDF_NameObj final : public CPDF_Obj {
 public:
  // The decoded name bytes without the leading "/".
  static CPDF_Owned<CPDF_NameObj> New(CQZ_ByteView bytes);

  const CQZ_ByteStr& Bytes() const { return bytes_; }

 private:
  friend class CPDF_Obj;
  explicit CPDF_NameObj(CQZ_ByteView bytes) : CPDF_Obj(kPdfName), bytes_(bytes) {}
  ~CPDF_NameObj() = default;

  CQZ_ByteStr bytes_;
};

class CPDF_NullObj final : public CPDF_Obj {
 public:
  static CPDF_Owned<CPDF_NullObj> New();

 private:
  friend class CPDF_Obj;
  CPDF_NullObj() : CPDF_Obj(kPdfNull) {}
  ~CPDF_NullObj() = default;
};

class CPDF_RefObj final : public CPDF_Obj {
 public:
  // A reference to object `refNum` followed through `table` (which may be null: such a
  // reference cannot be followed).
  static CPDF_Owned<CPDF_RefObj> New(CPDF_ObjTable* table, uint32_t refNum, uint32_t refGen = 0);

  CPDF_ObjTable* Table() const { return table_; }
  uint32_t RefNum() const { return refNum_; }
  uint32_t RefGen() const { return refGen_; }

  // Binds the reference to `table` and object `refNum` with generation 0 and marks the change.
  void Retarget(CPDF_ObjTable* table, uint32_t refNum);

 private:
  friend class CPDF_Obj;
  CPDF_RefObj(CPDF_ObjTable* table, uint32_t refNum, uint32_t refGen)
      : CPDF_Obj(kPdfRef), table_(table), refNum_(refNum), refGen_(refGen) {}
  ~CPDF_RefObj() = default;

  CPDF_ObjTable* table_;
  uint32_t refNum_;
  uint32_t refGen_;
};

// Checked casts without following references; null for another kind or null.
CPDF_BoolObj* AsBool(CPDF_Obj* obj);
const CPDF_BoolObj* AsBool(const CPDF_Obj* obj);
CPDF_NumberObj* AsNumber(CPDF_Obj* obj);
const CPDF_NumberObj* AsNumber(const CPDF_Obj* obj);
CPDF_StringObj* AsString(CPDF_Obj* obj);
const CPDF_StringObj* AsString(const CPDF_Obj* obj);
CPDF_NameObj* AsName(CPDF_Obj* obj);
const CPDF_NameObj* AsName(const CPDF_Obj* obj);
CPDF_RefObj* AsRef(CPDF_Obj* obj);
const CPDF_RefObj* AsRef(const CPDF_Obj* obj);
