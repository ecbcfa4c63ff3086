/*
 * Holds operands in a ring: pushes claim a slot through NextSlot, and reads find theirs through
 * SlotAt, counting back from the newest. A slot keeps its value in place or as an owned object.
 * ObjectAt may add an object to an in-place slot, and emptying the slot discards it.
 */
#include "pdf/page/operand_stack.h"

#include <cstring>

#include "pdf/objects/pdf_number_text.h"
#include "pdf/objects/scalar_objects.h"

void CPDF_OperandStack::Empty(Slot& slot) {
  // Tests the pointer, not the kind, because a number or name slot may also own an object made by
  // ObjectAt.
  if (slot.obj) Discard(slot.obj);
  slot.obj = nullptr;
  slot.kind = SlotKind::kEmpty;
}

CPDF_OperandStack::Slot& CPDF_OperandStack::NextSlot() {
  Slot& slot = slots_[static_cast<size_t>(top_)];
  Empty(slot);
  top_ = (top_ + 1) % kOperandSlots;
  // On a full ring the count stays put: the slot just emptied was the oldest operand, and `top_`
  // moves on to the next oldest.
  if (count_ < kOperandSlots) ++count_;
  return slot;
}

void CPDF_OperandStack::PushNumber(CQZ_ByteView text) {
  // The point alone decides: "12" is stored as an integer, "12." as a real.
  const bool isReal = text.Find('.') >= 0;
  Slot& slot = NextSlot();
  if (isReal) {
    slot.kind = SlotKind::kReal;
    slot.real = CPDF_NumberText::ParseRealInDouble(text);
  } else {
    slot.kind = SlotKind::kInteger;
    slot.integer = CPDF_NumberText::Parse(text).integer;
  }
}

void CPDF_OperandStack::PushName(CQZ_ByteView name) {
  // The length check keeps the copy below within the slot's fixed array.
  if (name.GetLength() > kInPlaceNameBytes) {
    PushObject(CPDF_NameObj::New(name));
    return;
  }
  Slot& slot = NextSlot();
  slot.kind = SlotKind::kName;
  slot.nameLength = static_cast<uint8_t>(name.GetLength());
  if (!name.IsEmpty()) std::memcpy(slot.name, name.Data(), slot.nameLength);
}

void CPDF_OperandStack::PushObject(CPDF_Owned<CPDF_Obj> obj) {
  // A null object takes no slot, so earlier operands keep their indexes.
  if (!obj) return;
  Slot& slot = NextSlot();
  slot.kind = SlotKind::kObject;
  slot.obj = obj.release();
}

void CPDF_OperandStack::Clear() {
  for (Slot& slot : slots_) Empty(slot);
  top_ = 0;
  count_ = 0;
}

CPDF_OperandStack::Slot* CPDF_OperandStack::SlotAt(int i) {
  if (i < 0 || i >= count_) return nullptr;
  // Adding kOperandSlots keeps the left side of % from going negative. With `top_` at 0 after a
  // wrap, operand 0 is slot kOperandSlots - 1.
  return &slots_[static_cast<size_t>((top_ - 1 - i + kOperandSlots) % kOperandSlots)];
}

const CPDF_OperandStack::Slot* CPDF_OperandStack::SlotAt(int i) const {
  return const_cast<CPDF_OperandStack*>(this)->SlotAt(i);
}

bool CPDF_OperandStack::IsNumber(int i) const {
  const Slot* slot = SlotAt(i);
  if (!slot) return false;
  return slot->kind == SlotKind::kInteger || slot->kind == SlotKind::kReal ||
         (slot->kind == SlotKind::kObject && KindOf(slot->obj) == kPdfNumber);
}

bool CPDF_OperandStack::IsName(int i) const {
  const Slot* slot = SlotAt(i);
  if (!slot) return false;
  return slot->kind == SlotKind::kName ||
         (slot->kind == SlotKind::kObject && KindOf(slot->obj) == kPdfName);
}

double CPDF_OperandStack::NumberAt(int i) const {
  const Slot* slot = SlotAt(i);
  if (!slot) return 0;
  switch (slot->kind) {
    case SlotKind::kInteger:
      // Wraps to 32 bits with sign: 4294967295 reads as -1.
      return static_cast<int32_t>(static_cast<uint32_t>(slot->integer));
    case SlotKind::kReal:
      return slot->real;
    case SlotKind::kObject:
      return KindOf(slot->obj) == kPdfNumber ? ToReal(slot->obj) : 0;
    default:
      return 0;
  }
}

CQZ_ByteStr CPDF_OperandStack::TextAt(int i) const {
  const Slot* slot = SlotAt(i);
  if (!slot) return CQZ_ByteStr();
  if (slot->kind == SlotKind::kName) return CQZ_ByteStr(slot->name, slot->nameLength);
  if (slot->kind == SlotKind::kObject) return ToText(slot->obj);
  return CQZ_ByteStr();
}

CPDF_Obj* CPDF_OperandStack::ObjectAt(int i) {
  Slot* slot = SlotAt(i);
  if (!slot) return nullptr;
  // Returns the stored or earlier made object, so repeated requests give the same pointer. The
  // slot still owns it, and it must not be used after the slot is emptied or refilled.
  if (slot->obj) return slot->obj;
  switch (slot->kind) {
    case SlotKind::kInteger:
      slot->obj = CPDF_NumberObj::NewInt(slot->integer).release();
      break;
    case SlotKind::kReal:
      slot->obj = CPDF_NumberObj::NewReal(static_cast<float>(slot->real)).release();
      break;
    case SlotKind::kName:
      slot->obj = CPDF_NameObj::New(CQZ_ByteView(slot->name, slot->nameLength)).release();
      break;
    default:
      break;
  }
  return slot->obj;
}
