#include "base/wide_view.h"

#include <algorithm>

#include "base/text_view_ops.h"

CQZ_WideView CQZ_WideView::Right(int count) const {
  count = std::clamp(count, 0, length_);
  return Mid(length_ - count, count);
}

CQZ_WideView CQZ_WideView::Mid(int start, int count) const {
  QZ_ClampSpan(length_, start, count);
  return CQZ_WideView(data_ + start, count);
}

int CQZ_WideView::Find(char16_t c, int start) const {
  return QZ_FindUnit(data_, length_, c, start);
}

int CQZ_WideView::Find(CQZ_WideView sub, int start) const {
  return QZ_FindRun(data_, length_, sub.data_, sub.length_, start);
}

int CQZ_WideView::Compare(CQZ_WideView other) const {
  return QZ_CompareUnits(data_, length_, other.data_, other.length_);
}
