// A shading pattern (`PatternType` 2), or a shading met by `sh`: the shading's type, colour
// space and functions, and for meshes the hull of their points.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/retain_ptr.h"
#include "pdf/colorspaces/color_space.h"
#include "pdf/functions/function.h"
#include "pdf/patterns/mesh_point.h"
#include "pdf/patterns/pattern.h"

class CPDF_ColorSpaceCache;

class CPDF_LoadedShading final : public CPDF_ShadingPattern {
 public:
  // `shading` is the shading dictionary or stream (for a pattern, its `Shading` entry);
  // `source` what the pattern was made from.
  CPDF_LoadedShading(const CPDF_Obj* source, const CQZ_Affine& matrix, const CPDF_Obj* shading,
                     CPDF_ColorSpaceCache& colorSpaces);

  int32_t ShadingType() const override { return type_; }
  bool IsLoaded() const override { return loaded_; }
  CPDF_ColorSpace* ColorSpace() const override { return loaded_ ? colorSpace_.Get() : nullptr; }
  bool MeshBounds(const CQZ_Affine& matrix, CQZ_BoxF* bounds) const override;

  // The shading dictionary or stream (null when the pattern has none).
  const CPDF_Obj* Shading() const { return shading_; }
  const std::vector<std::unique_ptr<CPDF_Function>>& Functions() const { return functions_; }

 private:
  bool Load(CPDF_ColorSpaceCache& colorSpaces);
  // The `Function` entry: one function or an array of them, all of `inputs` inputs, that
  // together give a value for each colour component.
  bool LoadFunctions(uint32_t inputs);
  // Types 1 to 3: `Domain`, `Coords` and `Matrix` as each type needs them.
  bool CheckGeometry() const;
  bool LoadMesh();

  const CPDF_Obj* shading_;
  int32_t type_ = 0;
  bool loaded_ = false;
  CQZ_RetainPtr<CPDF_ColorSpace> colorSpace_;
  std::vector<std::unique_ptr<CPDF_Function>> functions_;
  // Corners of the hull of the mesh's points.
  std::vector<CPDF_MeshPoint> hull_;
};
