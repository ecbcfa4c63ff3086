#include "base/wide_string.h"

#include "base/code_page.h"

void CQZ_WideStr::TrimRight(CQZ_WideView set) {
  int length = GetLength();
  while (length > 0 && set.Find((*this)[length - 1]) >= 0) --length;
  // The scan only reads, so a shared block is not copied when there is nothing to trim.
  if (length == GetLength()) return;
  if (length == 0) {
    Clear();
    return;
  }
  if (!MakeWritable(length)) return;
  SetLength(length);
}

CQZ_WideStr CQZ_WideStr::FromDefaultCodePage(CQZ_ByteView bytes) {
  return CQZ_CodePage::GetDefault().ToWide(bytes);
}

CQZ_ByteStr CQZ_WideStr::ToDefaultCodePage() const {
  return CQZ_CodePage::GetDefault().FromWide(AsView());
}

// The result is allocated at its exact size, so appending more to it moves it to a larger block.
CQZ_WideStr operator+(CQZ_WideView a, CQZ_WideView b) { return CQZ_WideStr(a, b); }
