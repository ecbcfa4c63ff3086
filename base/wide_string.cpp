#include "base/wide_string.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/code_page.h"
#include "base/mem_mgr.h"

namespace {

size_t UnitBytes(int count) { return static_cast<size_t>(count) * sizeof(char16_t); }

}  // namespace

CQZ_WideStr::CQZ_WideStr(const char16_t* text) { AssignCopy(CQZ_WideView(text)); }

CQZ_WideStr::CQZ_WideStr(const char16_t* data, int length) {
  AssignCopy(CQZ_WideView(data, length));
}

CQZ_WideStr::CQZ_WideStr(CQZ_WideView view) { AssignCopy(view); }

CQZ_WideStr::CQZ_WideStr(char16_t c) { AssignCopy(CQZ_WideView(&c, 1)); }

CQZ_WideStr::CQZ_WideStr(CQZ_WideView a, CQZ_WideView b) {
  block_ = Block::Concat(a.Data(), a.GetLength(), b.Data(), b.GetLength());
}

CQZ_WideStr::CQZ_WideStr(const CQZ_WideStr& other) : block_(other.block_) {
  if (block_) ++block_->refs;
}

CQZ_WideStr::CQZ_WideStr(CQZ_WideStr&& other) noexcept : block_(other.block_) {
  other.block_ = nullptr;
}

CQZ_WideStr::~CQZ_WideStr() { Block::Release(block_); }

CQZ_WideStr& CQZ_WideStr::operator=(const CQZ_WideStr& other) {
  if (block_ == other.block_) return *this;
  if (other.block_) ++other.block_->refs;
  Block::Release(block_);
  block_ = other.block_;
  return *this;
}

CQZ_WideStr& CQZ_WideStr::operator=(CQZ_WideStr&& other) noexcept {
  if (this != &other) {
    Block::Release(block_);
    block_ = other.block_;
    other.block_ = nullptr;
  }
  return *this;
}

CQZ_WideStr& CQZ_WideStr::operator=(CQZ_WideView view) {
  // The view may point into this string's own block: copy before releasing it.
  Block* old = block_;
  block_ = nullptr;
  AssignCopy(view);
  Block::Release(old);
  return *this;
}

void CQZ_WideStr::AssignCopy(CQZ_WideView view) {
  if (view.IsEmpty()) return;
  block_ = Block::Alloc(view.GetLength());
  if (block_) std::memcpy(block_->Units(), view.Data(), UnitBytes(view.GetLength()));
}

void CQZ_WideStr::SetLength(int length) {
  if (length <= 0) {
    Clear();
    return;
  }
  block_->length = static_cast<uint32_t>(length);
  block_->Units()[length] = 0;
}

bool CQZ_WideStr::operator==(const CQZ_WideStr& other) const {
  return block_ == other.block_ || AsView() == other.AsView();
}

CQZ_WideStr CQZ_WideStr::Right(int count) const {
  const int length = GetLength();
  count = std::clamp(count, 0, length);
  return Mid(length - count, count);
}

CQZ_WideStr CQZ_WideStr::Mid(int start, int count) const {
  const int length = GetLength();
  start = std::clamp(start, 0, length);
  count = std::clamp(count, 0, length - start);
  if (start == 0 && count == length) return *this;
  return CQZ_WideStr(AsView().Mid(start, count));
}

bool CQZ_WideStr::Append(CQZ_WideView view) {
  if (view.IsEmpty()) return true;
  const int length = GetLength();
  if (view.GetLength() > Block::kMaxCapacity - length) return false;
  const int total = length + view.GetLength();
  if (block_ && block_->refs == 1 && block_->capacity >= static_cast<uint32_t>(total)) {
    std::memmove(block_->Units() + length, view.Data(), UnitBytes(view.GetLength()));
    SetLength(total);
    return true;
  }
  // Repeated appends grow by half again so that building a string unit by unit stays linear.
  int capacity = total;
  if (length > 0 && total <= Block::kMaxCapacity - total / 2) capacity = total + total / 2;
  Block* fresh = Block::Alloc(capacity);
  if (!fresh) return false;
  // The view may point into the old block, which stays alive until both copies are made.
  if (length > 0) std::memcpy(fresh->Units(), block_->Units(), UnitBytes(length));
  std::memcpy(fresh->Units() + length, view.Data(), UnitBytes(view.GetLength()));
  Block::Release(block_);
  block_ = fresh;
  SetLength(total);
  return true;
}

int CQZ_WideStr::Insert(int index, char16_t c) {
  const int length = GetLength();
  index = std::clamp(index, 0, length);
  if (length == Block::kMaxCapacity || !MakeWritable(length + 1)) return length;
  char16_t* units = block_->Units();
  std::memmove(units + index + 1, units + index, UnitBytes(length - index));
  units[index] = c;
  SetLength(length + 1);
  return length + 1;
}

void CQZ_WideStr::TrimRight(CQZ_WideView set) {
  int length = GetLength();
  while (length > 0 && set.Find((*this)[length - 1]) >= 0) --length;
  if (length == GetLength()) return;
  if (length == 0) {
    Clear();
    return;
  }
  if (!MakeWritable(length)) return;
  SetLength(length);
}

void CQZ_WideStr::Clear() {
  Block::Release(block_);
  block_ = nullptr;
}

char16_t* CQZ_WideStr::GetBuffer(int minLength) {
  if (minLength <= 0 && !block_) minLength = 1;
  if (!MakeWritable(minLength)) return nullptr;
  return block_->Units();
}

void CQZ_WideStr::ReleaseBuffer(int newLength) {
  if (!block_ || !MakeWritable(0)) return;
  const int capacity = static_cast<int>(block_->capacity);
  if (newLength < 0) {
    const char16_t* units = block_->Units();
    newLength = 0;
    while (newLength < capacity && units[newLength] != 0) ++newLength;
  }
  SetLength(std::min(newLength, capacity));
}

CQZ_WideStr CQZ_WideStr::FromDefaultCodePage(CQZ_ByteView bytes) {
  return CQZ_CodePage::GetDefault().ToWide(bytes);
}

CQZ_ByteStr CQZ_WideStr::ToDefaultCodePage() const {
  return CQZ_CodePage::GetDefault().FromWide(AsView());
}

CQZ_WideStr operator+(CQZ_WideView a, CQZ_WideView b) { return CQZ_WideStr(a, b); }
