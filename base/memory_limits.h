// The memory one conversion may take. Every structure whose size the input controls (page
// objects, forms drawn inside forms, decoded stream data) stops at a limit of its own
// subsystem; those limits are chosen so that, taken together, they stay below this cap.
#pragma once

#include <cstdint>

inline constexpr uint64_t kConversionMemoryCap = uint64_t{1} << 30;  // 1 GiB
