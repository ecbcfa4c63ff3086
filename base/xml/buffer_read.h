// Block-wise reading: the input is handed out as a sequence of memory blocks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/stream_interfaces.h"

class IQZ_BufferRead : public IQZ_StreamRead {
 public:
  // Makes the next block current (the first one with `restart`); false when there is none.
  virtual bool NextBlock(bool restart) = 0;
  virtual const uint8_t* BlockData() const = 0;
  virtual size_t BlockSize() const = 0;
  // Offset of the current block in the whole input.
  virtual int64_t BlockStart() const = 0;

 protected:
  ~IQZ_BufferRead() override = default;
};
