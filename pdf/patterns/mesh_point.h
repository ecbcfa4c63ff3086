// A point of a mesh shading, in the shading's space.
#pragma once

struct CPDF_MeshPoint {
  float x = 0;
  float y = 0;

  bool operator==(const CPDF_MeshPoint& other) const = default;
};
