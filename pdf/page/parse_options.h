// What a content parse makes: everything (the default), or text only; whether marked content
// is kept; whether form XObjects become form objects or are drawn into the host.
#pragma once

#include <cstdint>

struct ParseOptions {
  int32_t textOnly = 0;
  int32_t markedContent = 1;
  int32_t formsAsObjects = 1;
};

// Asked between two content streams whether a stepwise parse should return for now.
class IPDF_ParsePause {
 public:
  virtual bool NeedToPause() = 0;

 protected:
  ~IPDF_ParsePause() = default;
};
