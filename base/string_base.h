// What the byte and the UTF-16 string share: a reference-counted, copy-on-write block of units
// (CQZ_StringBlock), the null block being the one empty string, and the operations that see
// the units only as units.
#pragma once

#include <algorithm>
#include <compare>
#include <cstring>
#include <string>

#include "base/string_block.h"

// `Derived` is the string class, `View` its view over `Unit`s.
template <typename Derived, typename Unit, typename View>
class CQZ_StringBase {
 public:
  CQZ_StringBase() = default;
  // A zero-terminated string; null or an empty text gives the empty string.
  CQZ_StringBase(const Unit* text) { AssignCopy(View(text)); }  // NOLINT: literals convert
  // `length` units from `data`; length <= 0 gives the empty string.
  CQZ_StringBase(const Unit* data, int length) { AssignCopy(View(data, length)); }
  explicit CQZ_StringBase(View view) { AssignCopy(view); }
  // A one-unit string (a zero unit included).
  explicit CQZ_StringBase(Unit c) { AssignCopy(View(&c, 1)); }
  // The concatenation a + b.
  CQZ_StringBase(View a, View b)
      : block_(Block::Concat(a.Data(), a.GetLength(), b.Data(), b.GetLength())) {}

  // Assignment shares the block; assigning a copy of itself changes nothing.
  Derived& operator=(View view) {
    // The view may point into this string's own block: copy before releasing it.
    Block* old = block_;
    block_ = nullptr;
    AssignCopy(view);
    Block::Release(old);
    return Self();
  }
  Derived& operator=(const Unit* text) { return *this = View(text); }

  int GetLength() const { return block_ ? static_cast<int>(block_->length) : 0; }
  bool IsEmpty() const { return block_ == nullptr; }
  // Zero-terminated units; an empty text for the empty string, never null.
  const Unit* Data() const { return block_ ? block_->Units() : kEmpty; }
  // The units as a view: null and 0 for the empty string.
  View AsView() const { return block_ ? View(block_->Units(), GetLength()) : View(); }
  operator View() const { return AsView(); }  // NOLINT: implicit by design

  // Unit i; i must be within 0..length-1.
  Unit operator[](int i) const { return block_->Units()[i]; }

  // Comparison with a view: <0, 0, >0 (unsigned units, shorter first on a common prefix).
  int Compare(View other) const { return AsView().Compare(other); }
  friend bool operator==(const Derived& a, const Derived& b) {
    return a.block_ == b.block_ || a.AsView() == b.AsView();
  }
  friend bool operator==(const Derived& a, View b) { return a.AsView() == b; }
  friend bool operator==(const Derived& a, const Unit* b) { return a.AsView() == View(b); }
  friend std::strong_ordering operator<=>(const Derived& a, const Derived& b) {
    return a.AsView() <=> b.AsView();
  }
  friend Derived operator+(const Derived& a, const Derived& b) {
    return Derived(a.AsView(), b.AsView());
  }
  friend Derived operator+(const Derived& a, const Unit* b) {
    return Derived(a.AsView(), View(b));
  }
  friend Derived operator+(const Unit* a, const Derived& b) {
    return Derived(View(a), b.AsView());
  }

  // The first / last `count` units, or `count` units from `start`. Negative values become 0,
  // a count past the end is cut; a request covering the whole string shares the block.
  Derived Left(int count) const { return Mid(0, count); }
  Derived Right(int count) const {
    const int length = GetLength();
    count = std::clamp(count, 0, length);
    return Mid(length - count, count);
  }
  Derived Mid(int start, int count) const {
    const int length = GetLength();
    start = std::clamp(start, 0, length);
    count = std::clamp(count, 0, length - start);
    if (start == 0 && count == length) return Self();
    return Derived(AsView().Mid(start, count));
  }
  Derived Mid(int start) const { return Mid(start, GetLength()); }

  // Appends; false (content unchanged) when memory runs out.
  bool Append(View view);
  bool Append(const Unit* text) { return Append(View(text)); }
  bool Append(const Derived& other) { return Append(other.AsView()); }
  bool Append(Unit c) { return Append(View(&c, 1)); }
  Derived& operator+=(View view) { Append(view); return Self(); }
  Derived& operator+=(const Unit* text) { Append(text); return Self(); }
  Derived& operator+=(const Derived& other) { Append(other); return Self(); }
  Derived& operator+=(Unit c) { Append(c); return Self(); }

  // Inserts unit c before `index` (clamped to 0..length); returns the new length.
  int Insert(int index, Unit c);
  // Releases the block: the string becomes empty.
  void Clear() {
    Block::Release(block_);
    block_ = nullptr;
  }

  // A private writable buffer of at least `minLength` units (plus a terminator) holding the
  // current content; null when memory runs out. Finish with ReleaseBuffer.
  Unit* GetBuffer(int minLength) {
    if (minLength <= 0 && !block_) minLength = 1;
    if (!MakeWritable(minLength)) return nullptr;
    return block_->Units();
  }
  // Sets the length after writing through GetBuffer: `newLength`, or the position of the
  // first zero unit when it is -1; cut to the buffer's capacity. Length 0 empties the string.
  void ReleaseBuffer(int newLength = -1);

  // Number of strings sharing the block; 0 for the empty string.
  int GetRefCount() const { return block_ ? block_->refs : 0; }

 protected:
  using Block = CQZ_StringBlock<Unit>;

  CQZ_StringBase(const CQZ_StringBase& other) : block_(other.block_) {
    if (block_) ++block_->refs;
  }
  CQZ_StringBase(CQZ_StringBase&& other) noexcept : block_(other.block_) {
    other.block_ = nullptr;
  }
  ~CQZ_StringBase() { Block::Release(block_); }
  CQZ_StringBase& operator=(const CQZ_StringBase& other) {
    if (block_ == other.block_) return *this;
    if (other.block_) ++other.block_->refs;
    Block::Release(block_);
    block_ = other.block_;
    return *this;
  }
  CQZ_StringBase& operator=(CQZ_StringBase&& other) noexcept {
    if (this != &other) {
      Block::Release(block_);
      block_ = other.block_;
      other.block_ = nullptr;
    }
    return *this;
  }

  static size_t UnitBytes(int count) { return static_cast<size_t>(count) * sizeof(Unit); }
  bool MakeWritable(int capacity) { return Block::MakeWritable(block_, capacity); }
  void SetLength(int length) {
    if (length <= 0) {
      Clear();
      return;
    }
    block_->length = static_cast<uint32_t>(length);
    block_->Units()[length] = 0;
  }

  Block* block_ = nullptr;

 private:
  static constexpr Unit kEmpty[1] = {};

  Derived& Self() { return static_cast<Derived&>(*this); }
  const Derived& Self() const { return static_cast<const Derived&>(*this); }
  void AssignCopy(View view) {
    if (view.IsEmpty()) return;
    block_ = Block::Alloc(view.GetLength());
    if (block_) std::memcpy(block_->Units(), view.Data(), UnitBytes(view.GetLength()));
  }
};

template <typename Derived, typename Unit, typename View>
bool CQZ_StringBase<Derived, Unit, View>::Append(View view) {
  if (view.IsEmpty()) return true;
  const int length = GetLength();
  if (view.GetLength() > Block::kMaxCapacity - length) return false;
  const int total = length + view.GetLength();
  if (block_ && block_->refs == 1 && block_->capacity >= static_cast<uint32_t>(total)) {
    std::memmove(block_->Units() + length, view.Data(), UnitBytes(view.GetLength()));
    SetLength(total);
    return true;
  }
  // Repeated appends grow by half again so that building a string unit by unit stays linear.
  int capacity = total;
  if (length > 0 && total <= Block::kMaxCapacity - total / 2) capacity = total + total / 2;
  Block* fresh = Block::Alloc(capacity);
  if (!fresh) return false;
  // The view may point into the old block, which stays alive until both copies are made.
  if (length > 0) std::memcpy(fresh->Units(), block_->Units(), UnitBytes(length));
  std::memcpy(fresh->Units() + length, view.Data(), UnitBytes(view.GetLength()));
  Block::Release(block_);
  block_ = fresh;
  SetLength(total);
  return true;
}

template <typename Derived, typename Unit, typename View>
int CQZ_StringBase<Derived, Unit, View>::Insert(int index, Unit c) {
  const int length = GetLength();
  index = std::clamp(index, 0, length);
  if (length == Block::kMaxCapacity || !MakeWritable(length + 1)) return length;
  Unit* units = block_->Units();
  std::memmove(units + index + 1, units + index, UnitBytes(length - index));
  units[index] = c;
  SetLength(length + 1);
  return length + 1;
}

template <typename Derived, typename Unit, typename View>
void CQZ_StringBase<Derived, Unit, View>::ReleaseBuffer(int newLength) {
  if (!block_ || !MakeWritable(0)) return;
  const int capacity = static_cast<int>(block_->capacity);
  if (newLength < 0) {
    const Unit* units = block_->Units();
    const Unit* zero = std::char_traits<Unit>::find(units, static_cast<size_t>(capacity), Unit());
    newLength = zero ? static_cast<int>(zero - units) : capacity;
  }
  SetLength(std::min(newLength, capacity));
}
