// What of a host's page objects must survive being written back as content and parsed again:
// per object its kind, text codes, font, painting, colours, marks and boxes, and the host's
// marked content in order. Used by the navigation-layer removal to check a regenerated page
// and by the regeneration fuzzer.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/byte_view.h"
#include "base/geometry/affine.h"
#include "base/geometry/box_f.h"

class CPDF_ObjectHost;
class CPDF_PageObject;

// Where a sequence with a replacement text ended: an extractor places the text with this CTM
// and font.
struct CPDF_MarkEndShape {
  bool known = false;
  CQZ_Affine ctm;
  std::string font;  // empty for none
  double fontSize = 0;
};

struct CPDF_ObjectShape {
  int kind = 0;
  CQZ_BoxF box;
  std::vector<uint32_t> codes;  // kerning markers included
  // A text's origin in user space and in page space.
  double userX = 0, userY = 0, pageX = 0, pageY = 0;
  // The font by type and base name, "*" for a stock font.
  int fontType = 0;
  std::string font;
  // The names of a `Tf` that gave no font of its own (missing, then unloadable).
  std::string unresolvedFonts;
  // Bytes per code where they differ from the font's encoding.
  std::vector<int> codeBytes;
  int renderMode = -1;
  // An object whose matrix is (nearly) singular draws nothing, and a text object's origin then
  // cannot be written as an offset in its own text space: its box is not compared.
  bool singular = false;
  int pathPoints = -1;
  bool rect = false;
  int fillRule = -1;
  bool stroke = false;
  int fillFamily = -1, strokeFamily = -1;
  size_t fillValues = 0, strokeValues = 0;
  // The part of the box that the clip leaves: the parser may drop a clip that does not cut
  // the object, so clip records themselves are not compared.
  CQZ_BoxF visible;
  bool clipByText = false;  // clip text boxes follow text matrices: the cut box is not compared
  std::vector<std::string> marks;
  std::vector<CPDF_MarkEndShape> ends;
};

// The objects that draw, in paint order, and a line per marked-content sequence where its
// first object is (with its depth) and per point (MP, DP).
struct CPDF_HostShape {
  std::vector<CPDF_ObjectShape> shapes;
  std::vector<std::string> marks;
};

// The shape of the host's objects as parsed, leaving out `skip` (may be null) as if it had
// been deleted.
CPDF_HostShape ShapeOfHost(const CPDF_ObjectHost& host, const CPDF_PageObject* skip = nullptr);

struct CPDF_ShapeDifference {
  // None when the shapes agree; otherwise what differs first.
  const char* what = nullptr;
  // The object's index, or the marked-content line's.
  size_t index = 0;
};

// `exact`: text origins must come back bit for bit (see HasOverlongNumber).
CPDF_ShapeDifference CompareHostShapes(const CPDF_HostShape& before, const CPDF_HostShape& after,
                                       bool exact);

// Whether written content holds a number of more digits than a reader keeps of a token (an
// exponent-free 1e-260), which cannot come back exactly.
bool HasOverlongNumber(CQZ_ByteView written);
