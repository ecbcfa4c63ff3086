// The names that stand for a colour space by themselves: the device families (with their
// inline-image abbreviations) and the pattern family.
#pragma once

#include "base/byte_view.h"
#include "pdf/colorspaces/color_space.h"

// The family `name` stands for; false for any other name.
bool PDF_ColorFamilyOfName(CQZ_ByteView name, ColorFamily& family);
