// zlib's allocation hooks, routed through the memory manager.
#pragma once

#include <zlib.h>

// Fills zalloc/zfree/opaque of a fresh z_stream.
void SetZlibAllocator(z_stream* stream);
