// The resource categories that content names resources in, and what naming a resource answers
// (CPDF_ResourceNamer).
#pragma once

#include "base/byte_string.h"
#include "pdf/page/page_limits.h"

class CPDF_Obj;

// Resource categories: the key in `Resources`; the first letter goes into new names.
inline constexpr char kResFont[] = "Font";
inline constexpr char kResXObject[] = "XObject";
inline constexpr char kResColorSpace[] = "ColorSpace";
inline constexpr char kResPattern[] = "Pattern";
inline constexpr char kResShading[] = "Shading";
inline constexpr char kResProperties[] = "Properties";
inline constexpr char kResExtGState[] = "ExtGState";

// What naming a resource answers: the key, and the object as the resources list it (the
// followed value for a found entry, the object itself for a new one).
struct CPDF_NamedResource {
  CQZ_ByteStr name;
  CPDF_Obj* object = nullptr;
};
