// How lines are stroked: the shared stroke record of the graphic state.
#pragma once

#include <cstdint>
#include <vector>

struct CPDF_StrokeParams {
  int32_t lineCap = 0;
  std::vector<float> dashArray;
  float dashPhase = 0;
  int32_t lineJoin = 0;
  float miterLimit = 10;
  float lineWidth = 1;
};
