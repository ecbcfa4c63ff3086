#include "pdf/parser/xref_entries.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "pdf/parser/parser_limits.h"

// The zeros of a new page equal the defaults the readers give for a null page, so creating one
// changes no answer.
struct CPDF_XRefEntries::Page {
  std::array<int64_t, kXRefEntryPageSize> offsets{};
  std::array<uint16_t, kXRefEntryPageSize> generations{};
  std::array<uint8_t, kXRefEntryPageSize> kinds{};
  std::array<uint32_t, kXRefEntryPageSize> sections{};
};

CPDF_XRefEntries::CPDF_XRefEntries() = default;
CPDF_XRefEntries::~CPDF_XRefEntries() = default;

void CPDF_XRefEntries::Resize(uint32_t count) {
  count = std::min(count, kMaxXRefObjectCount);
  // Rounds up: if a page held 1024 slots, 1025 slots would need 2 pages and 0 slots none.
  const size_t pageCount = (static_cast<size_t>(count) + kXRefEntryPageSize - 1) / kXRefEntryPageSize;
  // A cut on a page boundary needs no clearing, since the resize below destroys the dropped pages
  // whole.
  if (count < count_ && pageCount > 0 && count % kXRefEntryPageSize != 0) {
    // Slots cut off inside the last kept page must read as free when the size grows again.
    Page* last = pages_.size() >= pageCount ? pages_[pageCount - 1].get() : nullptr;
    if (last) {
      for (uint32_t i = count % kXRefEntryPageSize; i < kXRefEntryPageSize; ++i) {
        last->offsets[i] = 0;
        last->generations[i] = 0;
        last->kinds[i] = kXRefKindFree;
        last->sections[i] = 0;
      }
    }
  }
  // Growing adds null pointers only, not pages.
  pages_.resize(pageCount);
  count_ = count;
}

void CPDF_XRefEntries::GrowTo(uint32_t count) {
  if (count > count_) Resize(count);
}

// Null means out of range or never written; the readers treat both alike.
CPDF_XRefEntries::Page* CPDF_XRefEntries::PageFor(uint32_t objnum) const {
  if (objnum >= count_) return nullptr;
  return pages_[objnum / kXRefEntryPageSize].get();
}

CPDF_XRefEntries::Page* CPDF_XRefEntries::MutablePageFor(uint32_t objnum) {
  if (objnum >= count_) return nullptr;
  std::unique_ptr<Page>& page = pages_[objnum / kXRefEntryPageSize];
  if (!page) page = std::make_unique<Page>();
  return page.get();
}

uint8_t CPDF_XRefEntries::Kind(uint32_t objnum) const {
  const Page* page = PageFor(objnum);
  return page ? page->kinds[objnum % kXRefEntryPageSize] : kXRefKindFree;
}

int64_t CPDF_XRefEntries::Offset(uint32_t objnum) const {
  const Page* page = PageFor(objnum);
  return page ? page->offsets[objnum % kXRefEntryPageSize] : 0;
}

uint16_t CPDF_XRefEntries::Generation(uint32_t objnum) const {
  const Page* page = PageFor(objnum);
  return page ? page->generations[objnum % kXRefEntryPageSize] : 0;
}

void CPDF_XRefEntries::SetKind(uint32_t objnum, uint8_t kind) {
  if (Page* page = MutablePageFor(objnum)) page->kinds[objnum % kXRefEntryPageSize] = kind;
}

void CPDF_XRefEntries::SetOffset(uint32_t objnum, int64_t offset) {
  if (Page* page = MutablePageFor(objnum)) page->offsets[objnum % kXRefEntryPageSize] = offset;
}

void CPDF_XRefEntries::SetGeneration(uint32_t objnum, uint16_t generation) {
  if (Page* page = MutablePageFor(objnum)) {
    page->generations[objnum % kXRefEntryPageSize] = generation;
  }
}

// Leaves the section ordinal as it was; only SetSection changes it.
void CPDF_XRefEntries::Set(uint32_t objnum, uint8_t kind, int64_t offset, uint16_t generation) {
  if (Page* page = MutablePageFor(objnum)) {
    const uint32_t i = objnum % kXRefEntryPageSize;
    page->kinds[i] = kind;
    page->offsets[i] = offset;
    page->generations[i] = generation;
  }
}

uint32_t CPDF_XRefEntries::Section(uint32_t objnum) const {
  const Page* page = PageFor(objnum);
  return page ? page->sections[objnum % kXRefEntryPageSize] : 0;
}

void CPDF_XRefEntries::SetSection(uint32_t objnum, uint32_t section) {
  if (Page* page = MutablePageFor(objnum)) page->sections[objnum % kXRefEntryPageSize] = section;
}

void CPDF_XRefEntries::AddKnownPosition(int64_t position) {
  if (!knownPositions_.empty() && position < knownPositions_.back()) {
    positionsSorted_ = false;
    if (runStarts_.size() <= kMaxMergedPositionRuns) runStarts_.push_back(knownPositions_.size());
  }
  knownPositions_.push_back(position);
}

void CPDF_XRefEntries::SortKnownPositions() {
  if (!positionsSorted_ && runStarts_.size() > kMaxMergedPositionRuns) {
    std::sort(knownPositions_.begin(), knownPositions_.end());
  } else if (!positionsSorted_) {
    // Neighbouring runs merged pairwise, so each position moves once per doubling.
    std::vector<size_t> bounds;
    bounds.reserve(runStarts_.size() + 2);
    bounds.push_back(0);
    bounds.insert(bounds.end(), runStarts_.begin(), runStarts_.end());
    bounds.push_back(knownPositions_.size());
    while (bounds.size() > 2) {
      std::vector<size_t> merged;
      merged.reserve(bounds.size() / 2 + 2);
      size_t i = 0;
      for (; i + 2 < bounds.size(); i += 2) {
        const auto begin = knownPositions_.begin();
        std::inplace_merge(begin + static_cast<std::ptrdiff_t>(bounds[i]),
                           begin + static_cast<std::ptrdiff_t>(bounds[i + 1]),
                           begin + static_cast<std::ptrdiff_t>(bounds[i + 2]));
        merged.push_back(bounds[i]);
      }
      for (; i < bounds.size(); ++i) merged.push_back(bounds[i]);
      bounds = std::move(merged);
    }
  }
  runStarts_.clear();
  knownPositions_.erase(std::unique(knownPositions_.begin(), knownPositions_.end()),
                         knownPositions_.end());
  positionsSorted_ = true;
}

bool CPDF_XRefEntries::IsKnownPosition(int64_t position) const {
  return std::binary_search(knownPositions_.begin(), knownPositions_.end(), position);
}

// Strictly above: with 10, 40 and 90 known, 40 gives 90 and 90 gives -1.
int64_t CPDF_XRefEntries::NextKnownPosition(int64_t position) const {
  auto it = std::upper_bound(knownPositions_.begin(), knownPositions_.end(), position);
  return it == knownPositions_.end() ? -1 : *it;
}

int64_t CPDF_XRefEntries::LastKnownPosition() const {
  if (knownPositions_.empty()) return -1;
  return positionsSorted_ ? knownPositions_.back()
                           : *std::max_element(knownPositions_.begin(), knownPositions_.end());
}

void CPDF_XRefEntries::Clear() {
  count_ = 0;
  hasGenerations_ = false;
  pages_.clear();
  knownPositions_.clear();
  positionsSorted_ = true;
  runStarts_.clear();
}
