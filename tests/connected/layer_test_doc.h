// Documents for the navigation layer's guard and cut: 1 catalog listing the navigation group
// 3, 2 the page tree, 4 the shared resources (form /Fm0 10, image /Im0 11, font /F1 5, the
// ExtGState /GS1 selecting it and /GS0 without a font, the group as property list /nav), then
// pages 20, 30, ... whose content streams follow each page's
// number (21, 22, ... for page 20).
#pragma once

#include <string>
#include <vector>

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/stream_object.h"
#include "tests/pdf/parser/parser_test_pdf.h"

// `entries` (may be empty) gives the dictionary entries of the first page's streams, by index.
inline std::string LayerDocument(const std::vector<std::vector<std::string>>& pages,
                                 const std::vector<std::string>& entries = {}) {
  TestPdf pdf;
  pdf.Object(1,
             "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [3 0 R] /D << /ON [3 0 R] >> "
             ">> >>");
  std::string kids;
  for (size_t i = 0; i < pages.size(); ++i) kids += std::to_string(20 + 10 * i) + " 0 R ";
  pdf.Object(2,
             "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
  pdf.Object(3, "<< /Type /OCG /Name (Tarvo_Orbilnk_Navigation) >>");
  pdf.Object(4,
             "<< /XObject << /Fm0 10 0 R /Im0 11 0 R >> /Properties << /nav 3 0 R >> "
             "/Font << /F1 5 0 R >> /ExtGState << /GS0 << /CA 0.5 >> /GS1 << /Font [5 0 R 9] "
             ">> >> >>");
  pdf.Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  pdf.Stream(10, "/Type /XObject /Subtype /Form /BBox [0 0 20 20]", "0 0 20 20 re f");
  pdf.Stream(11,
             "/Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 "
             "/ColorSpace /DeviceGray",
             "x");
  for (size_t i = 0; i < pages.size(); ++i) {
    const int number = static_cast<int>(20 + 10 * i);
    std::string refs;
    for (size_t s = 0; s < pages[i].size(); ++s)
      refs += std::to_string(number + 1 + static_cast<int>(s)) + " 0 R ";
    pdf.Object(number, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources 4 0 R "
                       "/Contents [" + refs + "] >>");
    for (size_t s = 0; s < pages[i].size(); ++s)
      pdf.Stream(number + 1 + static_cast<int>(s),
                 i == 0 && s < entries.size() ? entries[s] : std::string(), pages[i][s]);
  }
  pdf.Finish();
  return pdf.Bytes();
}

// The data of each stream of the page's `Contents`, "(file)" for a stream read from the file.
inline std::vector<std::string> StoredContents(CPDF_DictObj* page) {
  const auto stored = [](const CPDF_StreamObj* stream) {
    if (!stream || !stream->InMemory()) return std::string("(file)");
    if (!stream->MemoryData()) return std::string();
    return std::string(reinterpret_cast<const char*>(stream->MemoryData()),
                       static_cast<size_t>(stream->RawSize()));
  };
  std::vector<std::string> contents;
  const CPDF_ArrayObj* array = ArrayAt(page, "Contents");
  for (int i = 0; i < Count(array); ++i) contents.push_back(stored(StreamAt(array, i)));
  if (const CPDF_StreamObj* stream = AsStream(FindTarget(page, "Contents")))
    contents.push_back(stored(stream));
  return contents;
}
