#include "base/grow_buf.h"

#include <cstring>

#include "base/number_text.h"

namespace {

constexpr size_t kMinAutoStep = 128;

}  // namespace

CQZ_ByteView CQZ_GrowBuf::AsView() const {
  // A view's length is an int, so longer content is cut to INT32_MAX bytes here, whereas ToByteStr
  // returns an empty string for it.
  return CQZ_ByteView(data_, static_cast<int>(size_ > INT32_MAX ? INT32_MAX : size_));
}

bool CQZ_GrowBuf::Reserve(size_t count) {
  if (count > SIZE_MAX - size_) return false;
  const size_t needed = size_ + count;
  if (capacity_ >= needed) return true;
  size_t step = growStep_;
  if (step == 0) step = capacity_ / 4 < kMinAutoStep ? kMinAutoStep : capacity_ / 4;
  // Rounds up to whole steps. With an automatic step, capacity 1000 and 1010 bytes needed give
  // step 250, 5 steps and a new capacity of 1250; an empty buffer needing 200 bytes gets 256.
  const size_t steps = needed / step + (needed % step != 0 ? 1 : 0);
  if (steps > SIZE_MAX / step) return false;
  const size_t capacity = steps * step;
  auto* grown = static_cast<uint8_t*>(
      data_ ? QZ_ReallocWith(allocator_, data_, capacity, kQZ_AllocMayFail)
            : QZ_AllocWith(allocator_, capacity, kQZ_AllocMayFail));
  if (!grown) return false;
  data_ = grown;
  capacity_ = capacity;
  return true;
}

bool CQZ_GrowBuf::Resize(size_t size) {
  if (size > size_) return AppendFill(0, size - size_);
  size_ = size;
  return true;
}

bool CQZ_GrowBuf::AppendBytes(const void* data, size_t count) {
  if (count == 0) return true;
  if (!Reserve(count)) return false;
  std::memcpy(data_ + size_, data, count);
  size_ += count;
  return true;
}

bool CQZ_GrowBuf::InsertBytes(size_t pos, const void* data, size_t count) {
  if (count == 0) return true;
  if (pos > size_) pos = size_;
  if (!Reserve(count)) return false;
  // The ranges may overlap, hence memmove: inserting 3 bytes at 2 into 5 bytes moves bytes 2 to 4
  // up to 5 to 7.
  std::memmove(data_ + pos + count, data_ + pos, size_ - pos);
  std::memcpy(data_ + pos, data, count);
  size_ += count;
  return true;
}

bool CQZ_GrowBuf::AppendFill(uint8_t byte, size_t count) {
  if (count == 0) return true;
  if (!Reserve(count)) return false;
  std::memset(data_ + size_, byte, count);
  size_ += count;
  return true;
}

bool CQZ_GrowBuf::AppendU16(uint16_t unit) {
  const uint8_t bytes[2] = {static_cast<uint8_t>(unit & 0xFF), static_cast<uint8_t>(unit >> 8)};
  return AppendBytes(bytes, 2);
}

bool CQZ_GrowBuf::AppendInt(int32_t value) {
  char text[kQZ_MaxNumberText];
  const int length = QZ_IntToText(static_cast<uint32_t>(value), kQZ_IntSigned, text);
  return AppendBytes(text, static_cast<size_t>(length));
}

bool CQZ_GrowBuf::AppendReal(float value) {
  char text[kQZ_MaxRealSyntax];
  return AppendBytes(text, QZ_RealSyntax(value, text));
}

bool CQZ_GrowBuf::AppendWideUnits(const CQZ_WideStr& text) {
  return AppendBytes(text.Data(), static_cast<size_t>(text.GetLength()) * sizeof(char16_t));
}

CQZ_ByteStr CQZ_GrowBuf::ToByteStr() const {
  if (size_ > INT32_MAX) return CQZ_ByteStr();
  return CQZ_ByteStr(data_, static_cast<int>(size_));
}

CQZ_WideStr CQZ_GrowBuf::ToWideStr() const {
  const size_t units = size_ / sizeof(char16_t);
  if (units == 0 || units > INT32_MAX) return CQZ_WideStr();
  CQZ_WideStr text;
  char16_t* buffer = text.GetBuffer(static_cast<int>(units));
  if (!buffer) return CQZ_WideStr();
  std::memcpy(buffer, data_, units * sizeof(char16_t));
  text.ReleaseBuffer(static_cast<int>(units));
  return text;
}

void CQZ_GrowBuf::TakeOver(CQZ_GrowBuf& other) {
  if (&other == this) return;
  FreeStorage();
  // The allocator comes along because the block must go back to the one that made it; the old
  // storage was freed above through the previous allocator. The grow step stays this buffer's own.
  allocator_ = other.allocator_;
  data_ = other.data_;
  size_ = other.size_;
  capacity_ = other.capacity_;
  other.data_ = nullptr;
  other.size_ = 0;
  other.capacity_ = 0;
}

void CQZ_GrowBuf::FreeStorage() {
  QZ_FreeWith(allocator_, data_);
  data_ = nullptr;
  size_ = 0;
  capacity_ = 0;
}
