// Tiling and shading patterns, and shadings met by `sh` (held as shading patterns).
#pragma once

#include <cstdint>

#include "base/geometry/affine.h"
#include "base/geometry/box_f.h"
#include "base/retain_ptr.h"

class CPDF_Obj;
class CPDF_ColorSpace;

enum class PatternKind : int32_t { kTiling = 1, kShading = 2 };

class CPDF_Pattern : public CQZ_Retainable {
 public:
  PatternKind Kind() const { return kind_; }
  // The pattern dictionary or stream (or, for `sh`, the shading) it was made from.
  const CPDF_Obj* Source() const { return source_; }
  // The pattern's `Matrix` concatenated with the matrix it was loaded with.
  const CQZ_Affine& PatternMatrix() const { return matrix_; }

 protected:
  CPDF_Pattern(PatternKind kind, const CPDF_Obj* source, const CQZ_Affine& matrix)
      : kind_(kind), source_(source), matrix_(matrix) {}

 private:
  const PatternKind kind_;
  const CPDF_Obj* const source_;
  CQZ_Affine matrix_;
};

class CPDF_TilingPattern : public CPDF_Pattern {
 public:
  // PaintType 1; an uncoloured pattern takes its colour from the pattern space's base.
  virtual bool IsColored() const = 0;

 protected:
  using CPDF_Pattern::CPDF_Pattern;
};

class CPDF_ShadingPattern : public CPDF_Pattern {
 public:
  // 1..7; 0 when the shading has no valid type.
  virtual int32_t ShadingType() const = 0;
  // Whether the shading loads: its dictionary, colour space, functions and (for meshes) data.
  virtual bool IsLoaded() const = 0;
  // The shading's colour space (null when it did not load).
  virtual CPDF_ColorSpace* ColorSpace() const = 0;
  // Types 4-7: the bounds of the mesh's points under `matrix`; false for other types or
  // when the mesh has no points.
  virtual bool MeshBounds(const CQZ_Affine& matrix, CQZ_BoxF* bounds) const = 0;

 protected:
  using CPDF_Pattern::CPDF_Pattern;
};
