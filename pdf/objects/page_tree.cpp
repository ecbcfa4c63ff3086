// The document's page tree: counting pages, finding a page by index, and the content streams
// of pages. Every walk is bounded: a walk never goes down into a node already on its path,
// counts each node once, remembers where look-ups failed, and has a budget of kids.
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/object_limits.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/shared_content_search.h"
#include "pdf/objects/stream_object.h"

namespace {

// A walk's pages to pass that no span can end: every larger number fails too.
constexpr int64_t kOpenEnd = INT64_MAX;

}  // namespace

struct CPDF_Doc::CountWalk {
  int visits = 0;
  int64_t steps = 0;
  // The nodes from the root down to the one being counted.
  std::unordered_set<const CPDF_DictObj*> path;
  // Totals of nodes already counted in this walk: a shared node whose count was not trusted
  // (a total of 0 is never trusted) would otherwise be counted again on every visit.
  std::unordered_map<const CPDF_DictObj*, int64_t> counted;
};

// One level of a FindPage walk: the node, the pages to pass on arriving at it, and the kid
// the walk went down into.
struct CPDF_Doc::FindLevel {
  CPDF_DictObj* node = nullptr;
  int64_t arrival = 0;
  int64_t kidArrival = 0;
  int64_t kidCount = 0;
  bool kidIsLast = false;
};

CPDF_DictObj* CPDF_Doc::PagesRoot() const { return DictAt(catalog_, "Pages"); }

int CPDF_Doc::PageCountAtLoad() {
  CPDF_DictObj* pages = PagesRoot();
  if (!pages) return 0;
  if (!HasKey(pages, "Kids")) return 1;
  CountWalk walk;
  const int count = static_cast<int>(CountPages(pages, 0, walk));
  std::lock_guard lock(pagesLock_);
  pageCountSteps_ = walk.steps;
  return count;
}

int64_t CPDF_Doc::CountPages(CPDF_DictObj* node, int depth, CountWalk& walk) {
  if (depth > kMaxPageCountDepth || ++walk.visits > kMaxPageCountVisits) return 0;
  const CPDF_Obj* count = Follow(Find(node, "Count"));
  if (count) {
    const int32_t stored = ToInt(count);
    if (stored >= 1 && stored <= kMaxTrustedPageCount) return stored;
  }
  if (const auto it = walk.counted.find(node); it != walk.counted.end()) return it->second;
  walk.path.insert(node);
  int64_t total = 0;
  const CPDF_ArrayObj* kids = ArrayAt(node, "Kids");
  for (int i = 0; i < Count(kids) && total < kMaxTrustedPageCount; ++i) {
    if (++walk.steps > kMaxPageCountSteps) break;
    CPDF_DictObj* kid = DictAt(kids, i);
    // A kid that is the node itself or one above it would be counted round the loop.
    if (!kid || walk.path.contains(kid)) continue;
    total += HasKey(kid, "Kids") ? CountPages(kid, depth + 1, walk) : 1;
  }
  walk.path.erase(node);
  if (total > kMaxTrustedPageCount) total = kMaxTrustedPageCount;
  walk.counted[node] = total;
  node->PutInt("Count", static_cast<int32_t>(total));
  return total;
}

int CPDF_Doc::PageCount() {
  std::lock_guard lock(pagesLock_);
  return static_cast<int>(pageNums_.size());
}

int64_t CPDF_Doc::PageWalkSteps() {
  std::lock_guard lock(pagesLock_);
  return pageCountSteps_ + pageFindSteps_;
}

CPDF_DictObj* CPDF_Doc::PageAt(int index) {
  std::lock_guard lock(pagesLock_);
  if (index < 0 || static_cast<size_t>(index) >= pageNums_.size()) return nullptr;
  if (pageNums_[index] != 0) return ToDict(table_.ObjectAt(pageNums_[index]));
  CPDF_DictObj* page = FindPage(PagesRoot(), index);
  RecordPage(index, page);
  return page;
}

void CPDF_Doc::RecordPage(int64_t index, const CPDF_DictObj* page) {
  if (!page || !page->IsIndirect() || index < 0) return;
  if (static_cast<uint64_t>(index) >= pageNums_.size()) return;
  pageNums_[index] = page->ObjNum();
}

CPDF_DictObj* CPDF_Doc::FailPageWalk(const std::vector<FindLevel>& path,
                                     const CPDF_DictObj* failed, FailedSpan span) {
  if (failed && failed->IsIndirect()) failedSpans_[failed->ObjNum()] = span;
  // Above, the walk fails wherever it goes down the same kid with pages to pass in the span;
  // past a last kid it fails as well, as it finds no kid further on.
  for (auto level = path.rbegin(); level != path.rend(); ++level) {
    const int64_t passed = level->arrival - level->kidArrival;
    const bool beyondKid = span.to == kOpenEnd || span.to >= level->kidCount;
    span.from += passed;
    span.to = beyondKid ? (level->kidIsLast ? kOpenEnd : passed + level->kidCount)
                        : passed + span.to;
    if (level->node->IsIndirect()) failedSpans_[level->node->ObjNum()] = span;
  }
  return nullptr;
}

CPDF_DictObj* CPDF_Doc::FindPage(CPDF_DictObj* node, int index) {
  // A walk for a later page than the last one passes every kid that walk passed, arriving at
  // each with more pages still to pass by the difference of the indexes: it starts on each
  // level where the last walk stopped, for as long as it goes down the same kids. A walk over
  // all pages in order is then linear in the size of the tree.
  if (!node) return nullptr;
  const bool resume = walkIndex_ >= 0 && index > walkIndex_;
  std::vector<WalkStep> last = resume ? walkSteps_ : std::vector<WalkStep>();
  const int64_t shift = resume ? index - walkIndex_ : 0;
  std::vector<WalkStep> steps;
  auto stopAt = [&](int kid, int64_t pagesToPass) {
    steps.push_back({kid, pagesToPass});
    walkSteps_ = std::move(steps);
    walkIndex_ = index;
  };
  std::vector<FindLevel> path;
  std::unordered_set<const CPDF_DictObj*> onPath;
  // n: pages still to pass before the target. Intermediate `Count` values are trusted.
  int64_t n = index;
  for (int level = 0;; ++level) {
    if (node->IsIndirect()) {
      const auto known = failedSpans_.find(node->ObjNum());
      if (known != failedSpans_.end() && n >= known->second.from && n < known->second.to) {
        return FailPageWalk(path, nullptr, known->second);
      }
    }
    const CPDF_ArrayObj* kids = ArrayAt(node, "Kids");
    if (!kids) return n == 0 ? node : FailPageWalk(path, node, {1, kOpenEnd});
    if (level > kMaxPageFindLevel) return FailPageWalk(path, node, {0, kOpenEnd});
    const int64_t arrival = n;
    onPath.insert(node);
    const bool following = static_cast<size_t>(level) < last.size();
    int first = 0;
    if (following) {
      first = last[level].kid;
      n = last[level].pagesToPass + shift;
    }
    CPDF_DictObj* subtree = nullptr;
    const int kidCount = Count(kids);
    for (int i = first; i < kidCount && !subtree; ++i) {
      // The look-ups of the document have spent their budget.
      if (++pageFindSteps_ > kMaxPageFindSteps) return nullptr;
      const int64_t kidArrival = n;
      CPDF_DictObj* kid = DictAt(kids, i);
      // A kid that is the node itself or one above it would lead round the loop.
      if (kid && onPath.contains(kid)) continue;
      if (!kid) {
        // A kid that cannot be read still takes the place of one page.
        --n;
      } else if (HasKey(kid, "Kids")) {
        // A negative count would move the walk backwards; it counts as no pages.
        const int64_t count = std::max(IntAt(kid, "Count"), 0);
        if (n < count) {
          subtree = kid;
          steps.push_back({i, kidArrival});
          path.push_back({node, arrival, kidArrival, count, i == kidCount - 1});
        } else {
          n -= count;
        }
      } else if (n == 0) {
        stopAt(i, kidArrival);
        return kid;
      } else {
        // Pages passed on the way are remembered for later look-ups.
        RecordPage(index - n, kid);
        --n;
      }
      // The target has been passed (it is a kid that cannot be read): nothing later can be it.
      if (n < 0) {
        stopAt(i, kidArrival);
        return FailPageWalk(path, node, {arrival, arrival + 1});
      }
    }
    // Past the last kid with pages still to pass: so does every walk with more to pass.
    if (!subtree) return FailPageWalk(path, node, {arrival - n, kOpenEnd});
    // Past a level where this walk went down another kid, the last walk's steps do not apply.
    if (following && steps.back().kid != last[level].kid) last.clear();
    node = subtree;
  }
}

void CPDF_Doc::VisitPages(const std::function<bool(int, CPDF_DictObj*)>& visit) {
  std::vector<uint32_t> loaded;
  std::vector<uint32_t> previous;
  std::vector<uint32_t>* const outer = table_.SetLoadRecord(&loaded);
  const int count = PageCount();
  bool more = true;
  for (int i = 0; i < count && more; ++i) {
    CPDF_DictObj* page = PageAt(i);
    // Finding a page passes the one before it again: what the last visit loaded goes only
    // once this page is found, so that it is not parsed twice. The page found may be one of
    // those (a page listed twice); it then stays for this visit.
    if (page && page->IsIndirect() &&
        std::find(previous.begin(), previous.end(), page->ObjNum()) != previous.end()) {
      loaded.push_back(page->ObjNum());
    }
    UnloadVisited(previous, page, outer);
    if (page) more = visit(i, page);
    previous.swap(loaded);
    loaded.clear();
  }
  table_.SetLoadRecord(outer);
  UnloadVisited(previous, nullptr, outer);
}

void CPDF_Doc::UnloadVisited(const std::vector<uint32_t>& loaded, const CPDF_Obj* spared,
                             std::vector<uint32_t>* kept) {
  for (const uint32_t objnum : loaded) {
    const CPDF_Obj* held = table_.HeldObject(objnum);
    if (!held || held->IsDeleted() || held == spared) continue;
    if (held->IsChanged() || HasKey(AsDict(held), "Kids")) {
      if (kept) kept->push_back(objnum);
      continue;
    }
    table_.UnloadObject(objnum);
  }
}

std::vector<uint32_t> CPDF_Doc::SharedContent(const CPDF_DictObj* page,
                                              std::vector<uint32_t> candidates) {
  CPDF_SharedContentSearch search(std::move(candidates));
  if (!search.Open()) return {};
  VisitPages([&](int, CPDF_DictObj* other) {
    if (other != page) search.Look(table_, other);
    return search.Open();
  });
  return search.Found();
}

bool CPDF_Doc::IsContentShared(uint32_t objnum, const CPDF_DictObj* page) {
  return !SharedContent(page, {objnum}).empty();
}

CPDF_StreamObj* CPDF_Doc::ContentStreamForRewrite(CPDF_DictObj* page) {
  if (!page) return nullptr;
  // The page's own streams are loaded before the walk, which would unload them otherwise.
  return ContentStreamForRewrite(page, SharedContent(page, PDF_ContentStreamNumbers(page)));
}

CPDF_StreamObj* CPDF_Doc::ContentStreamForRewrite(CPDF_DictObj* page,
                                                  const std::vector<uint32_t>& shared) {
  if (!page) return nullptr;
  const auto isShared = [&shared](const CPDF_StreamObj* stream) {
    return std::binary_search(shared.begin(), shared.end(), stream->ObjNum());
  };
  CPDF_Obj* contents = FindTarget(page, "Contents");
  if (CPDF_ArrayObj* array = AsArray(contents)) {
    for (int i = 1; i < Count(array); ++i) {
      CPDF_StreamObj* stream = StreamAt(array, i);
      if (stream && !isShared(stream)) stream->ReplaceData(nullptr, 0, false);
    }
    CPDF_StreamObj* first = StreamAt(array, 0);
    // A direct first stream would go with the array; it is then replaced like a shared one.
    if (first && first->IsIndirect()) {
      page->PutRef("Contents", &table_, first->ObjNum());
      if (!isShared(first)) return first;
    }
  } else if (CPDF_StreamObj* stream = AsStream(contents)) {
    if (!isShared(stream)) return stream;
  } else if (contents) {
    return nullptr;
  }
  CPDF_Owned<CPDF_StreamObj> fresh = CPDF_StreamObj::NewInMemory(nullptr, 0, nullptr);
  if (!fresh || table_.AddObject(fresh.get()) == 0) return nullptr;
  CPDF_StreamObj* stream = fresh.release();
  page->PutRef("Contents", &table_, stream->ObjNum());
  return stream;
}
