// A page's content read token by token, independently of the page model: its marked-content
// operators, how many operators paint or show text, and where the sequence that draws the
// navigation layer begins and ends. The navigation-layer removal uses it to check regenerated
// content against the source and to cut the layer out of the source streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CPDF_Doc;
class CPDF_DictObj;

// A byte of a page's content: the stream's index among the page's content streams and the
// offset in its decoded data.
struct CPDF_ContentPlace {
  size_t stream = 0;
  size_t offset = 0;
  bool operator==(const CPDF_ContentPlace&) const = default;
};

struct CPDF_LayerContentScan {
  // One line per BMC, BDC, MP, DP and EMC, in order: the operator, its tag and its property
  // list (a named one by the object the resources resolve it to, an inline one by its MCID).
  std::vector<std::string> marks;
  // Painting operators with a path to paint, shadings, XObjects that are images or forms, and
  // inline images.
  int64_t painting = 0;
  // Text-showing operators with at least one byte to show once a font was selected (by Tf or
  // by an ExtGState's Font).
  int64_t textShowing = 0;

  // The first sequence whose BDC names the group by a property name that the resources
  // resolve to the group's object: from its first operand to just past its matching EMC, or
  // to the end of the content when it is never closed.
  bool groupFound = false;
  CPDF_ContentPlace groupBegin;
  CPDF_ContentPlace groupEnd;
  // The lines of `marks` that the sequence's BDC and its EMC gave; the EMC's is marks.size()
  // when the sequence is never closed.
  size_t groupFirstMark = 0;
  size_t groupLastMark = 0;
  // Painting and text-showing operators inside the sequence.
  int64_t groupPainting = 0;
  int64_t groupTextShowing = 0;
  // False when the scan stopped at its decoding budget (inline images whose end had to be
  // found by decoding): where the sequence ends is then not known.
  bool complete = true;
};

// Reads the decoded content streams in order, as the content parser does: a token never
// crosses a stream, operands and sequences do. `resources` (may be null) resolves property
// lists, XObjects, shadings and inline-image colour spaces; `groupNumber` 0 looks for no group.
CPDF_LayerContentScan ScanLayerContent(const std::vector<std::vector<uint8_t>>& streams,
                                       CPDF_Doc* doc, CPDF_DictObj* resources,
                                       uint32_t groupNumber);
