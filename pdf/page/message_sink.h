// Where the engine's warnings go. A document has none unless its user installs one, so
// nothing is reported by default.
#pragma once

#include "base/byte_view.h"

class IPDF_MessageSink {
 public:
  virtual void Warning(CQZ_ByteView message) = 0;

 protected:
  ~IPDF_MessageSink() = default;
};
