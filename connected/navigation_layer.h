// Removes the navigation layer of an Orbilink document in memory: the navigation links of the
// first page that shows the layer, the layer's form object from that page's content, and the
// layer's group object.
#pragma once

#include <string>

#include "connected/layer_guard.h"
#include "connected/navigation_group.h"

class CPDF_Doc;

// What the removal did to the page that shows the layer, for tools that report it.
struct CPDF_NavigationLayerResult {
  // The page that shows the layer; -1 when none does.
  int pageIndex = -1;
  // A form object of the layer was found and taken out of the content.
  bool formRemoved = false;
  // Why the source streams were kept, with the layer's sequence cut out, instead of the
  // regenerated content (kNone: the regenerated content was stored).
  CPDF_LayerGuardVerdict guard;
  // With the guard fired: the sequence was found in the source streams and cut out.
  bool cut = false;
};

// Never fails; a document without the layer is left unchanged.
CPDF_NavigationLayerResult RemoveNavigationLayer(CPDF_Doc& doc);
