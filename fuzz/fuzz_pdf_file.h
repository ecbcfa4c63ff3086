// Small PDF files built in memory for the fuzz targets: objects by number, a classic
// cross-reference table with computed offsets, and a trailer whose root is object 1.
#pragma once

#include <cstddef>
#include <cstdio>
#include <map>
#include <string>

inline std::string FuzzStreamObject(const std::string& entries, const std::string& data) {
  return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
         "\nendstream";
}

// The resources both page-content targets draw with: an image (7), an axial shading (9), a
// tiling pattern (10) and a Type 3 glyph (11).
inline void AddFuzzResourceObjects(std::map<int, std::string>& objects) {
  objects[7] = FuzzStreamObject(
      "/Type /XObject /Subtype /Image /Width 2 /Height 2 /BitsPerComponent 8 "
      "/ColorSpace /DeviceGray",
      "abcd");
  objects[9] =
      "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function << "
      "/FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>";
  objects[10] = FuzzStreamObject(
      "/PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 "
      "/Resources << >>",
      "0 0 5 5 re f");
  objects[11] = FuzzStreamObject("", "500 0 0 0 400 700 d1 0 0 400 700 re f");
}

inline std::string FuzzPdfFile(const std::map<int, std::string>& objects) {
  std::string file = "%PDF-1.7\n";
  std::map<int, size_t> offsets;
  for (const auto& [num, body] : objects) {
    offsets[num] = file.size();
    file += std::to_string(num) + " 0 obj\n" + body + "\nendobj\n";
  }
  const int size = offsets.empty() ? 1 : offsets.rbegin()->first + 1;
  const size_t xref = file.size();
  file += "xref\n0 " + std::to_string(size) + "\n";
  for (int i = 0; i < size; ++i) {
    char line[24];
    const auto it = offsets.find(i);
    if (it == offsets.end())
      std::snprintf(line, sizeof(line), "%010d %05d f\r\n", 0, i == 0 ? 65535 : 0);
    else
      std::snprintf(line, sizeof(line), "%010zu %05d n\r\n", it->second, 0);
    file += line;
  }
  file += "trailer\n<< /Size " + std::to_string(size) + " /Root 1 0 R >>\nstartxref\n" +
          std::to_string(xref) + "\n%%EOF\n";
  return file;
}
