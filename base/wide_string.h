// Reference-counted, copy-on-write UTF-16 string. The null block is the one empty string.
#pragma once

#include <cstdint>
#include <functional>

#include "base/byte_string.h"
#include "base/string_block.h"
#include "base/wide_view.h"

class CQZ_CodePage;

class CQZ_WideStr {
 public:
  CQZ_WideStr() = default;
  // A zero-terminated string (u"..."); null or u"" gives the empty string.
  CQZ_WideStr(const char16_t* text);  // NOLINT: literals convert implicitly
  // `length` units from `data`; length <= 0 gives the empty string.
  CQZ_WideStr(const char16_t* data, int length);
  explicit CQZ_WideStr(CQZ_WideView view);
  explicit CQZ_WideStr(char16_t c);
  // The concatenation a + b.
  CQZ_WideStr(CQZ_WideView a, CQZ_WideView b);

  CQZ_WideStr(const CQZ_WideStr& other);
  CQZ_WideStr(CQZ_WideStr&& other) noexcept;
  ~CQZ_WideStr();

  // Assignment shares the block; assigning a copy of itself changes nothing.
  CQZ_WideStr& operator=(const CQZ_WideStr& other);
  CQZ_WideStr& operator=(CQZ_WideStr&& other) noexcept;
  CQZ_WideStr& operator=(CQZ_WideView view);
  CQZ_WideStr& operator=(const char16_t* text) { return *this = CQZ_WideView(text); }

  // UTF-8 bytes to UTF-16: 2- to 6-byte sequences, a decoded 0 becomes U+FFFD, code points
  // above 0xFFFF become surrogate pairs, above 0x10FFFF are dropped; stray continuation bytes
  // and 0xFE/0xFF are skipped; an ASCII byte cancels an open sequence.
  static CQZ_WideStr FromUTF8(CQZ_ByteView utf8);
  // UTF-16 to UTF-8; a surrogate pair becomes one 4-byte sequence and an unpaired surrogate
  // becomes U+FFFD.
  CQZ_ByteStr ToUTF8() const;
  // Through the process's default code page (the locale's charset); empty on failure.
  static CQZ_WideStr FromDefaultCodePage(CQZ_ByteView bytes);
  CQZ_ByteStr ToDefaultCodePage() const;

  int GetLength() const { return block_ ? static_cast<int>(block_->length) : 0; }
  bool IsEmpty() const { return block_ == nullptr; }
  // Zero-terminated units; u"" for the empty string, never null.
  const char16_t* Data() const { return block_ ? block_->Units() : u""; }
  // Null and 0 for the empty string.
  CQZ_WideView AsView() const {
    return block_ ? CQZ_WideView(block_->Units(), GetLength()) : CQZ_WideView();
  }
  operator CQZ_WideView() const { return AsView(); }  // NOLINT: implicit by design

  // Unit i; i must be within 0..length-1.
  char16_t operator[](int i) const { return block_->Units()[i]; }

  int Compare(CQZ_WideView other) const { return AsView().Compare(other); }
  bool operator==(const CQZ_WideStr& other) const;
  bool operator==(CQZ_WideView other) const { return AsView() == other; }
  bool operator==(const char16_t* other) const { return AsView() == CQZ_WideView(other); }
  std::strong_ordering operator<=>(const CQZ_WideStr& other) const {
    return AsView() <=> other.AsView();
  }

  // Index of unit c / of `sub` at or after `start`, or -1.
  int Find(char16_t c, int start = 0) const { return AsView().Find(c, start); }
  int Find(CQZ_WideView sub, int start = 0) const { return AsView().Find(sub, start); }

  // Same clamping and sharing rules as the byte string.
  CQZ_WideStr Left(int count) const { return Mid(0, count); }
  CQZ_WideStr Right(int count) const;
  CQZ_WideStr Mid(int start, int count) const;
  CQZ_WideStr Mid(int start) const { return Mid(start, GetLength()); }

  // Appends; false (content unchanged) when memory runs out.
  bool Append(CQZ_WideView view);
  bool Append(const char16_t* text) { return Append(CQZ_WideView(text)); }
  bool Append(const CQZ_WideStr& other) { return Append(other.AsView()); }
  bool Append(char16_t c) { return Append(CQZ_WideView(&c, 1)); }
  CQZ_WideStr& operator+=(CQZ_WideView view) { Append(view); return *this; }
  CQZ_WideStr& operator+=(const char16_t* text) { Append(text); return *this; }
  CQZ_WideStr& operator+=(const CQZ_WideStr& other) { Append(other); return *this; }
  CQZ_WideStr& operator+=(char16_t c) { Append(c); return *this; }

  // Inserts unit c before `index` (clamped to 0..length); returns the new length.
  int Insert(int index, char16_t c);
  // Removes trailing units that occur in `set`.
  void TrimRight(CQZ_WideView set);
  void Clear();

  // A private writable buffer of at least `minLength` units (plus a terminator) holding the
  // current content; null when memory runs out. Finish with ReleaseBuffer.
  char16_t* GetBuffer(int minLength);
  // Sets the length: `newLength`, or up to the first zero unit when it is -1; cut to the
  // buffer's capacity. Length 0 empties the string.
  void ReleaseBuffer(int newLength = -1);

  // Number of strings sharing the block; 0 for the empty string.
  int GetRefCount() const { return block_ ? block_->refs : 0; }

 private:
  using Block = CQZ_StringBlock<char16_t>;

  void AssignCopy(CQZ_WideView view);
  bool MakeWritable(int capacity) { return Block::MakeWritable(block_, capacity); }
  void SetLength(int length);

  Block* block_ = nullptr;
};

CQZ_WideStr operator+(CQZ_WideView a, CQZ_WideView b);
inline CQZ_WideStr operator+(const CQZ_WideStr& a, const CQZ_WideStr& b) {
  return a.AsView() + b.AsView();
}
inline CQZ_WideStr operator+(const CQZ_WideStr& a, const char16_t* b) { return a.AsView() + b; }
inline CQZ_WideStr operator+(const char16_t* a, const CQZ_WideStr& b) { return a + b.AsView(); }

template <>
struct std::hash<CQZ_WideStr> {
  size_t operator()(const CQZ_WideStr& s) const {
    return std::hash<std::u16string_view>()(s.AsView().AsStringView());
  }
};
