// Reference-counted, copy-on-write byte string. The null block is the one empty string.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <functional>

#include "base/string_block.h"
#include "base/byte_view.h"

class CQZ_ByteStr {
 public:
  CQZ_ByteStr() = default;
  // A zero-terminated string; null or "" gives the empty string.
  CQZ_ByteStr(const char* text);  // NOLINT: literals convert implicitly
  // `length` bytes from `data`; length <= 0 gives the empty string.
  CQZ_ByteStr(const char* data, int length);
  CQZ_ByteStr(const uint8_t* data, int length);
  explicit CQZ_ByteStr(CQZ_ByteView view);
  // A one-byte string (a zero byte included).
  explicit CQZ_ByteStr(char c);
  // The concatenation a + b.
  CQZ_ByteStr(CQZ_ByteView a, CQZ_ByteView b);

  CQZ_ByteStr(const CQZ_ByteStr& other);
  CQZ_ByteStr(CQZ_ByteStr&& other) noexcept;
  ~CQZ_ByteStr();

  // Assignment shares the block; assigning a copy of itself changes nothing.
  CQZ_ByteStr& operator=(const CQZ_ByteStr& other);
  CQZ_ByteStr& operator=(CQZ_ByteStr&& other) noexcept;
  CQZ_ByteStr& operator=(CQZ_ByteView view);
  CQZ_ByteStr& operator=(const char* text) { return *this = CQZ_ByteView(text); }

  int GetLength() const { return block_ ? static_cast<int>(block_->length) : 0; }
  bool IsEmpty() const { return block_ == nullptr; }
  // Zero-terminated bytes; "" for the empty string, never null.
  const char* Data() const { return block_ ? block_->Units() : ""; }
  const uint8_t* UData() const { return reinterpret_cast<const uint8_t*>(Data()); }
  // The bytes as a view: null and 0 for the empty string.
  CQZ_ByteView AsView() const {
    return block_ ? CQZ_ByteView(block_->Units(), GetLength()) : CQZ_ByteView();
  }
  operator CQZ_ByteView() const { return AsView(); }  // NOLINT: implicit by design

  // Byte i; i must be within 0..length-1.
  char operator[](int i) const { return block_->Units()[i]; }
  uint8_t GetByte(int i) const { return static_cast<uint8_t>((*this)[i]); }
  // Up to four bytes from `index` read big-endian; bytes past the end count as zero at the
  // low end ("ab" at 0 gives 0x61620000). An index outside the string gives 0.
  uint32_t GetBE32(int index) const;

  // Comparison with a view: <0, 0, >0 (unsigned bytes, shorter first on a common prefix).
  int Compare(CQZ_ByteView other) const { return AsView().Compare(other); }
  bool operator==(const CQZ_ByteStr& other) const;
  bool operator==(CQZ_ByteView other) const { return AsView() == other; }
  bool operator==(const char* other) const { return AsView() == CQZ_ByteView(other); }
  std::strong_ordering operator<=>(const CQZ_ByteStr& other) const {
    return AsView() <=> other.AsView();
  }
  bool EqualNoCase(CQZ_ByteView other) const { return AsView().EqualNoCase(other); }

  // Index of byte c at or after `start`, or -1; the search stops at the first zero byte.
  int Find(char c, int start = 0) const;
  // Index of `sub` at or after `start`, or -1.
  int Find(CQZ_ByteView sub, int start = 0) const { return AsView().Find(sub, start); }
  int ReverseFind(char c) const { return AsView().ReverseFind(c); }
  bool StartsWith(CQZ_ByteView prefix) const { return AsView().StartsWith(prefix); }
  bool EndsWith(CQZ_ByteView suffix) const { return AsView().EndsWith(suffix); }

  // The first / last `count` bytes, or `count` bytes from `start`. Negative values become 0,
  // a count past the end is cut; a request covering the whole string shares the block.
  CQZ_ByteStr Left(int count) const { return Mid(0, count); }
  CQZ_ByteStr Right(int count) const;
  CQZ_ByteStr Mid(int start, int count) const;
  CQZ_ByteStr Mid(int start) const { return Mid(start, GetLength()); }

  // Appends; false (content unchanged) when memory runs out.
  bool Append(CQZ_ByteView view);
  bool Append(const char* text) { return Append(CQZ_ByteView(text)); }
  bool Append(const CQZ_ByteStr& other) { return Append(other.AsView()); }
  bool Append(char c) { return Append(CQZ_ByteView(&c, 1)); }
  CQZ_ByteStr& operator+=(CQZ_ByteView view) { Append(view); return *this; }
  CQZ_ByteStr& operator+=(const char* text) { Append(text); return *this; }
  CQZ_ByteStr& operator+=(const CQZ_ByteStr& other) { Append(other); return *this; }
  CQZ_ByteStr& operator+=(char c) { Append(c); return *this; }

  // Inserts byte c before `index` (clamped to 0..length); returns the new length.
  int Insert(int index, char c);
  // Removes every byte c; returns how many were removed.
  int Remove(char c);
  // Replaces byte `index`, which must be within 0..length-1.
  void SetAt(int index, char c);
  // Lower-cases ASCII letters in place.
  void MakeLower();
  // Releases the block: the string becomes empty.
  void Clear();

  // A private writable buffer of at least `minLength` bytes (plus a terminator) holding the
  // current content; null when memory runs out. Finish with ReleaseBuffer.
  char* GetBuffer(int minLength);
  // Sets the length after writing through GetBuffer: `newLength`, or the position of the
  // first zero byte when it is -1; cut to the buffer's capacity. Length 0 empties the string.
  void ReleaseBuffer(int newLength = -1);

  // printf-style formatting with the "C" numeric locale. A width or precision above 131072
  // (or negative) gives the text "Bad width" / "Bad precision" instead.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
  static CQZ_ByteStr Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

  // Number of strings sharing the block; 0 for the empty string.
  int GetRefCount() const { return block_ ? block_->refs : 0; }

 private:
  using Block = CQZ_StringBlock<char>;

  void AssignCopy(CQZ_ByteView view);
  bool MakeWritable(int capacity) { return Block::MakeWritable(block_, capacity); }
  void SetLength(int length);

  Block* block_ = nullptr;
};

CQZ_ByteStr operator+(CQZ_ByteView a, CQZ_ByteView b);
CQZ_ByteStr operator+(CQZ_ByteView a, char b);
CQZ_ByteStr operator+(char a, CQZ_ByteView b);
inline CQZ_ByteStr operator+(const CQZ_ByteStr& a, const CQZ_ByteStr& b) {
  return a.AsView() + b.AsView();
}
inline CQZ_ByteStr operator+(const CQZ_ByteStr& a, const char* b) { return a.AsView() + b; }
inline CQZ_ByteStr operator+(const char* a, const CQZ_ByteStr& b) { return a + b.AsView(); }

template <>
struct std::hash<CQZ_ByteStr> {
  size_t operator()(const CQZ_ByteStr& s) const {
    return std::hash<std::string_view>()(s.AsView().AsStringView());
  }
};
template <>
struct std::hash<CQZ_ByteView> {
  size_t operator()(CQZ_ByteView v) const {
    return std::hash<std::string_view>()(v.AsStringView());
  }
};
