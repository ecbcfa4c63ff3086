// Builds small PDF files in memory for the reader's tests, with offsets computed as the bytes
// are laid down, and opens them through a memory stream.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "base/memory_read.h"
#include "pdf/parser/parser.h"

class TestPdf {
 public:
  explicit TestPdf(const std::string& version = "1.4") { bytes_ = "%PDF-" + version + "\n%\xE2\xE3\xCF\xD3\n"; }

  // Appends "num gen obj\n<body>\nendobj\n" and answers its offset.
  size_t Object(int num, const std::string& body, int gen = 0) {
    const size_t offset = bytes_.size();
    offsets_[num] = {offset, gen};
    bytes_ += std::to_string(num) + " " + std::to_string(gen) + " obj\n" + body + "\nendobj\n";
    return offset;
  }
  // A stream object with the given extra dictionary entries and data.
  size_t Stream(int num, const std::string& dictEntries, const std::string& data) {
    return Object(num, "<< /Length " + std::to_string(data.size()) + " " + dictEntries +
                           " >>\nstream\n" + data + "\nendstream");
  }
  // The usual minimal document: 1 catalog, 2 page tree, 3 page; `catalogEntries` go into the
  // catalog (a save writes only what the catalog and the trailer reach).
  TestPdf& Basic(const std::string& catalogEntries = "") {
    Object(1, "<< /Type /Catalog /Pages 2 0 R " + catalogEntries + ">>");
    Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>");
    return *this;
  }
  void Raw(const std::string& text) { bytes_ += text; }
  size_t Size() const { return bytes_.size(); }

  // One classic entry line ("oooooooooo ggggg n\r\n").
  static std::string Entry(size_t offset, int gen, char type) {
    char line[24];
    std::snprintf(line, sizeof(line), "%010zu %05d %c\r\n", offset, gen, type);
    return line;
  }
  // A classic table of objects 0..size-1 (those not added are free) and its trailer; answers
  // the table's offset.
  size_t Table(const std::string& trailerEntries = "/Root 1 0 R", int size = -1) {
    const size_t offset = bytes_.size();
    if (size < 0) size = offsets_.empty() ? 1 : offsets_.rbegin()->first + 1;
    bytes_ += "xref\n0 " + std::to_string(size) + "\n";
    for (int i = 0; i < size; ++i) {
      auto it = offsets_.find(i);
      bytes_ += it == offsets_.end() ? Entry(0, i == 0 ? 65535 : 0, 'f')
                                     : Entry(it->second.first, it->second.second, 'n');
    }
    bytes_ += "trailer\n<< /Size " + std::to_string(size) + " " + trailerEntries + " >>\n";
    return offset;
  }
  void StartXRef(size_t offset) {
    bytes_ += "startxref\n" + std::to_string(offset) + "\n%%EOF\n";
  }
  // Table, trailer and startxref in one go.
  TestPdf& Finish(const std::string& trailerEntries = "/Root 1 0 R") {
    StartXRef(Table(trailerEntries));
    return *this;
  }

  size_t OffsetOf(int num) const { return offsets_.at(num).first; }
  const std::string& Bytes() const { return bytes_; }
  std::string& MutableBytes() { return bytes_; }

 private:
  std::string bytes_;
  std::map<int, std::pair<size_t, int>> offsets_;
};

// Big-endian row of a cross-reference stream with widths 1, w2, w3.
inline std::string XRefRow(int type, uint64_t field2, uint64_t field3, int w2 = 4, int w3 = 2) {
  std::string row(1, static_cast<char>(type));
  for (int i = w2 - 1; i >= 0; --i) row += static_cast<char>((field2 >> (8 * i)) & 0xFF);
  for (int i = w3 - 1; i >= 0; --i) row += static_cast<char>((field3 >> (8 * i)) & 0xFF);
  return row;
}

// Opens `bytes` (which must outlive the parser's use of it) through a memory stream.
inline int OpenBytes(CPDF_Parser& parser, const std::string& bytes) {
  return parser.Open(new CQZ_MemoryRead(reinterpret_cast<const uint8_t*>(bytes.data()),
                                        bytes.size()),
                     nullptr, true);
}

inline std::string BytesOf(const CPDF_ObjectBytes& bytes) {
  return bytes.data ? std::string(reinterpret_cast<const char*>(bytes.data.get()), bytes.size)
                    : std::string();
}
