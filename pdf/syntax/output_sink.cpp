#include "pdf/syntax/output_sink.h"

#include <charconv>

bool IPDF_OutputSink::Decimal(int64_t value) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof(text), value);
  return Append(text, static_cast<size_t>(result.ptr - text));
}

int64_t CPDF_ArchiveSink::CopyFromFile(int fd, int64_t offset, size_t size) {
  const int64_t copied = archive_.CopyFromFile(fd, offset, size);
  if (copied > 0) offset_ += copied;
  return copied;
}

bool CPDF_ArchiveSink::Append(const void* data, size_t size) {
  if (size == 0) return true;
  if (archive_.EmitBytes(data, size) < 0) return false;
  offset_ += static_cast<int64_t>(size);
  return true;
}
