/*
 * Keeps a path's points in a block that several paths may share until one of them changes it.
 * Changing methods first obtain a private block through MakePrivate, directly or by way of
 * SetCount. Beside the float points the block may hold the same points as doubles; a change either
 * carries both along or drops the doubles, so the two never disagree in count.
 */
#include "base/geometry/path_points.h"

#include <algorithm>
#include <cstring>

// data_ is replaced only once the copy is complete, so a failure leaves the path and its sharers
// as they were.
bool CQZ_PathPoints::MakePrivate() {
  if (data_ && data_->RefCount() == 1) return true;
  CQZ_RetainPtr<Data> copy = QZ_MakeRetain<Data>();
  if (!copy) return false;
  const int count = Count();
  if (count > 0) {
    copy->points.reset(QZ_AllocN<CQZ_PathPoint>(count));
    if (!copy->points) return false;
    std::memcpy(copy->points.get(), Points(), sizeof(CQZ_PathPoint) * count);
    copy->count = count;
    // Without room for the doubles the copy keeps the floats alone, which still draw.
    if (const CQZ_ExactPoint* exact = ExactPoints()) {
      copy->exact.reset(QZ_AllocN<CQZ_ExactPoint>(count, kQZ_AllocMayFail));
      if (copy->exact) std::memcpy(copy->exact.get(), exact, sizeof(CQZ_ExactPoint) * count);
    }
  }
  data_ = std::move(copy);
  return true;
}

// Null means either an empty path or no memory. The pointer lasts only until the block is resized
// or replaced.
CQZ_PathPoint* CQZ_PathPoints::WritablePoints() {
  if (Count() == 0 || !MakePrivate()) return nullptr;
  // The caller may move any point: the doubles would no longer be its coordinates.
  data_->exact.reset();
  return data_->points.get();
}

bool CQZ_PathPoints::SetCount(int count) {
  if (count < 0) return false;
  // Returns before MakePrivate, so after an unchanged count the block may still be shared and the
  // doubles are kept.
  if (count == Count()) return true;
  if (!MakePrivate()) return false;
  data_->exact.reset();
  if (count == 0) {
    data_->points.reset();
    data_->count = 0;
    return true;
  }
  CQZ_PathPoint* grown = QZ_ReallocN(data_->points.get(), count);
  if (!grown) return false;
  // The reallocation has already dealt with the old block, so it is released unfreed; reset alone
  // would free it a second time.
  data_->points.release();
  data_->points.reset(grown);
  // Growing from 3 to 8 keeps points 0 to 2 and sets 3 to 7 to defaults; shrinking skips the loop.
  for (int i = data_->count; i < count; ++i) grown[i] = CQZ_PathPoint();
  data_->count = count;
  return true;
}

bool CQZ_PathPoints::SetPoints(const CQZ_PathPoint* points, int count,
                               const CQZ_ExactPoint* exact) {
  // Going through 0 forces a private block: replacing 4 points by 4 would otherwise return early
  // and overwrite points that other paths share. The source must not lie in this path's own block,
  // which may be freed here.
  if (!SetCount(0) || !SetCount(count)) return false;
  if (count == 0) return true;
  std::memcpy(data_->points.get(), points, sizeof(CQZ_PathPoint) * count);
  if (!exact) return true;
  data_->exact.reset(QZ_AllocN<CQZ_ExactPoint>(count));
  if (!data_->exact) return false;
  std::memcpy(data_->exact.get(), exact, sizeof(CQZ_ExactPoint) * count);
  return true;
}

// The order of the arguments differs from CQZ_BoxF, which takes right before bottom. For (0, 0,
// 10, 5) the corners run (0,0), (0,5), (10,5), (10,0) and back to (0,0).
bool CQZ_PathPoints::AppendRect(float left, float bottom, float right, float top) {
  const int start = Count();
  if (!SetCount(start + 5)) return false;
  CQZ_PathPoint* p = data_->points.get() + start;
  p[0] = {left, bottom, kPathPointMove};
  p[1] = {left, top, kPathPointLine};
  p[2] = {right, top, kPathPointLine};
  p[3] = {right, bottom, kPathPointLine};
  p[4] = {left, bottom, kPathPointLine | kPathPointClose};
  return true;
}

CQZ_BoxF CQZ_PathPoints::BoundingBox() const {
  const int count = Count();
  if (count == 0) return CQZ_BoxF();
  const CQZ_PathPoint* p = Points();
  // Starts from the first point, as an all-zero box would pull the origin in.
  CQZ_BoxF box(p[0].x, p[0].x, p[0].y, p[0].y);
  for (int i = 1; i < count; ++i) box.ExtendTo(p[i].x, p[i].y);
  return box;
}

bool CQZ_PathPoints::Transform(const CQZ_Affine& m) {
  if (Count() == 0) return true;
  if (!MakePrivate()) return false;
  CQZ_PathPoint* p = data_->points.get();
  for (int i = 0; i < Count(); ++i) m.TransformPoint(p[i].x, p[i].y);
  if (CQZ_ExactPoint* exact = data_->exact.get()) {
    // The doubles are transformed from their own values, so repeated transforms do not gather the
    // floats' rounding.
    for (int i = 0; i < Count(); ++i) m.TransformPoint(exact[i].x, exact[i].y);
  }
  return true;
}

bool CQZ_PathPoints::IsRect() const {
  const int count = Count();
  if (count != 4 && count != 5) return false;
  const CQZ_PathPoint* p = Points();
  if (count == 5 && !p[4].SameSpot(p[0])) return false;
  for (int i = 1; i <= 3; ++i) {
    if (p[i].Type() != kPathPointLine) return false;
  }
  // Each side turns at the next corner: sides that merely lie on an axis may run back along a
  // line, which a rectangle through the first and third points would not draw.
  const bool acrossFirst =
      p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
  const bool upFirst =
      p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y;
  // For (0,0), (10,0), (4,0), (0,0) both tests fail, since 10 differs from 4 and 0 from 10.
  if (!acrossFirst && !upFirst) return false;
  // Turns away four corners on one spot; a flat rectangle with only its width or only its height
  // zero still passes.
  if (p[2].SameSpot(p[0]) || p[3].SameSpot(p[1])) return false;
  // Four points need the closing flag, or the fourth side is missing.
  return count == 5 || p[3].IsClosing();
}
