// Removes the navigation layer of an Orbilink document in memory: the navigation links of the
// first page that shows the layer, the layer's form object from that page's content, and the
// layer's group object.
#pragma once

#include "connected/navigation_group.h"

class CPDF_Doc;

// Never fails; a document without the layer is left unchanged.
void RemoveNavigationLayer(CPDF_Doc& doc);
