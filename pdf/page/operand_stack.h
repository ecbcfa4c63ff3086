// The operands waiting for the next operator: a ring of slots in which numbers and short names
// are stored in place, so that most operators allocate nothing.
#pragma once

#include <array>
#include <cstdint>

#include "base/byte_string.h"
#include "pdf/objects/pdf_object.h"
#include "pdf/page/content_limits.h"

class CPDF_OperandStack {
 public:
  CPDF_OperandStack() = default;
  ~CPDF_OperandStack() { Clear(); }
  CPDF_OperandStack(const CPDF_OperandStack&) = delete;
  CPDF_OperandStack& operator=(const CPDF_OperandStack&) = delete;

  // Each push on a full ring drops the oldest slot.
  void PushNumber(CQZ_ByteView text);
  // `name` already decoded; a long one becomes a name object.
  void PushName(CQZ_ByteView name);
  void PushObject(CPDF_Owned<CPDF_Obj> obj);
  void Clear();

  int Count() const { return count_; }
  // Operand i counts from the topmost (last pushed) slot, 0 first.
  bool IsNumber(int i) const;
  bool IsName(int i) const;
  // A number slot's value (an integer's low 32 bits); 0 for anything else or a missing slot.
  // Reals are held in double, so that matrices and positions made of them keep their digits.
  double NumberAt(int i) const;
  // A name slot's bytes, or ToText of an object slot; empty for numbers and missing slots.
  CQZ_ByteStr TextAt(int i) const;
  // The slot as an object: an object slot as stored; a number or name slot is made into an
  // object on first request and kept. Null for a missing slot or when memory runs out.
  CPDF_Obj* ObjectAt(int i);

 private:
  enum class SlotKind : uint8_t { kEmpty, kInteger, kReal, kName, kObject };
  struct Slot {
    SlotKind kind = SlotKind::kEmpty;
    uint8_t nameLength = 0;
    int64_t integer = 0;
    double real = 0;
    char name[kInPlaceNameBytes] = {};
    CPDF_Obj* obj = nullptr;  // owned
  };

  Slot* SlotAt(int i);
  const Slot* SlotAt(int i) const;
  // The slot the next push fills, emptied.
  Slot& NextSlot();
  static void Empty(Slot& slot);

  std::array<Slot, kOperandSlots> slots_;
  int top_ = 0;    // index of the next slot to fill
  int count_ = 0;  // slots in use, at most kOperandSlots
};
