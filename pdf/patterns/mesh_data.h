// The points of a mesh shading (types 4 to 7) read from its decoded stream data.
#pragma once

#include <cstdint>
#include <vector>

#include "pdf/patterns/mesh_point.h"

class CPDF_DictObj;

// How the vertices or patches of one mesh are packed.
struct CPDF_MeshLayout {
  int32_t type = 0;
  uint32_t bitsPerCoordinate = 0;
  uint32_t bitsPerComponent = 0;
  uint32_t bitsPerFlag = 0;     // 0 for type 5, which has no flags
  uint32_t colorValues = 0;     // values per vertex colour: components, or 1 with a function
  uint32_t verticesPerRow = 0;  // type 5 only
  float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

// Reads the layout from the shading dictionary: valid bit widths, a `Decode` array with the
// coordinate bounds and a pair for each colour value, and for type 5 `VerticesPerRow` of 2 or
// more. False when anything is missing or malformed.
bool PDF_ReadMeshLayout(const CPDF_DictObj* dict, int32_t type, uint32_t colorValues,
                        CPDF_MeshLayout& layout);

// Appends the points that whole vertices or patches of `data` encode (a trailing partial record
// is ignored; a patch with an unknown edge flag ends the data). Answers false, with `points`
// left empty, when there would be more than kMaxMeshPoints.
bool PDF_ReadMeshPoints(const CPDF_MeshLayout& layout, const uint8_t* data, uint32_t size,
                        std::vector<CPDF_MeshPoint>& points);
