// The base of the five page-object kinds: graphic states, kind code, page-space box and the
// marked-content stack.
#pragma once

#include <cstdint>
#include <memory>

#include "base/geometry/affine.h"
#include "base/geometry/box_f.h"
#include "pdf/page/graphic_states.h"
#include "pdf/page/mark_stack.h"

// Fixed kind codes, compared by callers.
enum class PageObjectKind : int32_t {
  kText = 1,
  kPath = 2,
  kImage = 3,
  kShading = 4,
  kForm = 5,
  // Marked content without a drawn object inside; draws nothing (marked_content_object.h).
  kMarkedContent = 6,
};

class CPDF_PageObject : public CPDF_GraphicStates {
 public:
  // A default object of `kind` (codes 1-6); null for any other code or when memory runs out.
  static std::unique_ptr<CPDF_PageObject> Create(int32_t kind);

  CPDF_PageObject(const CPDF_PageObject&) = delete;
  CPDF_PageObject& operator=(const CPDF_PageObject&) = delete;
  virtual ~CPDF_PageObject() = default;

  // Maps the object by `m` (applied after its own matrix) and recomputes its box.
  virtual void ApplyMatrix(const CQZ_Affine& m) = 0;
  // Copies the kind-specific data of `other`, which is of the same kind.
  virtual void CopyKindData(const CPDF_PageObject& other) { (void)other; }

  PageObjectKind Kind() const { return kind_; }

  // Only between objects of the same kind (false otherwise, nothing changed): kind data,
  // shared graphic states and box; the mark stack is not copied.
  bool AssignFrom(const CPDF_PageObject& other);
  // A new object of the same kind assigned from this one; null when memory runs out.
  std::unique_ptr<CPDF_PageObject> MakeCopy() const;

  // Page space; normalised. Marked content has none: its box is left out of every union.
  const CQZ_BoxF& Box() const { return box_; }
  bool HasBox() const { return kind_ != PageObjectKind::kMarkedContent; }
  void SetBox(const CQZ_BoxF& box) { box_ = box; }

  CPDF_MarkStack& Marks() { return marks_; }
  const CPDF_MarkStack& Marks() const { return marks_; }
  void SetMarks(const CPDF_MarkStack& marks) { marks_ = marks; }

  // Painted between BT and ET. Some readers take the text position from the last point of a
  // path painted there, so it is written back inside the text object it was painted in.
  bool InTextObject() const { return inTextObject_; }
  void SetInTextObject(bool inside) { inTextObject_ = inside; }

 protected:
  explicit CPDF_PageObject(PageObjectKind kind) : kind_(kind) {}

 private:
  const PageObjectKind kind_;
  CQZ_BoxF box_;
  CPDF_MarkStack marks_;
  bool inTextObject_ = false;
};
