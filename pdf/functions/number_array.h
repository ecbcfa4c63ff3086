// Arrays of numbers as functions, shadings and colour spaces read them (`Domain`, `Range`,
// `Decode`, `WhitePoint`, ...).
#pragma once

#include <cstdint>
#include <vector>

class CPDF_Obj;

// Reads an array of finite numbers (references followed) into `values`; false when `obj` is
// not such an array or has not exactly `count` elements (any count when `count` is 0).
bool PDF_ReadNumbers(const CPDF_Obj* obj, uint32_t count, std::vector<float>& values);
