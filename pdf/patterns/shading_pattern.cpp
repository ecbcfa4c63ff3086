/*
 * Loads a shading dictionary or stream once, at construction, and afterwards only answers
 * questions about it. The steps run in a fixed order because each needs the one before: the type,
 * the colour space, the functions, and then either the geometry numbers (types 1 to 3) or the mesh
 * points (types 4 to 7). If a step fails, the object still exists but reports itself as not loaded
 * and gives out no colour space or bounds. A mesh keeps just the convex hull of its points, which
 * is enough to compute its bounds under any matrix.
 */
#include "pdf/patterns/shading_pattern.h"

#include <cmath>

#include "pdf/colorspaces/color_space_cache.h"
#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/stream_object.h"
#include "pdf/parser/filters/stream_reader.h"
#include "pdf/patterns/convex_hull.h"
#include "pdf/patterns/mesh_data.h"
#include "pdf/patterns/pattern_limits.h"

namespace {

// An optional array of exactly `count` numbers; true when it is absent.
bool OptionalNumbers(const CPDF_DictObj* dict, CQZ_ByteView key, uint32_t count,
                     std::vector<float>& values) {
  // Cleared first, so an empty vector after a true answer means the key was absent; CheckGeometry
  // relies on this to skip its range tests.
  values.clear();
  return !HasKey(dict, key) || PDF_ReadNumbers(Find(dict, key), count, values);
}

}  // namespace

CPDF_LoadedShading::CPDF_LoadedShading(const CPDF_Obj* source, const CQZ_Affine& matrix,
                                       const CPDF_Obj* shading, CPDF_ColorSpaceCache& colorSpaces)
    : CPDF_ShadingPattern(PatternKind::kShading, source, matrix), shading_(shading) {
  const CPDF_DictObj* dict = ToDict(shading_);
  const int32_t type = IntAt(dict, "ShadingType");
  // A type outside 1 to 7 becomes 0, so a `ShadingType` of 8 never reaches Load and the later type
  // tests need no upper limit.
  type_ = type >= 1 && type <= 7 ? type : 0;
  loaded_ = type_ != 0 && Load(colorSpaces);
}

bool CPDF_LoadedShading::Load(CPDF_ColorSpaceCache& colorSpaces) {
  const CPDF_DictObj* dict = ToDict(shading_);
  // Shadings name their space by family or give it whole; there are no resources to look in.
  colorSpace_ = colorSpaces.GetColorSpace(Find(dict, "ColorSpace"), nullptr);
  if (!colorSpace_ || colorSpace_->Family() == ColorFamily::kPattern) return false;
  const bool mesh = type_ >= 4;
  if (!mesh || HasKey(dict, "Function")) {
    // A type 1 function takes a point (two inputs); the others, meshes included, take one
    // parametric value.
    if (!LoadFunctions(type_ == 1 ? 2 : 1)) return false;
  }
  return mesh ? LoadMesh() : CheckGeometry();
}

bool CPDF_LoadedShading::LoadFunctions(uint32_t inputs) {
  const CPDF_DictObj* dict = ToDict(shading_);
  const CPDF_Obj* entry = FindTarget(dict, "Function");
  const uint32_t components = colorSpace_->ComponentCount();
  if (const CPDF_ArrayObj* array = AsArray(entry)) {
    const int count = Count(array);
    if (count < 1 || count > kMaxShadingFunctions) return false;
    for (int i = 0; i < count; ++i) {
      std::unique_ptr<CPDF_Function> function = CPDF_Function::Load(At(array, i));
      if (!function || function->CountInputs() != inputs || function->CountOutputs() != 1) {
        return false;
      }
      functions_.push_back(std::move(function));
    }
    // With an array each function yields one component, so a three-component space needs exactly
    // three; a single function must yield all three itself.
    return functions_.size() == components;
  }
  std::unique_ptr<CPDF_Function> function = CPDF_Function::Load(entry);
  if (!function || function->CountInputs() != inputs || function->CountOutputs() != components) {
    return false;
  }
  functions_.push_back(std::move(function));
  return true;
}

bool CPDF_LoadedShading::CheckGeometry() const {
  const CPDF_DictObj* dict = ToDict(shading_);
  std::vector<float> values;
  if (type_ == 1) {
    if (!OptionalNumbers(dict, "Domain", 4, values)) return false;
    // The numbers are two pairs of minimum and maximum; equal ends are accepted, reversed ones are
    // not.
    if (!values.empty() && (values[0] > values[1] || values[2] > values[3])) return false;
    if (!OptionalNumbers(dict, "Matrix", 6, values)) return false;
    return true;
  }
  if (!OptionalNumbers(dict, "Domain", 2, values)) return false;
  if (!values.empty() && values[0] > values[1]) return false;
  // `Coords` has no default, so unlike `Domain` its absence fails the load.
  if (type_ == 2) return PDF_ReadNumbers(Find(dict, "Coords"), 4, values);
  // Radial: two circles, neither with a negative radius.
  return PDF_ReadNumbers(Find(dict, "Coords"), 6, values) && values[2] >= 0 && values[5] >= 0;
}

bool CPDF_LoadedShading::LoadMesh() {
  const CPDF_StreamObj* stream = AsStream(shading_);
  if (!stream) return false;
  // With a function each vertex carries one parametric value, which an indexed space cannot
  // take.
  const bool parametric = !functions_.empty();
  if (parametric && colorSpace_->Family() == ColorFamily::kIndexed) return false;
  CPDF_MeshLayout layout;
  // The layout must know how many colour values follow each point: one parametric value with a
  // function, otherwise one per component.
  if (!PDF_ReadMeshLayout(stream->Dict(), type_, parametric ? 1 : colorSpace_->ComponentCount(),
                          layout)) {
    return false;
  }
  CPDF_StreamReader reader;
  if (!reader.ReadAll(stream, false)) return false;
  if (!PDF_ReadMeshPoints(layout, reader.Data(), reader.Size(), hull_)) {
    // Too many points to keep: every point lies within the decode rectangle.
    hull_ = {{layout.xMin, layout.yMin}, {layout.xMax, layout.yMin},
             {layout.xMax, layout.yMax}, {layout.xMin, layout.yMax}};
  }
  PDF_ConvexHull(hull_);
  return true;
}

// Transforming the hull corners gives the same box as transforming every point, because an affine
// map takes a hull to a hull. On false `bounds` is left as it was.
bool CPDF_LoadedShading::MeshBounds(const CQZ_Affine& matrix, CQZ_BoxF* bounds) const {
  if (type_ < 4 || !loaded_ || hull_.empty()) return false;
  bool first = true;
  for (const CPDF_MeshPoint& point : hull_) {
    float x = point.x;
    float y = point.y;
    matrix.TransformPoint(x, y);
    // The first corner replaces whatever `bounds` held; extending it instead would let the
    // caller's old box leak into the result.
    if (first) {
      *bounds = CQZ_BoxF(x, x, y, y);
      first = false;
    } else {
      bounds->ExtendTo(x, y);
    }
  }
  return true;
}
