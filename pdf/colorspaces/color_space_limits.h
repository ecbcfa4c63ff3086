// Hard limits of colour-space loading. Spaces nest (an indexed base, an alternate space, a
// name looked up in the resources), and the file decides how deep.
#pragma once

#include <cstdint>

// Spaces nested in one another, names resolved through the resources included. A deeper chain
// (an alternate that names itself, an array that contains itself) does not load.
inline constexpr int kMaxColorSpaceDepth = 8;

// Components of one space: DeviceN colorants and ICC `N` above this do not load.
inline constexpr uint32_t kMaxColorComponents = 32;

// Highest index of an indexed space; a larger `hival` is cut to it.
inline constexpr int32_t kMaxIndexedHival = 255;
