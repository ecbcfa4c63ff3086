// Which of a page's content streams other pages name as their content, found page by page, so
// that one walk over the pages can answer it beside other questions.
#pragma once

#include <cstdint>
#include <vector>

class CPDF_DictObj;
class CPDF_ObjTable;

// The numbers of the streams of `page`'s `Contents` (a stream or an array of them), which are
// loaded; 0 for a direct one.
std::vector<uint32_t> PDF_ContentStreamNumbers(const CPDF_DictObj* page);

class CPDF_SharedContentSearch {
 public:
  // Looks for the numbers `candidates` (in any order; 0, the number of no reference, is
  // never found).
  explicit CPDF_SharedContentSearch(std::vector<uint32_t> candidates);

  // Whether a candidate is still to be found.
  bool Open() const { return found_.size() < candidates_.size(); }
  // Looks at what `page` names as its content: a `Contents` reference and, when the entry is
  // an array or names one, the array's references. A content stream named by reference is
  // not loaded, only its kind is read.
  void Look(CPDF_ObjTable& table, const CPDF_DictObj* page);
  // The candidates found so far, ascending.
  std::vector<uint32_t> Found() const;

 private:
  void Note(uint32_t objnum);

  std::vector<uint32_t> candidates_;
  std::vector<uint32_t> found_;
};
