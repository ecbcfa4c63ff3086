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
