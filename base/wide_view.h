// Borrowed UTF-16 text: pointer and length in 16-bit units, never owning storage.
#pragma once

#include <compare>
#include <cstdint>
#include <string_view>

class CQZ_WideView {
 public:
  constexpr CQZ_WideView() = default;
  // A zero-terminated string (u"..."); null gives the empty view.
  constexpr CQZ_WideView(const char16_t* text)  // NOLINT: literals convert implicitly
      : data_(text),
        length_(text ? static_cast<int>(std::char_traits<char16_t>::length(text)) : 0) {}
  constexpr CQZ_WideView(const char16_t* data, int length)
      : data_(length > 0 ? data : nullptr), length_(length > 0 ? length : 0) {}
  constexpr CQZ_WideView(std::u16string_view text)  // NOLINT: implicit by design
      : CQZ_WideView(text.data(), static_cast<int>(text.size())) {}

  // Null for the empty view.
  constexpr const char16_t* Data() const { return data_; }
  constexpr int GetLength() const { return length_; }
  constexpr bool IsEmpty() const { return length_ == 0; }
  constexpr std::u16string_view AsStringView() const {
    return std::u16string_view(data_, static_cast<size_t>(length_));
  }

  // Unit i; i must be within 0..length-1.
  constexpr char16_t operator[](int i) const { return data_[i]; }

  CQZ_WideView Left(int count) const { return Mid(0, count); }
  CQZ_WideView Right(int count) const;
  CQZ_WideView Mid(int start, int count) const;
  CQZ_WideView Mid(int start) const { return Mid(start, length_); }

  // Index of the first unit c / of `sub` at or after `start`, or -1.
  int Find(char16_t c, int start = 0) const;
  int Find(CQZ_WideView sub, int start = 0) const;

  // Unit-wise comparison, shorter first on a common prefix: <0, 0, >0.
  int Compare(CQZ_WideView other) const;
  bool operator==(const CQZ_WideView& other) const { return Compare(other) == 0; }
  std::strong_ordering operator<=>(const CQZ_WideView& other) const { return Compare(other) <=> 0; }

 private:
  const char16_t* data_ = nullptr;
  int length_ = 0;
};
