/*
 * Builds the single-value objects and hands each to the caller in an owner that discards it unless
 * it is stored somewhere. A number keeps an integer or a real in the same 64 bits, told apart by a
 * flag, which IntValue and RealValue check before decoding.
 */
#include "pdf/objects/scalar_objects.h"

#include <bit>

#include "pdf/objects/pdf_number_text.h"

CPDF_Owned<CPDF_BoolObj> CPDF_BoolObj::New(bool value) {
  return CPDF_Owned<CPDF_BoolObj>(new CPDF_BoolObj(value));
}

CPDF_Owned<CPDF_NumberObj> CPDF_NumberObj::NewInt(int64_t value) {
  return CPDF_Owned<CPDF_NumberObj>(new CPDF_NumberObj(true, static_cast<uint64_t>(value)));
}

CPDF_Owned<CPDF_NumberObj> CPDF_NumberObj::NewReal(double value) {
  // Negative zero is stored as zero so that equal reals compare equal byte for byte.
  if (value == 0) value = 0;
  // The double's bit pattern is kept, not a converted value: 1.0 is stored as 0x3FF0000000000000.
  return CPDF_Owned<CPDF_NumberObj>(new CPDF_NumberObj(false, std::bit_cast<uint64_t>(value)));
}

CPDF_Owned<CPDF_NumberObj> CPDF_NumberObj::NewReal(float value) {
  // WidenReal returns a double, which selects the overload above rather than this one again.
  return NewReal(CPDF_NumberText::WidenReal(value));
}

CPDF_Owned<CPDF_NumberObj> CPDF_NumberObj::NewFromText(CQZ_ByteView text) {
  // The "." decides the kind: "12" becomes an integer, "12." a real of 12.0.
  const CPDF_NumberText number = CPDF_NumberText::Parse(text);
  return number.isInteger ? NewInt(number.integer) : NewReal(number.real);
}

double CPDF_NumberObj::RealValue() const {
  return IsInteger() ? 0.0 : std::bit_cast<double>(bits_);
}

CPDF_Owned<CPDF_StringObj> CPDF_StringObj::New(CQZ_ByteView bytes, bool hex) {
  return CPDF_Owned<CPDF_StringObj>(new CPDF_StringObj(bytes, hex));
}

CPDF_Owned<CPDF_NameObj> CPDF_NameObj::New(CQZ_ByteView bytes) {
  return CPDF_Owned<CPDF_NameObj>(new CPDF_NameObj(bytes));
}

CPDF_Owned<CPDF_NullObj> CPDF_NullObj::New() {
  return CPDF_Owned<CPDF_NullObj>(new CPDF_NullObj());
}

CPDF_Owned<CPDF_RefObj> CPDF_RefObj::New(CPDF_ObjTable* table, uint32_t refNum,
                                         uint32_t refGen) {
  return CPDF_Owned<CPDF_RefObj>(new CPDF_RefObj(table, refNum, refGen));
}

void CPDF_RefObj::Retarget(CPDF_ObjTable* table, uint32_t refNum) {
  table_ = table;
  refNum_ = refNum;
  refGen_ = 0;
  MarkChanged();
}
