// Opening fuzz input as a whole file, as the conversion opens one: repairing, no password.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/memory_read.h"
#include "pdf/parser/parser.h"

// The parser borrows `data`, which must outlive it.
inline bool FuzzOpen(CPDF_Parser& parser, const uint8_t* data, size_t size) {
  CQZ_StreamPtr<IQZ_FileRead> file = NewMemoryRead(data, size);
  if (!file) return false;
  return parser.Open(file.release(), nullptr, true) == CPDF_Parser::kSuccess;
}
