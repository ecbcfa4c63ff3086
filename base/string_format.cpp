// printf-style formatting into a CQZ_ByteStr: estimate the output length from the format and
// its arguments, then format once into a buffer of that size.
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "base/byte_string.h"

namespace {

// Widths and precisions above this are refused rather than trusted.
constexpr int kMaxFieldSize = 0x20000;
// Room beyond the estimate that the formatter may use.
constexpr int kFormatSlack = 32;

// The arguments walked by the estimate; a struct so that helpers can advance one va_list.
struct ArgCursor {
  va_list list;
};

enum class LengthModifier { kNone, kChar, kShort, kLong, kLongLong, kIntMax, kSize, kPtrDiff,
                            kLongDouble };

struct Estimate {
  int length = 0;
  const char* badText = nullptr;  // "Bad width" / "Bad precision" when the format is refused
};

// Reads a decimal field; values past the limit are reported as limit + 1.
int ReadNumber(const char*& p) {
  int value = 0;
  while (*p >= '0' && *p <= '9') {
    if (value <= kMaxFieldSize) value = value * 10 + (*p - '0');
    ++p;
  }
  return value;
}

LengthModifier ReadLengthModifier(const char*& p) {
  switch (*p) {
    case 'h':
      ++p;
      if (*p == 'h') { ++p; return LengthModifier::kChar; }
      return LengthModifier::kShort;
    case 'l':
      ++p;
      if (*p == 'l') { ++p; return LengthModifier::kLongLong; }
      return LengthModifier::kLong;
    case 'q': ++p; return LengthModifier::kLongLong;
    case 'j': ++p; return LengthModifier::kIntMax;
    case 'z': case 'Z': ++p; return LengthModifier::kSize;
    case 't': ++p; return LengthModifier::kPtrDiff;
    case 'L': ++p; return LengthModifier::kLongDouble;
    default: return LengthModifier::kNone;
  }
}

void SkipInteger(LengthModifier modifier, ArgCursor& args) {
  switch (modifier) {
    case LengthModifier::kLong: (void)va_arg(args.list, long); break;
    case LengthModifier::kLongLong: (void)va_arg(args.list, long long); break;
    case LengthModifier::kIntMax: (void)va_arg(args.list, intmax_t); break;
    case LengthModifier::kSize: (void)va_arg(args.list, size_t); break;
    case LengthModifier::kPtrDiff: (void)va_arg(args.list, ptrdiff_t); break;
    default: (void)va_arg(args.list, int); break;
  }
}

int StringItemLength(LengthModifier modifier, int precision, bool hasPrecision, ArgCursor& args) {
  size_t length = 0;
  if (modifier == LengthModifier::kLong) {
    const wchar_t* text = va_arg(args.list, const wchar_t*);
    // Each wide character may become several bytes in the current multibyte encoding.
    length = text ? wcslen(text) * MB_CUR_MAX : 6;
  } else {
    const char* text = va_arg(args.list, const char*);
    length = text ? (hasPrecision ? strnlen(text, static_cast<size_t>(precision)) : strlen(text))
                  : 6;
  }
  if (length < 1) length = 1;
  if (hasPrecision && modifier != LengthModifier::kLong && length > static_cast<size_t>(precision))
    length = static_cast<size_t>(precision);
  return length > static_cast<size_t>(kMaxFieldSize) * 8 ? kMaxFieldSize * 8
                                                         : static_cast<int>(length);
}

// Walks the format as the formatter will, consuming the arguments, and bounds the output.
Estimate EstimateLength(const char* format, ArgCursor& args) {
  Estimate result;
  long long total = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') {
      ++total;
      continue;
    }
    ++p;
    if (*p == '%') {
      ++total;
      continue;
    }
    int item = 0;
    // Flags.
    for (;; ++p) {
      if (*p == '#') {
        item += 2;
      } else if (*p != '-' && *p != '+' && *p != ' ' && *p != '0' && *p != '\'') {
        break;
      }
    }
    int width = 0;
    if (*p == '*') {
      width = va_arg(args.list, int);
      ++p;
    } else {
      width = ReadNumber(p);
    }
    if (width < 0 || width > kMaxFieldSize) {
      result.badText = "Bad width";
      return result;
    }
    int precision = 0;
    bool hasPrecision = false;
    if (*p == '.') {
      ++p;
      hasPrecision = true;
      if (*p == '*') {
        precision = va_arg(args.list, int);
        ++p;
      } else {
        precision = ReadNumber(p);
      }
      if (precision < 0 || precision > kMaxFieldSize) {
        result.badText = "Bad precision";
        return result;
      }
    }
    const LengthModifier modifier = ReadLengthModifier(p);
    switch (*p) {
      case 'c':
        item += 2;
        if (modifier == LengthModifier::kLong)
          (void)va_arg(args.list, wint_t);
        else
          (void)va_arg(args.list, int);
        item = std::max(item, width);
        break;
      case 's':
        item += StringItemLength(modifier, precision, hasPrecision, args);
        item = std::max(item, width);
        break;
      case 'd': case 'i': case 'o': case 'u': case 'x': case 'X':
        SkipInteger(modifier, args);
        item += std::max(32, width + precision);
        break;
      case 'p':
        (void)va_arg(args.list, void*);
        item += std::max(32, width + precision);
        break;
      case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
        if (modifier == LengthModifier::kLongDouble)
          (void)va_arg(args.list, long double);
        else
          (void)va_arg(args.list, double);
        item += std::max(128, width + precision);
        break;
      case 'f': case 'F': {
        // Measured exactly with six extra digits, which covers the sign and flag characters.
        const int digits = (hasPrecision ? precision : 6) + 6;
        int measured = 0;
        if (modifier == LengthModifier::kLongDouble)
          measured = snprintf(nullptr, 0, "%*.*Lf", width, digits, va_arg(args.list, long double));
        else
          measured = snprintf(nullptr, 0, "%*.*f", width, digits, va_arg(args.list, double));
        item += std::max(measured, 0);
        break;
      }
      case 'n':
        (void)va_arg(args.list, void*);
        break;
      case '\0':
        --p;  // a lone '%' at the end
        break;
      default:
        item += 1;
        break;
    }
    total += item;
  }
  const long long limit = 0x7FFFFFFF - 2 * kFormatSlack;
  result.length = static_cast<int>(total > limit ? limit : total);
  return result;
}

// Formats with the "C" numeric category so that reals always use '.'.
class CNumericLocale {
 public:
  CNumericLocale() {
    const char* current = setlocale(LC_NUMERIC, nullptr);
    if (current && strcmp(current, "C") != 0 && strlen(current) < sizeof(saved_)) {
      strcpy(saved_, current);
      setlocale(LC_NUMERIC, "C");
    }
  }
  ~CNumericLocale() {
    if (saved_[0]) setlocale(LC_NUMERIC, saved_);
  }
  CNumericLocale(const CNumericLocale&) = delete;
  CNumericLocale& operator=(const CNumericLocale&) = delete;

 private:
  char saved_[256] = {};
};

}  // namespace

void CQZ_ByteStr::FormatV(const char* format, va_list args) {
  ArgCursor measureArgs;
  va_copy(measureArgs.list, args);
  const Estimate estimate = EstimateLength(format, measureArgs);
  va_end(measureArgs.list);
  if (estimate.badText) {
    *this = CQZ_ByteView(estimate.badText);
    return;
  }
  // A fresh block: the arguments may point into this string.
  CQZ_ByteStr out;
  char* buffer = out.GetBuffer(estimate.length + kFormatSlack);
  if (!buffer) {
    Clear();
    return;
  }
  {
    CNumericLocale numericC;
    vsnprintf(buffer, static_cast<size_t>(estimate.length + kFormatSlack - 1), format, args);
  }
  out.ReleaseBuffer(-1);
  *this = std::move(out);
}

void CQZ_ByteStr::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

CQZ_ByteStr CQZ_ByteStr::Formatted(const char* format, ...) {
  CQZ_ByteStr result;
  va_list args;
  va_start(args, format);
  result.FormatV(format, args);
  va_end(args);
  return result;
}
