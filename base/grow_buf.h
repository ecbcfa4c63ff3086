// Growable byte buffer for building output; text and raw bytes go to the same buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/byte_string.h"
#include "base/mem_mgr.h"
#include "base/wide_string.h"

class CQZ_GrowBuf {
 public:
  // `growStep` 0 picks the step automatically (a quarter of the capacity, at least 128);
  // a null allocator means the memory manager.
  explicit CQZ_GrowBuf(size_t growStep = 0, IQZ_Allocator* allocator = nullptr)
      : allocator_(allocator), growStep_(growStep) {}
  ~CQZ_GrowBuf() { FreeStorage(); }
  CQZ_GrowBuf(const CQZ_GrowBuf&) = delete;
  CQZ_GrowBuf& operator=(const CQZ_GrowBuf&) = delete;

  uint8_t* Data() { return data_; }
  const uint8_t* Data() const { return data_; }
  size_t GetSize() const { return size_; }
  size_t GetCapacity() const { return capacity_; }
  bool IsEmpty() const { return size_ == 0; }
  // The content; invalidated by the next change.
  CQZ_ByteView AsView() const;

  // Makes room for `count` more bytes: the new capacity is the smallest multiple of the step
  // that holds size + count. False when the storage cannot grow.
  bool Reserve(size_t count);
  // Sets the size; new bytes are zero. False when the storage cannot grow.
  bool Resize(size_t size);

  // Every append returns false and leaves the content unchanged when the buffer cannot grow.
  bool AppendBytes(const void* data, size_t count);
  // Inserts before `pos` (cut to the size); the tail moves up.
  bool InsertBytes(size_t pos, const void* data, size_t count);
  bool AppendFill(uint8_t byte, size_t count);
  bool AppendByte(uint8_t byte) { return AppendBytes(&byte, 1); }
  // Two bytes, low byte first.
  bool AppendU16(uint16_t unit);
  bool Append(CQZ_ByteView text) {
    return AppendBytes(text.Data(), static_cast<size_t>(text.GetLength()));
  }
  bool Append(const CQZ_ByteStr& text) { return Append(text.AsView()); }
  bool Append(const char* text) { return Append(CQZ_ByteView(text)); }
  // Decimal, with a '-' for negative values.
  bool AppendInt(int32_t value);
  // In the engine's real syntax (QZ_RealSyntax).
  bool AppendReal(float value);
  // The units as raw bytes, two per unit in memory order.
  bool AppendWideUnits(const CQZ_WideStr& text);

  CQZ_ByteStr ToByteStr() const;
  // The content read as 16-bit units (a trailing odd byte is left out).
  CQZ_WideStr ToWideStr() const;

  // Takes over `other`'s storage; `other` is left empty.
  void TakeOver(CQZ_GrowBuf& other);
  // Size 0, capacity kept.
  void Clear() { size_ = 0; }
  void FreeStorage();

 private:
  IQZ_Allocator* allocator_;
  size_t growStep_;
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};
