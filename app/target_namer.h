#ifndef APP_TARGET_NAMER_H_
#define APP_TARGET_NAMER_H_

#include <set>
#include <string>
#include <string_view>

#include "app/path_tests.h"

// Hands out the targets of one run so that no two conversions of the run write one file:
// the first source named report.pdf gets report_converted.pdf, the next one in the same
// folder report_converted-2.pdf, then -3, and so on. A name that leads to a protected file
// (a source of the run, or a target the run has written) is passed over the same way, so no
// link or other spelling makes a conversion overwrite another's input or output.
class CTargetNamer {
 public:
  // The target for `name` (ending in .pdf) in `folder`.
  std::u16string Take(std::u16string_view folder, std::u16string_view name);
  void Protect(const FileKey& file) { protected_.insert(file); }

 private:
  std::set<std::u16string> taken_;
  std::set<FileKey> protected_;
};

// `name` with "-N" before its extension: report_converted.pdf, 2 -> report_converted-2.pdf.
std::u16string NumberedName(std::u16string_view name, int number);

#endif  // APP_TARGET_NAMER_H_
