// Builds a colour space from a name, array or stream. Nested spaces (bases, alternates,
// names resolved through the resources) are built here too, bounded in depth and refused when
// they lead back to a space still being built.
#pragma once

#include <vector>

#include "base/byte_view.h"
#include "base/retain_ptr.h"
#include "pdf/colorspaces/color_space.h"

class CPDF_ArrayObj;
class CPDF_ColorSpaceCache;
class CPDF_DictObj;
class CPDF_Obj;
class CPDF_StreamObj;

class CPDF_ColorSpaceLoader {
 public:
  // Stock spaces come from `cache`; names are resolved in the `ColorSpace` dictionary of
  // `resources` (may be null).
  CPDF_ColorSpaceLoader(CPDF_ColorSpaceCache& cache, const CPDF_DictObj* resources)
      : cache_(cache), resources_(resources) {}

  // Null when nothing loads.
  CQZ_RetainPtr<CPDF_ColorSpace> Load(const CPDF_Obj* obj);

 private:
  CQZ_RetainPtr<CPDF_ColorSpace> LoadAt(const CPDF_Obj* obj, int depth);
  CQZ_RetainPtr<CPDF_ColorSpace> LoadName(CQZ_ByteView name, int depth);
  CQZ_RetainPtr<CPDF_ColorSpace> LoadArray(const CPDF_ArrayObj* array, int depth);
  CQZ_RetainPtr<CPDF_ColorSpace> LoadICC(const CPDF_Obj* source, const CPDF_StreamObj* stream,
                                         int depth);
  CQZ_RetainPtr<CPDF_ColorSpace> LoadIndexed(const CPDF_ArrayObj* array, int depth);
  CQZ_RetainPtr<CPDF_ColorSpace> LoadTint(const CPDF_ArrayObj* array, bool deviceN, int depth);
  CQZ_RetainPtr<CPDF_ColorSpace> LoadPattern(const CPDF_ArrayObj* array, int depth);
  // A nested space that may not be of the pattern family (nor, with `noIndexed`, indexed).
  CQZ_RetainPtr<CPDF_ColorSpace> LoadNested(const CPDF_Obj* obj, int depth, bool noIndexed);

  CPDF_ColorSpaceCache& cache_;
  const CPDF_DictObj* resources_;
  // Arrays and streams being built, outermost first.
  std::vector<const CPDF_Obj*> chain_;
};
