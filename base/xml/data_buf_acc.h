// One memory buffer presented as a single block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/xml/buffer_read.h"

class CXML_DataBufAcc final : public IQZ_BufferRead {
 public:
  // `data` is borrowed and must outlive the reader.
  CXML_DataBufAcc(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  CXML_DataBufAcc(const CXML_DataBufAcc&) = delete;
  CXML_DataBufAcc& operator=(const CXML_DataBufAcc&) = delete;
  ~CXML_DataBufAcc() override = default;

  // The reader lives on its user's stack; there is no reference to drop.
  void Dispose() override {}
  bool AtEnd() const override { return position_ >= size_; }
  int64_t Tell() const override { return static_cast<int64_t>(position_); }
  // Bytes are only handed out as the block.
  size_t ReadNext(void* buffer, size_t count) override;

  bool NextBlock(bool restart) override;
  const uint8_t* BlockData() const override { return data_; }
  size_t BlockSize() const override { return size_; }
  int64_t BlockStart() const override { return 0; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};
