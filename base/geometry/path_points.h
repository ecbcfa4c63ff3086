// A path as a shared list of points. Several holders (path objects, clip records) share one
// list; whoever changes it first gets a private copy.
#pragma once

#include <cstdint>

#include "base/geometry/affine.h"
#include "base/geometry/box_f.h"
#include "base/mem_mgr.h"
#include "base/retain_ptr.h"

// Point kinds: the value under kPathPointTypeMask, plus the close bit. A cubic curve is three
// consecutive Bézier points (two control points, then the end point that carries the close
// bit).
inline constexpr uint32_t kPathPointClose = 1;
inline constexpr uint32_t kPathPointTypeMask = 6;
inline constexpr uint32_t kPathPointLine = 2;
inline constexpr uint32_t kPathPointBezier = 4;
inline constexpr uint32_t kPathPointMove = 6;

struct CQZ_PathPoint {
  float x = 0;
  float y = 0;
  uint32_t kind = 0;

  uint32_t Type() const { return kind & kPathPointTypeMask; }
  bool IsClosing() const { return (kind & kPathPointClose) != 0; }
  bool SameSpot(const CQZ_PathPoint& other) const { return x == other.x && y == other.y; }
};

// A point's coordinates in double, as a content stream gave them: a float does not hold every
// number a reader reads there, and a coordinate written back from the float moves the line.
struct CQZ_ExactPoint {
  double x = 0;
  double y = 0;
};

class CQZ_PathPoints {
 public:
  CQZ_PathPoints() = default;

  int Count() const { return data_ ? data_->count : 0; }
  // Null when the list is empty.
  const CQZ_PathPoint* Points() const { return data_ ? data_->points.get() : nullptr; }
  const CQZ_PathPoint& At(int i) const { return data_->points.get()[i]; }

  // The points to change, copied first when the list is shared; null when the list is empty
  // or memory runs out.
  CQZ_PathPoint* WritablePoints();
  // Resizes to exactly `count` points (new points are zero); false when memory runs out.
  bool SetCount(int count);
  // `exact` (may be null): the same points in double, `count` of them, kept beside the floats.
  bool SetPoints(const CQZ_PathPoint* points, int count, const CQZ_ExactPoint* exact = nullptr);
  // The points in double where they were set so; null otherwise. Transform keeps them;
  // anything else that changes the points drops them.
  const CQZ_ExactPoint* ExactPoints() const { return data_ ? data_->exact.get() : nullptr; }
  // Five points: move to (left, bottom), lines round the corners, closing line back.
  bool AppendRect(float left, float bottom, float right, float top);

  // Over all points, control points included; all 0 for an empty list.
  CQZ_BoxF BoundingBox() const;
  bool Transform(const CQZ_Affine& m);
  // An axis-aligned rectangle of four points (the last one closing) or of five points whose
  // fifth returns to the first.
  bool IsRect() const;

  // Whether another holder shares the list.
  bool IsShared() const { return data_ && data_->RefCount() > 1; }
  bool SharesWith(const CQZ_PathPoints& other) const { return data_ == other.data_; }

 private:
  class Data final : public CQZ_Retainable {
   public:
    CQZ_UniqueBlock<CQZ_PathPoint> points;
    CQZ_UniqueBlock<CQZ_ExactPoint> exact;
    int count = 0;
  };

  // A list of its own for this holder; false when memory runs out.
  bool MakePrivate();

  CQZ_RetainPtr<Data> data_;
};
