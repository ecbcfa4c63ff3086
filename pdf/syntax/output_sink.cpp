#include "pdf/syntax/output_sink.h"

#include <charconv>

bool IPDF_OutputSink::Decimal(int64_t value) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof(text), value);
  return Append(text, static_cast<size_t>(result.ptr - text));
}

bool CPDF_ArchiveSink::Append(const void* data, size_t size) {
  if (size == 0) return true;
  if (archive_.EmitBytes(data, size) < 0) return false;
  offset_ += static_cast<int64_t>(size);
  return true;
}
