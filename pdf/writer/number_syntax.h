// The written form of a number object.
#pragma once

#include <cstddef>

class CPDF_NumberObj;

// Room for any number written by PDF_NumberSyntax: a sign, 39 integer digits of the largest
// float, or "0." and 45 fraction digits of the smallest.
inline constexpr size_t kMaxNumberSyntax = 64;
// Room for any double written by PDF_RealSyntax: a sign, the 309 integer digits of the largest
// double and a point, or "0." and the 324 fraction digits of the smallest.
inline constexpr size_t kMaxDoubleSyntax = 330;

// An integer in full; a real as the shortest decimal without exponent that reads back as the
// same float, so that saving changes no value (716.0898 stays 716.0898, 100000.5 stays
// 100000.5). A real that is not finite is written as 0. Answers the length.
size_t PDF_NumberSyntax(const CPDF_NumberObj& number, char (&out)[kMaxNumberSyntax]);
// The real form alone, for numbers that are not objects (content operands).
size_t PDF_RealSyntax(float value, char (&out)[kMaxNumberSyntax]);
// The same rule for a double: the shortest decimal that reads back as the same double. For
// values composed in double (matrices, text positions); a source number held as float keeps
// the float form, which gives back the digits it was written with.
size_t PDF_RealSyntax(double value, char (&out)[kMaxDoubleSyntax]);
