// The written form of a number object.
#pragma once

#include <cstddef>

#include "base/number_text.h"

class CPDF_NumberObj;

// Room for any number object; integers are far shorter than the longest real.
inline constexpr size_t kMaxNumberSyntax = kQZ_MaxRealSyntax;

// An integer in full; a real in the engine's real syntax (QZ_RealSyntax), so that 31.8 held
// as 31.800000000000047 is written as that. Answers the length.
size_t PDF_NumberSyntax(const CPDF_NumberObj& number, char (&out)[kMaxNumberSyntax]);
