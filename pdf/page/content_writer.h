// Writes the page objects of a host back as one content stream: every object from its own data,
// state written as differences from the previously written object, resources named through
// the host.
#pragma once

#include <cstdint>

#include "base/grow_buf.h"
#include "pdf/page/cow_ref.h"
#include "pdf/page/graphic_states.h"
#include "pdf/page/mark_stack.h"
#include "pdf/page/object_list.h"
#include "pdf/page/parse_options.h"

class CPDF_ObjectHost;

// The output buffer of a rewrite grows by this much at a time.
inline constexpr size_t kContentWriterGrowStep = 10240;

class CPDF_ContentWriter {
 public:
  // The host is not owned; nothing is written yet.
  explicit CPDF_ContentWriter(CPDF_ObjectHost* host);
  ~CPDF_ContentWriter();
  CPDF_ContentWriter(const CPDF_ContentWriter&) = delete;
  CPDF_ContentWriter& operator=(const CPDF_ContentWriter&) = delete;

  // Writes every object and stores the result, uncompressed, in the page's content stream
  // (the document chooses it; a page sharing its content with another page gets a stream of
  // its own). Without a host or a target stream the page keeps its content.
  void RewriteContent();

  // Appends the objects from the cursor on to `out`; returns early when `pause` (may be null)
  // asks to. True once the end was reached and the closing text written.
  bool WriteObjects(CQZ_GrowBuf& out, IPDF_ParsePause* pause, bool largePage);
};
