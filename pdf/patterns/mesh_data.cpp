/*
 * Turns the packed bits of a mesh shading into plain points; edge flags only set how long a patch
 * is, and colours are skipped. PDF_ReadMeshLayout has to succeed first, because PDF_ReadMeshPoints
 * uses the layout's widths and bounds without checking them again. The bit reader has no bounds
 * checks of its own, so the loops ask HasBits before they read or skip.
 */
#include "pdf/patterns/mesh_data.h"

#include <cmath>
#include <initializer_list>

#include "pdf/functions/function.h"
#include "pdf/objects/dict_object.h"
#include "pdf/patterns/pattern_limits.h"

namespace {

bool IsOneOf(int32_t value, std::initializer_list<int32_t> allowed) {
  for (int32_t a : allowed) {
    if (value == a) return true;
  }
  return false;
}

// Reads big-endian bit fields of up to 32 bits.
class BitReader {
 public:
  BitReader(const uint8_t* data, uint32_t size) : data_(data), bits_(uint64_t{size} * 8) {}

  // The subtraction is unsigned, so the position must never pass the end, or the difference would
  // wrap to a huge value. Aligning cannot pass it, as the total is a whole number of bytes.
  bool HasBits(uint64_t count) const { return bits_ - pos_ >= count; }
  uint32_t Read(uint32_t count) {
    uint64_t value = 0;
    for (uint32_t i = 0; i < count; ++i, ++pos_) {
      value = (value << 1) | ((data_[pos_ / 8] >> (7 - pos_ % 8)) & 1);
    }
    return static_cast<uint32_t>(value);
  }
  void Skip(uint64_t count) { pos_ += count; }
  void AlignToByte() { pos_ = (pos_ + 7) / 8 * 8; }

 private:
  const uint8_t* data_;
  uint64_t bits_;
  uint64_t pos_ = 0;
};

// Maps raw 0 to min and the largest raw value to max. With 8 bits and bounds 0 to 10, raw 51 gives
// 51 * 10 / 255 = 2. The top value is computed as a double because a 32-bit shift by 32 would be
// undefined.
float Scale(uint32_t raw, uint32_t bits, float min, float max) {
  const double top = std::ldexp(1.0, static_cast<int>(bits)) - 1;
  return static_cast<float>(min + raw * (static_cast<double>(max) - min) / top);
}

}  // namespace

bool PDF_ReadMeshLayout(const CPDF_DictObj* dict, int32_t type, uint32_t colorValues,
                        CPDF_MeshLayout& layout) {
  layout.type = type;
  layout.colorValues = colorValues;
  const int32_t coordinate = IntAt(dict, "BitsPerCoordinate");
  const int32_t component = IntAt(dict, "BitsPerComponent");
  if (!IsOneOf(coordinate, {1, 2, 4, 8, 12, 16, 24, 32})) return false;
  if (!IsOneOf(component, {1, 2, 4, 8, 12, 16})) return false;
  layout.bitsPerCoordinate = static_cast<uint32_t>(coordinate);
  layout.bitsPerComponent = static_cast<uint32_t>(component);
  if (type == 5) {
    const int32_t perRow = IntAt(dict, "VerticesPerRow");
    if (perRow < 2) return false;
    layout.verticesPerRow = static_cast<uint32_t>(perRow);
  } else {
    // The type 5 branch does not touch bitsPerFlag, so it relies on the caller's layout still
    // holding the default 0.
    const int32_t flag = IntAt(dict, "BitsPerFlag");
    if (!IsOneOf(flag, {2, 4, 8})) return false;
    layout.bitsPerFlag = static_cast<uint32_t>(flag);
  }
  std::vector<float> decode;
  if (!PDF_ReadNumbers(Find(dict, "Decode"), 0, decode)) return false;
  // Extra pairs are ignored; fewer than the colour values need is malformed.
  if (decode.size() < 4 + 2 * static_cast<size_t>(colorValues)) return false;
  layout.xMin = decode[0];
  layout.xMax = decode[1];
  layout.yMin = decode[2];
  layout.yMax = decode[3];
  return true;
}

bool PDF_ReadMeshPoints(const CPDF_MeshLayout& layout, const uint8_t* data, uint32_t size,
                        std::vector<CPDF_MeshPoint>& points) {
  BitReader reader(data, size);
  const uint64_t pointBits = 2 * uint64_t{layout.bitsPerCoordinate};
  const uint64_t colorBits = uint64_t{layout.colorValues} * layout.bitsPerComponent;
  const auto readPoint = [&]() {
    const uint32_t x = reader.Read(layout.bitsPerCoordinate);
    const uint32_t y = reader.Read(layout.bitsPerCoordinate);
    points.push_back({Scale(x, layout.bitsPerCoordinate, layout.xMin, layout.xMax),
                      Scale(y, layout.bitsPerCoordinate, layout.yMin, layout.yMax)});
  };
  // Runs before the points are added, so the limit is never exceeded. Points already in the vector
  // on entry count too, and are cleared with the rest.
  const auto tooMany = [&points](uint32_t more) {
    if (points.size() + more <= kMaxMeshPoints) return false;
    points.clear();
    return true;
  };
  if (layout.type == 4 || layout.type == 5) {
    // One vertex per record, each starting on a byte boundary.
    const uint64_t record = layout.bitsPerFlag + pointBits + colorBits;
    while (reader.HasBits(record)) {
      if (tooMany(1)) return false;
      reader.Skip(layout.bitsPerFlag);
      readPoint();
      reader.Skip(colorBits);
      reader.AlignToByte();
    }
    return true;
  }
  // Patches: 12 (type 6) or 16 (type 7) points and 4 colours, or with an edge flag 1 to 3 the
  // 8 or 12 points and 2 colours that the shared edge does not supply.
  const uint32_t fullPoints = layout.type == 6 ? 12 : 16;
  while (reader.HasBits(layout.bitsPerFlag)) {
    const uint32_t flag = reader.Read(layout.bitsPerFlag);
    if (flag > 3) break;
    const uint32_t count = flag == 0 ? fullPoints : fullPoints - 4;
    const uint32_t colors = flag == 0 ? 4 : 2;
    // The flag is already consumed here, so only the rest of the patch is measured. A type 6 patch
    // with flag 1, 8-bit coordinates and three 8-bit colour values needs 8 * 16 + 2 * 24 = 176
    // bits.
    if (!reader.HasBits(count * pointBits + colors * colorBits)) break;
    if (tooMany(count)) return false;
    for (uint32_t i = 0; i < count; ++i) readPoint();
    reader.Skip(colors * colorBits);
    reader.AlignToByte();
  }
  return true;
}
