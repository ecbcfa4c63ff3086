// The written form of a number object.
#pragma once

#include <cstddef>

class CPDF_NumberObj;

// Room for any number: a sign, the 309 integer digits of the largest double and a point, or
// "0." and the 324 fraction digits of the smallest.
inline constexpr size_t kMaxNumberSyntax = 330;

// An integer in full; a real as the shortest decimal without exponent that reads back as the
// same double, so that saving changes no value read from a file (595.200012207 stays
// 595.200012207, 31.800000000000047 stays 31.800000000000047). A real that is not finite is
// written as 0. Answers the length.
size_t PDF_NumberSyntax(const CPDF_NumberObj& number, char (&out)[kMaxNumberSyntax]);
// The real form alone, for numbers that are not objects (content operands): the shortest
// decimal that reads back as the same float.
size_t PDF_RealSyntax(float value, char (&out)[kMaxNumberSyntax]);
// The same rule for a double, for values composed in double (matrices, text positions).
size_t PDF_RealSyntax(double value, char (&out)[kMaxNumberSyntax]);
