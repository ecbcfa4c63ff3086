/*
 * Holds the clip as two parallel lists, paths and their fill rules, and one flat list of text
 * objects in which a null entry closes each group. The append methods keep that layout, and
 * ClipBox relies on it to tell where one group stops and the next starts.
 */
#include "pdf/page/clip_data.h"

#include <utility>

#include "pdf/page/text_object.h"

CPDF_ClipData::CPDF_ClipData() = default;

// Null entries are copied as null, because dropping them would merge neighbouring text groups.
CPDF_ClipData::CPDF_ClipData(const CPDF_ClipData& other)
    : paths_(other.paths_), rules_(other.rules_) {
  texts_.reserve(other.texts_.size());
  for (const std::unique_ptr<CPDF_TextObject>& text : other.texts_) {
    std::unique_ptr<CPDF_TextObject> copy;
    if (text) {
      copy.reset(new CPDF_TextObject());
      if (copy) copy->AssignFrom(*text);
    }
    texts_.push_back(std::move(copy));
  }
}

CPDF_ClipData::~CPDF_ClipData() = default;

void CPDF_ClipData::AppendPath(const CQZ_PathPoints& path, uint8_t rule, bool merge) {
  if (merge && !paths_.empty() && paths_.back().IsRect()) {
    const CQZ_PathPoints& last = paths_.back();
    // Points 0 and 2 are opposite corners. The rectangle may have been drawn in any direction, so
    // the box is normalized before the containment test.
    CQZ_BoxF rect(last.At(0).x, last.At(2).x, last.At(0).y, last.At(2).y);
    rect.Normalize();
    if (rect.Contains(path.BoundingBox())) {
      // Path and rule go together, or RuleAt would no longer match PathAt.
      paths_.pop_back();
      rules_.pop_back();
    }
  }
  paths_.push_back(path);
  rules_.push_back(rule);
}

void CPDF_ClipData::AppendTextGroup(std::vector<std::unique_ptr<CPDF_TextObject>> group) {
  for (std::unique_ptr<CPDF_TextObject>& text : group) {
    // A null inside the group is skipped, since it would read as the end of the group.
    if (text) texts_.push_back(std::move(text));
  }
  texts_.push_back(nullptr);
}

void CPDF_ClipData::Transform(const CQZ_Affine& m) {
  for (CQZ_PathPoints& path : paths_) path.Transform(m);
  for (std::unique_ptr<CPDF_TextObject>& text : texts_) {
    if (text) text->ApplyMatrix(m);
  }
}

// Texts of one group add up, while groups and paths narrow each other. Text boxes spanning x 0-10
// and 20-30 unite to 0-30, and a path spanning 5-25 cuts that to 5-25. A group without texts does
// not affect the result.
std::optional<CQZ_BoxF> CPDF_ClipData::ClipBox() const {
  std::optional<CQZ_BoxF> clip;
  const auto intersect = [&clip](const CQZ_BoxF& box) {
    if (clip) {
      clip->Intersect(box);
    } else {
      clip = box;
      clip->Normalize();
    }
  };
  for (const CQZ_PathPoints& path : paths_) intersect(path.BoundingBox());
  std::optional<CQZ_BoxF> group;
  for (const std::unique_ptr<CPDF_TextObject>& text : texts_) {
    if (!text) {
      if (group) intersect(*group);
      group.reset();
    } else if (group) {
      group->Union(text->Box());
    } else {
      group = text->Box();
    }
  }
  return clip;
}
