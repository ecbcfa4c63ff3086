// Whether a page's regenerated content may replace its source content once the navigation
// layer's form object is gone: the new content, parsed again, must give the source's objects
// without the form, and read token by token it must have the source's marked-content
// operators and as many painting and text-showing operators, less the form's own.
#pragma once

#include <string>

#include "base/byte_view.h"
#include "connected/layer_content_scan.h"

struct CPDF_HostShape;
class CPDF_ObjectHost;

enum class CPDF_LayerGuardReason : int {
  kNone = 0,         // the regenerated content is kept
  kSourceCut,        // the source's parse stopped early or left content out at a limit
  kObjectsDiffer,    // the new content parses to other objects
  kMarksDiffer,      // its marked-content operators differ
  kPaintingDiffers,  // it paints more or less often
  kTextDiffers,      // it shows text more or less often
};

// A short English name for reports ("kept", "source cut", ...).
const char* LayerGuardReasonName(CPDF_LayerGuardReason reason);

struct CPDF_LayerGuardVerdict {
  CPDF_LayerGuardReason reason = CPDF_LayerGuardReason::kNone;
  // What differed first, for reports; empty when the content is kept.
  std::string detail;
};

// `expected`: the source's shape without the removed form; `reparsed`: the new content parsed
// as the page; `written`: the new content's bytes; `source` and `regenerated`: the token scans
// of the source streams and of the new content.
CPDF_LayerGuardVerdict CheckRegeneratedContent(const CPDF_HostShape& expected,
                                          const CPDF_ObjectHost& reparsed, CQZ_ByteView written,
                                          const CPDF_LayerContentScan& source,
                                          const CPDF_LayerContentScan& regenerated);
