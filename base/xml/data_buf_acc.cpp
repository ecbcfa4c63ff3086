/*
 * Hands out the whole buffer once as one block; a restart offers it again.
 */
#include "base/xml/data_buf_acc.h"

size_t CXML_DataBufAcc::ReadNext(void* /*buffer*/, size_t /*count*/) { return 0; }

bool CXML_DataBufAcc::NextBlock(bool restart) {
  if (restart) position_ = 0;
  if (position_ >= size_) return false;
  position_ = size_;
  return true;
}
