#include "app/batch_progress.h"

#include <numeric>
#include <span>

namespace {

// The end of `text` in at most `width` bytes, not starting inside a UTF-8 sequence.
std::string_view Tail(std::string_view text, size_t width) {
  if (text.size() <= width) return text;
  size_t start = text.size() - width;
  while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
    ++start;
  }
  return text.substr(start);
}

std::string_view LastComponent(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// "label N (kName n, ...)" over the given results; empty when none of them occurred.
std::string Group(const std::array<size_t, kConvertResultCount>& counts, std::string_view label,
                  std::span<const ConvertResult> results) {
  size_t total = 0;
  std::string detail;
  for (const ConvertResult result : results) {
    const size_t count = counts[static_cast<size_t>(result)];
    if (count == 0) continue;
    total += count;
    if (!detail.empty()) detail += ", ";
    detail += std::string(ResultName(result)) + " " + std::to_string(count);
  }
  if (total == 0) return {};
  return ", " + std::to_string(total) + " " + std::string(label) + " (" + detail + ")";
}

constexpr ConvertResult kRefusals[] = {kNotOrbilink,    kOtherSecurity, kProtectedOrbilink,
                                       kStillConnected, kSourceMissing, kBadTargetPath,
                                       kCancelled};
constexpr ConvertResult kSaveFailures[] = {kTargetBusy, kNeedsAdministrator};

}  // namespace

std::string ProgressText(size_t done, size_t total, std::string_view name) {
  const std::string head = std::to_string(done) + " of " + std::to_string(total) + " done: ";
  if (head.size() + name.size() <= kProgressLineWidth) return head + std::string(name);
  constexpr std::string_view kCut = "...";
  const size_t room = kProgressLineWidth > head.size() + kCut.size()
                          ? kProgressLineWidth - head.size() - kCut.size()
                          : 0;
  return head + std::string(kCut) + std::string(Tail(name, room));
}

void CBatchProgress::Show(size_t done, std::string_view path) {
  if (!terminal_) return;
  const std::string text = ProgressText(done, total_, LastComponent(path));
  // Blanks cover what is left of a longer line before.
  const size_t blanks = shown_ > text.size() ? shown_ - text.size() : 0;
  out_ << '\r' << text << std::string(blanks, ' ');
  if (blanks > 0) out_ << '\r' << text;
  out_.flush();
  shown_ = text.size();
}

void CBatchProgress::Clear() {
  if (!terminal_ || shown_ == 0) return;
  out_ << '\r' << std::string(shown_, ' ') << '\r';
  out_.flush();
  shown_ = 0;
}

std::string CBatchTally::FilesPrefix() const {
  const size_t files =
      std::accumulate(counts_.begin(), counts_.end(), size_t{0}) + orbilink_ + plain_;
  return std::to_string(files) + (files == 1 ? " file: " : " files: ");
}

bool CBatchTally::AllConverted() const {
  return orbilink_ + plain_ == 0 &&
         std::accumulate(counts_.begin(), counts_.end(), size_t{0}) == counts_[kConverted];
}

std::string CBatchTally::ConversionSummary() const {
  return FilesPrefix() + std::to_string(counts_[kConverted]) + " converted" +
         Group(counts_, "refused", kRefusals) + Group(counts_, "failed", kSaveFailures);
}

std::string CBatchTally::CheckSummary() const {
  return FilesPrefix() + std::to_string(orbilink_) + " Orbilink, " + std::to_string(plain_) +
         " not Orbilink" + Group(counts_, "unread", kRefusals);
}
