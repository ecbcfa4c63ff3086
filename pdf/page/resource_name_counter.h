// New resource names for hosts too large to probe key by key: each category gets a prefix that
// no key of its dictionary contains, then a counter behind it.
#pragma once

#include <cstdint>
#include <map>

#include "base/byte_string.h"
#include "base/byte_view.h"
#include "base/mem_mgr.h"

class CPDF_DictObj;

class CPDF_ResourceNameCounter : public CQZ_Object {
 public:
  // The next name of `category`. Its dictionary is read only when the category gets its
  // prefix: "QZ" + letter + n for the first n = 0, 1, ... that no key contains. The prefix
  // itself is the first name, then prefix + 1, prefix + 2, ...
  CQZ_ByteStr NextName(CQZ_ByteView category, const CPDF_DictObj* categoryDict);

 private:
  struct Record {
    CQZ_ByteStr prefix;
    uint32_t counter = 1;
  };
  std::map<CQZ_ByteStr, Record> records_;
};
