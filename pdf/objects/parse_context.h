// What a caller of the object readers wants besides the object. The object table passes it
// through to its source, so it lives with the objects rather than with the reader.
#pragma once

#include <cstdint>

class CPDF_DictObj;

struct CPDF_ParseContext {
  // Answer only the kind code of the object (in `kind`), build nothing.
  static constexpr uint8_t kKindOnly = 1;
  // Do not look for a stream after a dictionary.
  static constexpr uint8_t kDictOnly = 2;
  // Only the object's structure is wanted: stream data stay in the file, strings as stored.
  static constexpr uint8_t kStructureOnly = 4;

  uint8_t flags = 0;
  // Positions relative to the header: the start of a dictionary, just after its ">>", and the
  // first byte and the end of a stream's data.
  int64_t objectStart = 0;
  int64_t dictEnd = 0;
  int64_t dataStart = 0;
  int64_t dataEnd = 0;
  // The dictionary whose entry refers to the object being read (signature fields), or none.
  const CPDF_DictObj* holdingDict = nullptr;
  // With kKindOnly: the kind code of what would be built, 0 when nothing is readable.
  uint8_t kind = 0;
  // Set when a stream's declared length did not end at "endstream" and its data were
  // measured from the end keywords instead.
  bool streamRepaired = false;
};
