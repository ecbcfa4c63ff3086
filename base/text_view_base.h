// What the byte and the UTF-16 views share: a borrowed pointer and length in units, never owning
// storage, and the slicing, searching and comparison that see the units only as units, so that
// the two views cannot come to disagree.
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string_view>

// `Derived` is the view class over `Unit`s; indexing gives a `Value` (the byte view's bytes
// read as unsigned).
template <typename Derived, typename Unit, typename Value = Unit>
class CQZ_TextViewBase {
 public:
  constexpr CQZ_TextViewBase() = default;
  // A zero-terminated string; null gives the empty view.
  constexpr CQZ_TextViewBase(const Unit* text)  // NOLINT: literals convert implicitly
      : data_(text), length_(text ? static_cast<int>(std::char_traits<Unit>::length(text)) : 0) {}
  constexpr CQZ_TextViewBase(const Unit* data, int length)
      : data_(length > 0 ? data : nullptr), length_(length > 0 ? length : 0) {}
  constexpr CQZ_TextViewBase(std::basic_string_view<Unit> text)  // NOLINT: implicit by design
      : CQZ_TextViewBase(text.data(), static_cast<int>(text.size())) {}

  // Null for the empty view.
  constexpr const Unit* Data() const { return data_; }
  constexpr int GetLength() const { return length_; }
  constexpr bool IsEmpty() const { return length_ == 0; }
  constexpr std::basic_string_view<Unit> AsStringView() const {
    return std::basic_string_view<Unit>(data_, static_cast<size_t>(length_));
  }

  // Unit i; i must be within 0..length-1.
  constexpr Value operator[](int i) const { return static_cast<Value>(data_[i]); }

  // Substrings, clamped to the view like the string operations of the same names.
  Derived Left(int count) const { return Mid(0, count); }
  Derived Right(int count) const {
    count = std::clamp(count, 0, length_);
    return Mid(length_ - count, count);
  }
  Derived Mid(int start, int count) const {
    start = std::clamp(start, 0, length_);
    count = std::clamp(count, 0, length_ - start);
    return Derived(data_ + start, count);
  }
  Derived Mid(int start) const { return Mid(start, length_); }

  // Index of the first unit c at or after `start`, or -1.
  int Find(Unit c, int start = 0) const {
    for (int i = std::max(start, 0); i < length_; ++i) {
      if (data_[i] == c) return i;
    }
    return -1;
  }
  // Index of the first run equal to `sub` at or after `start`, or -1; the empty run is found
  // at `start` itself while that lies within the view.
  int Find(Derived sub, int start = 0) const {
    start = std::max(start, 0);
    if (sub.length_ == 0) return start <= length_ ? start : -1;
    for (int i = start; i + sub.length_ <= length_; ++i) {
      if (std::equal(sub.data_, sub.data_ + sub.length_, data_ + i)) return i;
    }
    return -1;
  }

  // Unit-wise unsigned comparison, shorter first on a common prefix: <0, 0, >0.
  int Compare(Derived other) const {
    const int common = std::min(length_, other.length_);
    if (common > 0) {
      int diff = 0;
      if constexpr (sizeof(Unit) == 1) {
        diff = std::memcmp(data_, other.data_, static_cast<size_t>(common));
      } else {
        const auto mismatch = std::mismatch(data_, data_ + common, other.data_);
        if (mismatch.first != data_ + common) diff = *mismatch.first < *mismatch.second ? -1 : 1;
      }
      if (diff != 0) return diff < 0 ? -1 : 1;
    }
    if (length_ == other.length_) return 0;
    return length_ < other.length_ ? -1 : 1;
  }
  friend bool operator==(const Derived& a, const Derived& b) { return a.Compare(b) == 0; }
  friend std::strong_ordering operator<=>(const Derived& a, const Derived& b) {
    return a.Compare(b) <=> 0;
  }

 protected:
  const Unit* data_ = nullptr;
  int length_ = 0;
};

// The hash of a text as the standard library hashes the same units in its string view: the
// std::hash of each view, and of each string through its view.
template <typename View>
struct CQZ_TextHash {
  size_t operator()(View text) const {
    return std::hash<decltype(text.AsStringView())>()(text.AsStringView());
  }
};
