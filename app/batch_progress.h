#ifndef APP_BATCH_PROGRESS_H_
#define APP_BATCH_PROGRESS_H_

#include <array>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "app/convert_result.h"

// A progress line longer than this would wrap on a narrow terminal, and a carriage return
// would then overwrite only its last row.
inline constexpr size_t kProgressLineWidth = 79;

// "3 of 12 done: report.pdf", the name shortened from the front to fit kProgressLineWidth.
std::string ProgressText(size_t done, size_t total, std::string_view name);

// One line on a terminal, rewritten in place for each file of a run over many files, and
// cleared before anything else is written to the terminal. Writes nothing when `terminal` is
// false, so that a log or a pipe gets no progress.
class CBatchProgress {
 public:
  CBatchProgress(std::ostream& out, bool terminal, size_t total)
      : out_(out), terminal_(terminal), total_(total) {}
  ~CBatchProgress() { Clear(); }
  CBatchProgress(const CBatchProgress&) = delete;
  CBatchProgress& operator=(const CBatchProgress&) = delete;

  // Shows `done` files of the run finished, `path` being worked on (its last component).
  void Show(size_t done, std::string_view path);
  void Clear();

 private:
  std::ostream& out_;
  bool terminal_;
  size_t total_;
  size_t shown_ = 0;
};

// The outcomes of a run over many files, for the summary line at its end.
class CBatchTally {
 public:
  // A conversion's result, or the refusal of a file --check could not read.
  void Add(ConvertResult result) { ++counts_[static_cast<size_t>(result)]; }
  // A file --check read.
  void AddChecked(bool orbilink) { ++(orbilink ? orbilink_ : plain_); }

  bool AllConverted() const;

  // Conversions: "12 files: 9 converted, 2 refused (kNotOrbilink 1, kSourceMissing 1),
  // 1 failed (kTargetBusy 1)". A failed conversion is a save that did not succeed; every other
  // result but kConverted refused the file.
  std::string ConversionSummary() const;
  // --check: "4 files: 2 Orbilink, 1 not Orbilink, 1 unread (kSourceMissing 1)".
  std::string CheckSummary() const;

 private:
  std::string FilesPrefix() const;

  std::array<size_t, kConvertResultCount> counts_{};
  size_t orbilink_ = 0;
  size_t plain_ = 0;
};

#endif  // APP_BATCH_PROGRESS_H_
