// The document's colour spaces: one per loaded name, array or stream, shared by every page, and
// the stock device and pattern spaces.
#pragma once

#include <memory>

#include "base/retain_ptr.h"
#include "pdf/colorspaces/color_space.h"

class CPDF_Doc;
class CPDF_DictObj;
class CPDF_Obj;

class CPDF_ColorSpaceCache {
 public:
  explicit CPDF_ColorSpaceCache(CPDF_Doc* doc);
  ~CPDF_ColorSpaceCache();
  CPDF_ColorSpaceCache(const CPDF_ColorSpaceCache&) = delete;
  CPDF_ColorSpaceCache& operator=(const CPDF_ColorSpaceCache&) = delete;

  // The space `obj` names or describes (a name, an array or an ICC stream; references
  // followed). A name other than a device or pattern family is looked up in the
  // `ColorSpace` dictionary of `resources` (may be null). Null when nothing loads.
  CQZ_RetainPtr<CPDF_ColorSpace> GetColorSpace(const CPDF_Obj* obj, const CPDF_DictObj* resources);
  // The stock space of a device family or of the pattern family (no underlying space).
  CQZ_RetainPtr<CPDF_ColorSpace> GetStock(ColorFamily family);
  // Drops the cache's own hold on `space` when no one else holds it.
  void ReleaseColorSpace(const CPDF_ColorSpace* space);

 private:
  struct Entries;
  CPDF_Doc* doc_;
  std::unique_ptr<Entries> entries_;
};
