// A rectangle of floats in the order left, right, bottom, top (the order of a PDF rectangle
// once read).
#pragma once

class CQZ_BoxF {
 public:
  CQZ_BoxF() = default;
  CQZ_BoxF(float left, float right, float bottom, float top)
      : left(left), right(right), bottom(bottom), top(top) {}

  // Swaps so that left <= right and bottom <= top.
  void Normalize();
  bool IsEmpty() const { return right <= left || top <= bottom; }
  // Both normalised first; an empty result becomes all 0.
  void Intersect(const CQZ_BoxF& other);
  void Union(const CQZ_BoxF& other);
  bool Contains(const CQZ_BoxF& other) const;
  void ExtendTo(float x, float y);
  float Width() const { return right - left; }
  float Height() const { return top - bottom; }
  bool operator==(const CQZ_BoxF& other) const = default;

  float left = 0, right = 0, bottom = 0, top = 0;
};
