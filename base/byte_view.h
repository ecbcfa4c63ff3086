// Borrowed byte text: pointer and length, never owning storage.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

class CQZ_ByteView {
 public:
  constexpr CQZ_ByteView() = default;
  // A zero-terminated string; null gives the empty view.
  constexpr CQZ_ByteView(const char* text)  // NOLINT: literals convert implicitly
      : data_(text), length_(text ? static_cast<int>(std::char_traits<char>::length(text)) : 0) {}
  constexpr CQZ_ByteView(const char* data, int length)
      : data_(length > 0 ? data : nullptr), length_(length > 0 ? length : 0) {}
  CQZ_ByteView(const uint8_t* data, int length)
      : CQZ_ByteView(reinterpret_cast<const char*>(data), length) {}
  constexpr CQZ_ByteView(std::string_view text)  // NOLINT: implicit by design
      : CQZ_ByteView(text.data(), static_cast<int>(text.size())) {}

  // Null for the empty view.
  constexpr const char* Data() const { return data_; }
  const uint8_t* UData() const { return reinterpret_cast<const uint8_t*>(data_); }
  constexpr int GetLength() const { return length_; }
  constexpr bool IsEmpty() const { return length_ == 0; }
  constexpr std::string_view AsStringView() const {
    return std::string_view(data_, static_cast<size_t>(length_));
  }

  // Byte i as unsigned; i must be within 0..length-1.
  constexpr uint8_t operator[](int i) const { return static_cast<uint8_t>(data_[i]); }
  constexpr uint8_t Front() const { return (*this)[0]; }
  constexpr uint8_t Back() const { return (*this)[length_ - 1]; }

  // Substrings, clamped to the view like the string operations of the same names.
  CQZ_ByteView Left(int count) const { return Mid(0, count); }
  CQZ_ByteView Right(int count) const;
  CQZ_ByteView Mid(int start, int count) const;
  CQZ_ByteView Mid(int start) const { return Mid(start, length_); }

  // Index of the first byte c / of `sub` at or after `start`, or -1.
  int Find(char c, int start = 0) const;
  int Find(CQZ_ByteView sub, int start = 0) const;
  // Index of the last byte c, or -1.
  int ReverseFind(char c) const;

  bool StartsWith(CQZ_ByteView prefix) const;
  bool EndsWith(CQZ_ByteView suffix) const;
  // Equality ignoring ASCII letter case.
  bool EqualNoCase(CQZ_ByteView other) const;

  // Byte-wise unsigned comparison, shorter first on a common prefix: <0, 0, >0.
  int Compare(CQZ_ByteView other) const;
  bool operator==(const CQZ_ByteView& other) const { return Compare(other) == 0; }
  std::strong_ordering operator<=>(const CQZ_ByteView& other) const { return Compare(other) <=> 0; }

 private:
  const char* data_ = nullptr;
  int length_ = 0;
};
