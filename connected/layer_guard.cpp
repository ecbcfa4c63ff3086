#include "connected/layer_guard.h"

#include "base/byte_view.h"
#include "pdf/page/object_host.h"
#include "pdf/page/object_shape.h"

namespace {

// The source's marked-content lines without the layer's own BDC and its EMC (the writer leaves
// out a sequence that encloses nothing once the form is gone), or without everything from the
// BDC to the EMC (sequences inside it that held only the form go as well; the cut loses no
// less).
std::vector<std::string> WithoutGroup(const CPDF_LayerContentScan& source, bool inner) {
  std::vector<std::string> marks;
  for (size_t i = 0; i < source.marks.size(); ++i) {
    const bool inside = i >= source.groupFirstMark && i <= source.groupLastMark;
    if (i == source.groupFirstMark || i == source.groupLastMark || (inner && inside)) continue;
    marks.push_back(source.marks[i]);
  }
  return marks;
}

bool SameMarks(const CPDF_LayerContentScan& source, const CPDF_LayerContentScan& regenerated) {
  if (regenerated.marks == source.marks) return true;
  if (!source.groupFound) return false;
  return regenerated.marks == WithoutGroup(source, false) ||
         regenerated.marks == WithoutGroup(source, true);
}

std::string FirstMarkDifference(const std::vector<std::string>& a,
                                const std::vector<std::string>& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return "operator " + std::to_string(i) + ": '" + (i < a.size() ? a[i] : "nothing") +
         "' became '" + (i < b.size() ? b[i] : "nothing") + "'";
}

}  // namespace

const char* LayerGuardReasonName(CPDF_LayerGuardReason reason) {
  switch (reason) {
    case CPDF_LayerGuardReason::kNone:
      return "kept";
    case CPDF_LayerGuardReason::kSourceCut:
      return "source cut";
    case CPDF_LayerGuardReason::kObjectsDiffer:
      return "objects differ";
    case CPDF_LayerGuardReason::kMarksDiffer:
      return "marked content differs";
    case CPDF_LayerGuardReason::kPaintingDiffers:
      return "painting differs";
    case CPDF_LayerGuardReason::kTextDiffers:
      return "text differs";
  }
  return "";
}

CPDF_LayerGuardVerdict CheckRegeneratedContent(const CPDF_HostShape& expected,
                                          const CPDF_ObjectHost& reparsed, CQZ_ByteView written,
                                          const CPDF_LayerContentScan& source,
                                          const CPDF_LayerContentScan& regenerated) {
  const CPDF_ShapeDifference difference =
      CompareHostShapes(expected, ShapeOfHost(reparsed), !HasOverlongNumber(written));
  if (difference.what) {
    return {CPDF_LayerGuardReason::kObjectsDiffer,
            std::string(difference.what) + " at " + std::to_string(difference.index)};
  }
  if (!SameMarks(source, regenerated)) {
    return {CPDF_LayerGuardReason::kMarksDiffer,
            FirstMarkDifference(source.marks, regenerated.marks)};
  }
  // The form was drawn by one Do inside the layer's sequence.
  const int64_t painting = source.painting - 1;
  if (regenerated.painting != painting) {
    return {CPDF_LayerGuardReason::kPaintingDiffers,
            std::to_string(painting) + " expected, " + std::to_string(regenerated.painting)};
  }
  if (regenerated.textShowing != source.textShowing) {
    return {CPDF_LayerGuardReason::kTextDiffers, std::to_string(source.textShowing) +
                                                     " expected, " +
                                                     std::to_string(regenerated.textShowing)};
  }
  return {};
}
