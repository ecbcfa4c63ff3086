#include "pdf/objects/pdf_number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Fraction digits taken after the ".".
constexpr int kMaxFractionDigits = 10;

// Out of the float range a real is cut to the largest float rather than left undefined.
double ClampToFloatRange(double value) {
  constexpr double kMaxFloat = std::numeric_limits<float>::max();
  return std::clamp(value, -kMaxFloat, kMaxFloat);
}

// Leading signs skipped: the index of the first other byte.
int SkipSigns(CQZ_ByteView text) {
  int i = 0;
  while (i < text.GetLength() && (text[i] == '-' || text[i] == '+')) ++i;
  return i;
}

bool StartsNegative(CQZ_ByteView text) { return text.GetLength() > 0 && text[0] == '-'; }

// The rule's value without the sign and unrounded.
double AccumulateReal(CQZ_ByteView text, int dot) {
  double value = 0;
  for (int i = SkipSigns(text); i < dot; ++i)
    value = value * 10 + (static_cast<int>(text[i]) - '0');
  double weight = 0.1;
  for (int j = dot + 1; j < text.GetLength() && j <= dot + kMaxFractionDigits; ++j) {
    value += weight * (static_cast<int>(text[j]) - '0');
    weight /= 10;
  }
  return value;
}

bool AllDigits(CQZ_ByteView text, int from, int to) {
  for (int i = from; i < to; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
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
  if (dot < 0) return ParseInteger(text);
  CPDF_NumberText result;
  result.isInteger = false;
  result.real = ParseRealInDouble(text);
  return result;
}

double CPDF_NumberText::ParseRealInDouble(CQZ_ByteView text) {
  const int dot = text.Find('.');
  if (dot < 0) return static_cast<double>(Parse(text).integer);
  const int start = SkipSigns(text);
  const int end = text.GetLength();
  double value = 0;
  if (AllDigits(text, start, dot) && AllDigits(text, dot + 1, end)) {
    // A lone "." has no digits and stays 0. Out of the double's range a value is too large
    // (cut below) when it has a whole part, else too small.
    if (end - start > 1) {
      const char* first = text.Data() + start;
      const std::from_chars_result read =
          std::from_chars(first, text.Data() + end, value, std::chars_format::fixed);
      if (read.ec == std::errc::result_out_of_range) {
        bool whole = false;
        for (int i = start; i < dot && !whole; ++i) whole = text[i] != '0';
        value = whole ? std::numeric_limits<double>::max() : 0;
      }
    }
  } else {
    value = AccumulateReal(text, dot);
  }
  value = ClampToFloatRange(value);
  return StartsNegative(text) ? -value : value;
}

double CPDF_NumberText::WidenReal(float value) {
  // Whole numbers (most kerning amounts) and non-finite values need no decimal round trip.
  if (!std::isfinite(value) || value == std::trunc(value)) return value;
  char text[64];
  const std::to_chars_result written = std::to_chars(text, text + sizeof(text), value);
  double wide = value;
  std::from_chars(text, written.ptr, wide);
  return wide;
}
