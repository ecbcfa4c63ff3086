// The clip of the graphic state: clip paths in page space with their fill rules, and groups of
// clipping text objects (text shown in modes 4-7), each group ended by a null entry.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/geometry/affine.h"
#include "base/geometry/box_f.h"
#include "base/geometry/path_points.h"

class CPDF_TextObject;

// Fill rules of a clip path.
inline constexpr uint8_t kClipEvenOdd = 1;
inline constexpr uint8_t kClipNonZero = 2;

class CPDF_ClipData {
 public:
  CPDF_ClipData();
  // Shares the paths, copies every clipping text object.
  CPDF_ClipData(const CPDF_ClipData& other);
  CPDF_ClipData& operator=(const CPDF_ClipData&) = delete;
  ~CPDF_ClipData();

  int PathCount() const { return static_cast<int>(paths_.size()); }
  const CQZ_PathPoints& PathAt(int i) const { return paths_[i]; }
  uint8_t RuleAt(int i) const { return rules_[i]; }
  // Text entries, null separators included.
  int TextCount() const { return static_cast<int>(texts_.size()); }
  const CPDF_TextObject* TextAt(int i) const { return texts_[i].get(); }

  // Appends a clip path (page space). With `merge`, a last path that is a rectangle
  // containing the new path's bounding box is removed first: it no longer clips anything.
  void AppendPath(const CQZ_PathPoints& path, uint8_t rule, bool merge);
  // Appends one group of clipping texts and its separator.
  void AppendTextGroup(std::vector<std::unique_ptr<CPDF_TextObject>> group);
  // Maps every path and every clipping text by `m`.
  void Transform(const CQZ_Affine& m);
  // The intersection of the paths' bounding boxes and of each text group's union of text
  // boxes; none when the clip holds nothing.
  std::optional<CQZ_BoxF> ClipBox() const;

 private:
  std::vector<CQZ_PathPoints> paths_;
  std::vector<uint8_t> rules_;
  std::vector<std::unique_ptr<CPDF_TextObject>> texts_;
};
