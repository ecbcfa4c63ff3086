// Hard limits of pattern and shading loading. Mesh data come from the file and may be large.
#pragma once

#include <cstdint>

// Mesh points kept to compute a shading's bounds. A mesh with more points is bounded by its
// `Decode` rectangle instead, which holds every point the data can encode: a larger box, never
// a smaller one.
inline constexpr uint32_t kMaxMeshPoints = 1u << 20;

// Functions of one shading (one per colour component at most).
inline constexpr int kMaxShadingFunctions = 32;
