#include "pdf/objects/pdf_number_text.h"

#include <limits>

namespace {

// Fraction digits taken after the ".".
constexpr int kMaxFractionDigits = 10;

CPDF_NumberText ParseReal(CQZ_ByteView text, int dot) {
  int i = 0;
  const bool negative = text.GetLength() > 0 && text[0] == '-';
  if (text.GetLength() > 0 && (text[0] == '-' || text[0] == '+')) {
    while (i < text.GetLength() && (text[i] == '-' || text[i] == '+')) ++i;
  }
  double value = 0;
  for (; i < dot; ++i) value = value * 10 + (static_cast<int>(text[i]) - '0');
  double weight = 0.1;
  for (int j = dot + 1; j < text.GetLength() && j <= dot + kMaxFractionDigits; ++j) {
    value += weight * (static_cast<int>(text[j]) - '0');
    weight /= 10;
  }
  // Out of the float range the value is cut to the largest float rather than left undefined.
  constexpr double kMaxFloat = std::numeric_limits<float>::max();
  if (value > kMaxFloat) value = kMaxFloat;
  if (value < -kMaxFloat) value = -kMaxFloat;
  CPDF_NumberText result;
  result.isInteger = false;
  result.real = static_cast<float>(negative ? -value : value);
  return result;
}

CPDF_NumberText ParseInteger(CQZ_ByteView text) {
  int i = 0;
  bool negative = false;
  if (text.GetLength() > 0 && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    i = 1;
  }
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  int64_t value = 0;
  CPDF_NumberText result;
  for (; i < text.GetLength() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const int digit = text[i] - '0';
    // An overflowing value is not a number this engine can hold.
    if (value > (kMax - digit) / 10) return result;
    value = value * 10 + digit;
  }
  result.integer = negative ? -value : value;
  return result;
}

}  // namespace

CPDF_NumberText CPDF_NumberText::Parse(CQZ_ByteView text) {
  const int dot = text.Find('.');
  return dot >= 0 ? ParseReal(text, dot) : ParseInteger(text);
}
