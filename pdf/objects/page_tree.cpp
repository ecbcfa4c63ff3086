// The document's page tree: counting pages, finding a page by index, and the content streams
// of pages. Every walk is bounded: loops in the tree end at the depth limits.
#include <algorithm>

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/object_limits.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"

struct CPDF_Doc::CountWalk {
  int visits = 0;
};

CPDF_DictObj* CPDF_Doc::PagesRoot() const { return DictAt(catalog_, "Pages"); }

int CPDF_Doc::PageCountAtLoad() {
  CPDF_DictObj* pages = PagesRoot();
  if (!pages) return 0;
  if (!HasKey(pages, "Kids")) return 1;
  CountWalk walk;
  return static_cast<int>(CountPages(pages, 0, walk));
}

int64_t CPDF_Doc::CountPages(CPDF_DictObj* node, int depth, CountWalk& walk) {
  if (depth > kMaxPageCountDepth || ++walk.visits > kMaxPageCountVisits) return 0;
  const CPDF_Obj* count = Follow(Find(node, "Count"));
  if (count) {
    const int32_t stored = ToInt(count);
    if (stored >= 1 && stored <= kMaxTrustedPageCount) return stored;
  }
  int64_t total = 0;
  const CPDF_ArrayObj* kids = ArrayAt(node, "Kids");
  for (int i = 0; i < Count(kids) && total < kMaxTrustedPageCount; ++i) {
    CPDF_DictObj* kid = DictAt(kids, i);
    // A kid that is the node itself would be counted again and again.
    if (!kid || kid == node) continue;
    total += HasKey(kid, "Kids") ? CountPages(kid, depth + 1, walk) : 1;
  }
  if (total > kMaxTrustedPageCount) total = kMaxTrustedPageCount;
  node->PutInt("Count", static_cast<int32_t>(total));
  return total;
}

int CPDF_Doc::PageCount() {
  std::lock_guard lock(pagesLock_);
  return static_cast<int>(pageNums_.size());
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

CPDF_DictObj* CPDF_Doc::FindPage(CPDF_DictObj* node, int index) {
  // A walk for a later page than the last one passes every kid that walk passed, arriving at
  // each with more pages still to pass by the difference of the indexes: it starts on each
  // level where the last walk stopped, for as long as it goes down the same kids. A walk over
  // all pages in order is then linear in the size of the tree.
  const bool resume = walkIndex_ >= 0 && index > walkIndex_;
  std::vector<WalkStep> last = resume ? walkSteps_ : std::vector<WalkStep>();
  const int64_t shift = resume ? index - walkIndex_ : 0;
  std::vector<WalkStep> steps;
  auto stopAt = [&](int kid, int64_t pagesToPass) {
    steps.push_back({kid, pagesToPass});
    walkSteps_ = std::move(steps);
    walkIndex_ = index;
  };
  // n: pages still to pass before the target. Intermediate `Count` values are trusted.
  int64_t n = index;
  for (int level = 0;; ++level) {
    const CPDF_ArrayObj* kids = ArrayAt(node, "Kids");
    if (!kids) return n == 0 ? node : nullptr;
    if (level > kMaxPageFindLevel) return nullptr;
    const bool following = static_cast<size_t>(level) < last.size();
    int first = 0;
    if (following) {
      first = last[level].kid;
      n = last[level].pagesToPass + shift;
    }
    CPDF_DictObj* subtree = nullptr;
    for (int i = first; i < Count(kids) && !subtree; ++i) {
      const int64_t arrival = n;
      CPDF_DictObj* kid = DictAt(kids, i);
      if (kid == node) continue;
      if (!kid) {
        // A kid that cannot be read still takes the place of one page.
        --n;
      } else if (HasKey(kid, "Kids")) {
        // A negative count would move the walk backwards; it counts as no pages.
        const int64_t count = std::max(IntAt(kid, "Count"), 0);
        if (n < count) {
          subtree = kid;
          steps.push_back({i, arrival});
        } else {
          n -= count;
        }
      } else if (n == 0) {
        stopAt(i, arrival);
        return kid;
      } else {
        // Pages passed on the way are remembered for later look-ups.
        RecordPage(index - n, kid);
        --n;
      }
      // The target has been passed: nothing later can be it.
      if (n < 0) {
        stopAt(i, arrival);
        return nullptr;
      }
    }
    if (!subtree) return nullptr;
    // Past a level where this walk went down another kid, the last walk's steps do not apply.
    if (following && steps.back().kid != last[level].kid) last.clear();
    node = subtree;
  }
}

bool CPDF_Doc::IsContentShared(uint32_t objnum, const CPDF_DictObj* page) {
  const int count = PageCount();
  for (int i = 0; i < count; ++i) {
    const CPDF_DictObj* other = PageAt(i);
    if (!other || other == page) continue;
    const CPDF_Obj* contents = Find(other, "Contents");
    if (const CPDF_ArrayObj* array = AsArray(Follow(contents))) {
      for (int j = 0; j < Count(array); ++j) {
        const CPDF_RefObj* ref = AsRef(At(array, j));
        if (ref && ref->RefNum() == objnum) return true;
      }
    } else if (const CPDF_RefObj* ref = AsRef(contents)) {
      if (ref->RefNum() == objnum) return true;
    }
  }
  return false;
}

CPDF_StreamObj* CPDF_Doc::ContentStreamForRewrite(CPDF_DictObj* page) {
  if (!page) return nullptr;
  CPDF_Obj* contents = FindTarget(page, "Contents");
  if (CPDF_ArrayObj* array = AsArray(contents)) {
    for (int i = 1; i < Count(array); ++i) {
      CPDF_StreamObj* stream = StreamAt(array, i);
      if (stream && !IsContentShared(stream->ObjNum(), page)) stream->ReplaceData(nullptr, 0, false);
    }
    CPDF_StreamObj* first = StreamAt(array, 0);
    // A direct first stream would go with the array; it is then replaced like a shared one.
    if (first && first->IsIndirect()) {
      const uint32_t objnum = first->ObjNum();
      page->PutRef("Contents", &table_, objnum);
      if (!IsContentShared(objnum, page)) return first;
    }
  } else if (CPDF_StreamObj* stream = AsStream(contents)) {
    if (!IsContentShared(stream->ObjNum(), page)) return stream;
  } else if (contents) {
    return nullptr;
  }
  CPDF_Owned<CPDF_StreamObj> fresh = CPDF_StreamObj::NewInMemory(nullptr, 0, nullptr);
  if (!fresh || table_.AddObject(fresh.get()) == 0) return nullptr;
  CPDF_StreamObj* stream = fresh.release();
  page->PutRef("Contents", &table_, stream->ObjNum());
  return stream;
}
