// Path construction and painting: m l c v y h re, S s f F f* B B* b b* n, and the clip
// operators W W*.
#include <charconv>

#include "pdf/page/clip_data.h"
#include "pdf/page/content_interpreter.h"
#include "pdf/page/content_limits.h"
#include "pdf/page/path_object.h"

namespace {

// Whether the float, written in its shortest form, reads back as `exact`.
bool WritesBackAs(float stored, double exact) {
  // Values a float holds exactly, such as 0.5, need no trip through text.
  if (static_cast<double>(stored) == exact) return true;
  char text[32];
  // Widened to double, the float nearest 0.1 differs from 0.1, yet its shortest text is "0.1",
  // which reads back as the same double. The digits survive although the binary values differ.
  const std::to_chars_result written = std::to_chars(text, text + sizeof(text), stored);
  double read = 0;
  return written.ec == std::errc() && std::from_chars(text, written.ptr, read).ec == std::errc() &&
         read == exact;
}

}  // namespace

// Without a budget the number of points is not limited here; with one, each point costs one part.
bool CPDF_ContentInterpreter::TakePathPoint() { return !budget_ || budget_->TakeParts(1); }

void CPDF_ContentInterpreter::AddPathPoint(float x, float y, const CQZ_ExactPoint& exact,
                                           uint32_t kind) {
  // Lines, curves and closing points need a subpath to continue.
  if (path_.empty() || !TakePathPoint()) return;
  // path_ and exactPath_ run in parallel, index for index, so a point is added to or removed from
  // both. A refused point returns above and leaves the current point where it was.
  path_.push_back({x, y, kind});
  exactPath_.push_back(exact);
  currentX_ = x;
  currentY_ = y;
  exactCurrent_ = exact;
}

// The flag covers the whole path: one number that does not survive sets it, and it stays set until
// PaintPath takes the path. For example, 16777217 becomes the float 16777216 and sets it.
void CPDF_ContentInterpreter::NoteWrittenForm(float written, double exact) {
  if (!WritesBackAs(written, exact)) pathLosesDigits_ = true;
}

void CPDF_ContentInterpreter::AddOperandPoint(int xi, int yi, uint32_t kind) {
  const float x = FloatNumber(xi), y = FloatNumber(yi);
  NoteWrittenForm(x, Number(xi));
  NoteWrittenForm(y, Number(yi));
  AddPathPoint(x, y, {Number(xi), Number(yi)}, kind);
}

void CPDF_ContentInterpreter::MoveTo(float x, float y, const CQZ_ExactPoint& exact) {
  // A move right after a move replaces it and costs no budget: 0 0 m 5 5 m leaves a single point
  // at 5, 5.
  if (!path_.empty() && path_.back().Type() == kPathPointMove) {
    path_.back().x = x;
    path_.back().y = y;
    exactPath_.back() = exact;
  } else {
    if (!TakePathPoint()) return;
    path_.push_back({x, y, kPathPointMove});
    exactPath_.push_back(exact);
  }
  // The start is kept apart from the current point because ClosePath has to return to it after
  // lines and curves have moved on.
  startX_ = currentX_ = x;
  startY_ = currentY_ = y;
  exactStart_ = exactCurrent_ = exact;
}

void CPDF_ContentInterpreter::ClosePath() {
  if (path_.empty()) return;
  // After 0 0 m 10 0 l 10 10 l, a close adds a line back to 0, 0 that carries the close flag. If
  // the content has already drawn that line, its last point just gets the flag. A lone move is
  // left unmarked.
  if (currentX_ != startX_ || currentY_ != startY_) {
    AddPathPoint(startX_, startY_, exactStart_, kPathPointLine | kPathPointClose);
  } else if (path_.back().Type() != kPathPointMove) {
    path_.back().kind |= kPathPointClose;
  }
}

// An operator with the wrong operand count is passed over, as readers do; the content goes on.
void CPDF_ContentInterpreter::HandleMoveTo() {
  if (OperandCount() != 2) return;
  if (TextOnly()) return;
  const float x = FloatNumber(1), y = FloatNumber(0);
  NoteWrittenForm(x, Number(1));
  NoteWrittenForm(y, Number(0));
  MoveTo(x, y, {Number(1), Number(0)});
}

void CPDF_ContentInterpreter::HandleLineTo() {
  if (OperandCount() != 2) return;
  if (TextOnly()) return;
  AddOperandPoint(1, 0, kPathPointLine);
}

void CPDF_ContentInterpreter::HandleCurveTo() {
  if (TextOnly()) return;
  // The six operands are three points in written order, so the first pair sits at indexes 5 and 4.
  // The last point added becomes the current point.
  AddOperandPoint(5, 4, kPathPointBezier);
  AddOperandPoint(3, 2, kPathPointBezier);
  AddOperandPoint(1, 0, kPathPointBezier);
}

void CPDF_ContentInterpreter::HandleCurveToV() {
  if (TextOnly()) return;
  // The current point doubles as the first control point, and must be used before the next two
  // calls move it.
  AddPathPoint(currentX_, currentY_, exactCurrent_, kPathPointBezier);
  AddOperandPoint(3, 2, kPathPointBezier);
  AddOperandPoint(1, 0, kPathPointBezier);
}

void CPDF_ContentInterpreter::HandleCurveToY() {
  if (TextOnly()) return;
  AddOperandPoint(3, 2, kPathPointBezier);
  AddOperandPoint(1, 0, kPathPointBezier);
  // The end point is added twice, once as the second control point and once as the end.
  AddOperandPoint(1, 0, kPathPointBezier);
}

void CPDF_ContentInterpreter::HandleClosePath() {
  if (TextOnly()) return;
  ClosePath();
}

// Begins with its own move, so it needs no earlier subpath, and leaves the current point at the
// corner it started from.
void CPDF_ContentInterpreter::HandleRect() {
  if (TextOnly()) return;
  const float x = FloatNumber(3), y = FloatNumber(2), w = FloatNumber(1), h = FloatNumber(0);
  // A reader adds the sides in double; the rectangle is written back as its corner and its
  // sides as the floats give them.
  const double ex = Number(3), ey = Number(2), right = ex + Number(1), top = ey + Number(0);
  NoteWrittenForm(x, ex);
  NoteWrittenForm(y, ey);
  // The side is checked as the floats will return it: with x 16777216 and width 1, the float sum
  // is 16777216 again, the side comes back as 0, and the flag is set.
  NoteWrittenForm((x + w) - x, Number(1));
  NoteWrittenForm((y + h) - y, Number(0));
  MoveTo(x, y, {ex, ey});
  AddPathPoint(x + w, y, {right, ey}, kPathPointLine);
  AddPathPoint(x + w, y + h, {right, top}, kPathPointLine);
  AddPathPoint(x, y + h, {ex, top}, kPathPointLine);
  AddPathPoint(x, y, {ex, ey}, kPathPointLine | kPathPointClose);
}

// Takes the path, the digit flag and the pending clip out of the interpreter first, so that each
// early return below still leaves them reset for the next path.
void CPDF_ContentInterpreter::PaintPath(int32_t fillRule, bool stroke) {
  std::vector<CQZ_PathPoint> points;
  points.swap(path_);
  std::vector<CQZ_ExactPoint> exact;
  exact.swap(exactPath_);
  const bool losesDigits = pathLosesDigits_;
  pathLosesDigits_ = false;
  const uint8_t clipRule = pendingClip_;
  pendingClip_ = 0;
  // With no points, a pending clip is dropped without effect.
  if (points.empty()) return;
  if (points.size() == 1) {
    // A clip of a single point clips everything away.
    if (clipRule) {
      // A rectangle whose corners all lie at the origin has no area, so nothing shows through it.
      CQZ_PathPoints empty;
      const CQZ_PathPoint zero[5] = {{0, 0, kPathPointMove}, {0, 0, kPathPointLine},
                                     {0, 0, kPathPointLine}, {0, 0, kPathPointLine},
                                     {0, 0, kPathPointLine | kPathPointClose}};
      if (empty.SetPoints(zero, 5)) AppendClip(empty, kClipNonZero);
    }
    return;
  }
  // A trailing move draws nothing. At least two points were present, so one or more remain.
  if (points.back().Type() == kPathPointMove) {
    points.pop_back();
    exact.pop_back();
  }
  CQZ_PathPoints path;
  // The exact points go along only when some number would not survive as a float.
  if (!path.SetPoints(points.data(), static_cast<int>(points.size()),
                      losesDigits ? exact.data() : nullptr))
    return;
  const CQZ_Affine matrix = ObjectMatrix();
  // The object is built before the clip is applied, so a path that both paints and clips is not
  // cut by its own clip.
  if (fillRule != kFillNone || stroke) {
    auto obj = std::make_unique<CPDF_PathObject>();
    if (obj) {
      ShareRecords(obj.get(), true, true, true, false, true);
      obj->SetPath(path);
      obj->SetFillRule(fillRule);
      obj->SetStroke(stroke);
      obj->SetMatrix(matrix);
      obj->ComputeBox();
      Append(std::move(obj));
    }
  }
  if (clipRule) {
    // The object keeps untransformed points beside its matrix, while the clip gets points with the
    // matrix already applied. The transform therefore waits until the object has its path.
    if (!matrix.IsIdentity()) path.Transform(matrix);
    AppendClip(path, clipRule);
  }
}

void CPDF_ContentInterpreter::HandleStroke() {
  if (!TextOnly()) PaintPath(kFillNone, true);
}

void CPDF_ContentInterpreter::HandleCloseStroke() {
  if (TextOnly()) return;
  ClosePath();
  // Closing must come first, because PaintPath empties the path.
  PaintPath(kFillNone, true);
}

void CPDF_ContentInterpreter::HandleFill() {
  if (!TextOnly()) PaintPath(kFillNonZero, false);
}

void CPDF_ContentInterpreter::HandleEOFill() {
  if (!TextOnly()) PaintPath(kFillEvenOdd, false);
}

void CPDF_ContentInterpreter::HandleFillStroke() {
  if (!TextOnly()) PaintPath(kFillNonZero, true);
}

void CPDF_ContentInterpreter::HandleEOFillStroke() {
  if (!TextOnly()) PaintPath(kFillEvenOdd, true);
}

void CPDF_ContentInterpreter::HandleCloseFillStroke() {
  if (TextOnly()) return;
  ClosePath();
  PaintPath(kFillNonZero, true);
}

void CPDF_ContentInterpreter::HandleCloseEOFillStroke() {
  if (TextOnly()) return;
  // Closes with a line even when the current point is the subpath's start.
  AddPathPoint(startX_, startY_, exactStart_, kPathPointLine | kPathPointClose);
  PaintPath(kFillEvenOdd, true);
}

void CPDF_ContentInterpreter::HandleEndPath() {
  // Makes no object; it discards the path after applying a pending clip.
  if (!TextOnly()) PaintPath(kFillNone, false);
}

// Only records the rule: the clip takes effect at the next painting operator, and a later W or W*
// before it replaces this one.
void CPDF_ContentInterpreter::HandleClip() { pendingClip_ = kClipNonZero; }

void CPDF_ContentInterpreter::HandleEOClip() { pendingClip_ = kClipEvenOdd; }
