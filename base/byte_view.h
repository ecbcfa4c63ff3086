// Borrowed byte text: pointer and length, never owning storage.
#pragma once

#include <cstdint>
#include <functional>

#include "base/text_view_base.h"

class CQZ_ByteView : public CQZ_TextViewBase<CQZ_ByteView, char, uint8_t> {
 public:
  using CQZ_TextViewBase::CQZ_TextViewBase;
  constexpr CQZ_ByteView() = default;
  CQZ_ByteView(const uint8_t* data, int length)
      : CQZ_TextViewBase(reinterpret_cast<const char*>(data), length) {}

  const uint8_t* UData() const { return reinterpret_cast<const uint8_t*>(data_); }
  constexpr uint8_t Front() const { return (*this)[0]; }
  constexpr uint8_t Back() const { return (*this)[length_ - 1]; }

  // Index of the last byte c, or -1.
  int ReverseFind(char c) const;
  bool StartsWith(CQZ_ByteView prefix) const;
  bool EndsWith(CQZ_ByteView suffix) const;
  // Equality ignoring ASCII letter case.
  bool EqualNoCase(CQZ_ByteView other) const;
};

template <>
struct std::hash<CQZ_ByteView> : CQZ_TextHash<CQZ_ByteView> {};
