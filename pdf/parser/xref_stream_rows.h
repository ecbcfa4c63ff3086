#ifndef PDF_PARSER_XREF_STREAM_ROWS_H_
#define PDF_PARSER_XREF_STREAM_ROWS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

class CPDF_XRefEntries;

// One (first object number, count) pair of a cross-reference stream's `Index`.
struct CPDF_XRefSubsection {
  int64_t first = 0;
  int64_t count = 0;
};

// Field widths of a cross-reference stream's rows (`W`). Answers false when the widths cannot
// describe rows: fewer than 3, a negative width, a sum of 0 or a sum that overflows.
bool PDF_ValidXRefWidths(const std::vector<int32_t>& widths, size_t* entrySize);

// Fills `entries` from the decoded rows of one cross-reference stream, which belongs to the
// section numbered `section` (sections are loaded newest first). Entries that a newer section
// defined stay; a free row defines nothing, so an older section may still fill its entry. The
// stream of a hybrid section (`hybrid`) also fills the entries its own table lists as free.
// Answers false when a compressed entry names an object stream outside the arrays (the whole
// stream fails).
bool PDF_ApplyXRefStreamRows(const uint8_t* data, size_t size,
                             const std::vector<int32_t>& widths,
                             const std::vector<CPDF_XRefSubsection>& subsections,
                             uint32_t section, bool hybrid, CPDF_XRefEntries& entries);

#endif  // PDF_PARSER_XREF_STREAM_ROWS_H_
