#include "base/byte_string.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/mem_mgr.h"

CQZ_ByteStr::CQZ_ByteStr(const char* text) { AssignCopy(CQZ_ByteView(text)); }

CQZ_ByteStr::CQZ_ByteStr(const char* data, int length) {
  AssignCopy(CQZ_ByteView(data, length));
}

CQZ_ByteStr::CQZ_ByteStr(const uint8_t* data, int length) {
  AssignCopy(CQZ_ByteView(data, length));
}

CQZ_ByteStr::CQZ_ByteStr(CQZ_ByteView view) { AssignCopy(view); }

CQZ_ByteStr::CQZ_ByteStr(char c) { AssignCopy(CQZ_ByteView(&c, 1)); }

CQZ_ByteStr::CQZ_ByteStr(CQZ_ByteView a, CQZ_ByteView b) {
  block_ = Block::Concat(a.Data(), a.GetLength(), b.Data(), b.GetLength());
}

CQZ_ByteStr::CQZ_ByteStr(const CQZ_ByteStr& other) : block_(other.block_) {
  if (block_) ++block_->refs;
}

CQZ_ByteStr::CQZ_ByteStr(CQZ_ByteStr&& other) noexcept : block_(other.block_) {
  other.block_ = nullptr;
}

CQZ_ByteStr::~CQZ_ByteStr() { Block::Release(block_); }

CQZ_ByteStr& CQZ_ByteStr::operator=(const CQZ_ByteStr& other) {
  if (block_ == other.block_) return *this;
  if (other.block_) ++other.block_->refs;
  Block::Release(block_);
  block_ = other.block_;
  return *this;
}

CQZ_ByteStr& CQZ_ByteStr::operator=(CQZ_ByteStr&& other) noexcept {
  if (this != &other) {
    Block::Release(block_);
    block_ = other.block_;
    other.block_ = nullptr;
  }
  return *this;
}

CQZ_ByteStr& CQZ_ByteStr::operator=(CQZ_ByteView view) {
  // The view may point into this string's own block: copy before releasing it.
  Block* old = block_;
  block_ = nullptr;
  AssignCopy(view);
  Block::Release(old);
  return *this;
}

void CQZ_ByteStr::AssignCopy(CQZ_ByteView view) {
  if (view.IsEmpty()) return;
  block_ = Block::Alloc(view.GetLength());
  if (block_) std::memcpy(block_->Units(), view.Data(), static_cast<size_t>(view.GetLength()));
}

void CQZ_ByteStr::SetLength(int length) {
  if (length <= 0) {
    Clear();
    return;
  }
  block_->length = static_cast<uint32_t>(length);
  block_->Units()[length] = '\0';
}

bool CQZ_ByteStr::operator==(const CQZ_ByteStr& other) const {
  return block_ == other.block_ || AsView() == other.AsView();
}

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

CQZ_ByteStr CQZ_ByteStr::Right(int count) const {
  const int length = GetLength();
  count = std::clamp(count, 0, length);
  return Mid(length - count, count);
}

CQZ_ByteStr CQZ_ByteStr::Mid(int start, int count) const {
  const int length = GetLength();
  start = std::clamp(start, 0, length);
  count = std::clamp(count, 0, length - start);
  if (start == 0 && count == length) return *this;
  return CQZ_ByteStr(AsView().Mid(start, count));
}

bool CQZ_ByteStr::Append(CQZ_ByteView view) {
  if (view.IsEmpty()) return true;
  const int length = GetLength();
  if (view.GetLength() > Block::kMaxCapacity - length) return false;
  const int total = length + view.GetLength();
  if (block_ && block_->refs == 1 && block_->capacity >= static_cast<uint32_t>(total)) {
    std::memmove(block_->Units() + length, view.Data(), static_cast<size_t>(view.GetLength()));
    SetLength(total);
    return true;
  }
  // Repeated appends grow by half again so that building a string byte by byte stays linear.
  int capacity = total;
  if (length > 0 && total <= Block::kMaxCapacity - total / 2) capacity = total + total / 2;
  Block* fresh = Block::Alloc(capacity);
  if (!fresh) return false;
  // The view may point into the old block, which stays alive until both copies are made.
  if (length > 0) std::memcpy(fresh->Units(), block_->Units(), static_cast<size_t>(length));
  std::memcpy(fresh->Units() + length, view.Data(), static_cast<size_t>(view.GetLength()));
  Block::Release(block_);
  block_ = fresh;
  SetLength(total);
  return true;
}

int CQZ_ByteStr::Insert(int index, char c) {
  const int length = GetLength();
  index = std::clamp(index, 0, length);
  if (length == Block::kMaxCapacity || !MakeWritable(length + 1)) return length;
  char* bytes = block_->Units();
  std::memmove(bytes + index + 1, bytes + index, static_cast<size_t>(length - index));
  bytes[index] = c;
  SetLength(length + 1);
  return length + 1;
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

void CQZ_ByteStr::Clear() {
  Block::Release(block_);
  block_ = nullptr;
}

char* CQZ_ByteStr::GetBuffer(int minLength) {
  if (minLength <= 0 && !block_) minLength = 1;
  if (!MakeWritable(minLength)) return nullptr;
  return block_->Units();
}

void CQZ_ByteStr::ReleaseBuffer(int newLength) {
  if (!block_ || !MakeWritable(0)) return;
  const int capacity = static_cast<int>(block_->capacity);
  if (newLength < 0) {
    newLength = static_cast<int>(strnlen(block_->Units(), static_cast<size_t>(capacity)));
  }
  SetLength(std::min(newLength, capacity));
}

CQZ_ByteStr operator+(CQZ_ByteView a, CQZ_ByteView b) { return CQZ_ByteStr(a, b); }

CQZ_ByteStr operator+(CQZ_ByteView a, char b) { return CQZ_ByteStr(a, CQZ_ByteView(&b, 1)); }

CQZ_ByteStr operator+(char a, CQZ_ByteView b) { return CQZ_ByteStr(CQZ_ByteView(&a, 1), b); }
