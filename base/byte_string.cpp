#include "base/byte_string.h"

uint32_t CQZ_ByteStr::GetBE32(int index) const {
  const int length = GetLength();
  if (index < 0 || index >= length) return 0;
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    const uint8_t byte = index + i < length ? GetByte(index + i) : 0;
    value = (value << 8) | byte;
  }
  return value;
}

int CQZ_ByteStr::Find(char c, int start) const {
  const int length = GetLength();
  if (start < 0) start = 0;
  for (int i = start; i < length; ++i) {
    const char byte = (*this)[i];
    if (byte == c) return i;
    if (byte == '\0') break;
  }
  return -1;
}

int CQZ_ByteStr::Remove(char c) {
  if (AsView().Find(c) < 0) return 0;
  const int length = GetLength();
  if (!MakeWritable(length)) return 0;
  char* bytes = block_->Units();
  int kept = 0;
  for (int i = 0; i < length; ++i) {
    if (bytes[i] != c) bytes[kept++] = bytes[i];
  }
  SetLength(kept);
  return length - kept;
}

void CQZ_ByteStr::SetAt(int index, char c) {
  if (index < 0 || index >= GetLength() || !MakeWritable(GetLength())) return;
  block_->Units()[index] = c;
}

void CQZ_ByteStr::MakeLower() {
  if (!MakeWritable(GetLength()) || !block_) return;
  char* bytes = block_->Units();
  for (int i = 0; i < GetLength(); ++i) {
    if (bytes[i] >= 'A' && bytes[i] <= 'Z') bytes[i] = static_cast<char>(bytes[i] + ('a' - 'A'));
  }
}

CQZ_ByteStr operator+(CQZ_ByteView a, CQZ_ByteView b) { return CQZ_ByteStr(a, b); }

CQZ_ByteStr operator+(CQZ_ByteView a, char b) { return CQZ_ByteStr(a, CQZ_ByteView(&b, 1)); }

CQZ_ByteStr operator+(char a, CQZ_ByteView b) { return CQZ_ByteStr(CQZ_ByteView(&a, 1), b); }
