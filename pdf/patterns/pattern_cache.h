// The document's patterns and shadings, one per dictionary or stream and loading matrix,
// shared by every page.
#pragma once

#include <memory>

#include "base/geometry/affine.h"
#include "base/retain_ptr.h"
#include "pdf/patterns/pattern.h"

class CPDF_Doc;
class CPDF_Obj;
class CPDF_ColorSpaceCache;

class CPDF_PatternCache {
 public:
  CPDF_PatternCache(CPDF_Doc* doc, CPDF_ColorSpaceCache* colorSpaces);
  ~CPDF_PatternCache();
  CPDF_PatternCache(const CPDF_PatternCache&) = delete;
  CPDF_PatternCache& operator=(const CPDF_PatternCache&) = delete;

  // A pattern from a `Pattern` dictionary or stream, or with `asShading` a shading pattern
  // over a `Shading` dictionary or stream; `matrix` is the base CTM. Null when `obj` is
  // neither a dictionary nor a stream.
  CQZ_RetainPtr<CPDF_Pattern> GetPattern(const CPDF_Obj* obj, bool asShading,
                                          const CQZ_Affine& matrix);
  void ReleasePattern(const CPDF_Pattern* pattern);

 private:
  struct Entries;
  CPDF_Doc* doc_;
  CPDF_ColorSpaceCache* colorSpaces_;
  std::unique_ptr<Entries> entries_;
};
