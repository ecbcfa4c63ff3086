#include "pdf/writer/reachable_objects.h"

#include <algorithm>
#include <functional>

#include "pdf/objects/object_references.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/stream_object.h"
#include "pdf/writer/writer_limits.h"

void CPDF_ReachableObjects::Collect(CPDF_ObjTable& table, IPDF_SourceFile* source,
                                    const std::vector<uint32_t>& roots) {
  table_ = &table;
  source_ = source;
  objects_.clear();
  pending_.clear();
  pendingMembers_.clear();
  const uint64_t numbers = std::max<uint64_t>(source ? source->LastObjNum() : 0,
                                              table.LastObjNum()) + 1;
  seen_.assign(numbers, 0);
  // Nearly every object a file lists is reached: room for them all at once spares the list
  // the copies of itself that growing would make.
  size_t listed = table.HeldNumbers().GetSize();
  const uint64_t sourceNumbers = source ? uint64_t{source->LastObjNum()} + 1 : 0;
  for (uint64_t objnum = 1; objnum < sourceNumbers; ++objnum) {
    if (source->EntryKind(static_cast<uint32_t>(objnum)) != kXRefKindFree) ++listed;
  }
  objects_.reserve(listed);
  Enqueue(roots);
  for (;;) {
    Drain();
    if (pendingMembers_.empty()) break;
    // One object stream at a time: its members are read while it is decoded, with whatever
    // they lead to. The highest numbers first: the streams kept decoded at the end are then
    // those that the writing, in ascending numbers, meets first.
    const uint32_t streamNum = pendingMembers_.rbegin()->first;
    // A stream decoded before the walk stays for the writing, as it would without the walk.
    const bool decodedBefore = source_->HoldsObjectStream(streamNum);
    const uint64_t bytesBefore = source_->DecodedObjectStreamBytes();
    for (auto it = pendingMembers_.find(streamNum); it != pendingMembers_.end();
         it = pendingMembers_.find(streamNum)) {
      const std::vector<uint32_t> members = std::move(it->second);
      pendingMembers_.erase(it);
      for (const uint32_t objnum : members) {
        ScanSourceObject(objnum);
        Drain();
      }
    }
    if (!decodedBefore) KeepDecoded(streamNum, source_->DecodedObjectStreamBytes() - bytesBefore);
  }
  keptStreams_.clear();
  keptBytes_ = 0;
  seen_.clear();
  seen_.shrink_to_fit();
  std::sort(objects_.begin(), objects_.end(),
            [](const Object& a, const Object& b) { return a.objnum < b.objnum; });
  pending_.clear();
  pending_.shrink_to_fit();
}

const CPDF_ReachableObjects::Object* CPDF_ReachableObjects::Find(uint32_t objnum) const {
  const auto it = std::lower_bound(
      objects_.begin(), objects_.end(), objnum,
      [](const Object& object, uint32_t n) { return object.objnum < n; });
  return it != objects_.end() && it->objnum == objnum ? &*it : nullptr;
}

void CPDF_ReachableObjects::KeepDecoded(uint32_t streamNum, uint64_t bytes) {
  keptStreams_.emplace_back(streamNum, bytes);
  keptBytes_ += bytes;
  while (!keptStreams_.empty() && keptBytes_ > kMaxKeptObjectStreamBytes) {
    source_->ReleaseObjectStream(keptStreams_.front().first);
    keptBytes_ -= keptStreams_.front().second;
    keptStreams_.pop_front();
  }
}

void CPDF_ReachableObjects::Drain() {
  while (!pending_.empty()) {
    std::pop_heap(pending_.begin(), pending_.end(), std::greater<>());
    const uint32_t objnum = pending_.back().second;
    pending_.pop_back();
    Visit(objnum);
  }
}

void CPDF_ReachableObjects::Enqueue(const std::vector<uint32_t>& numbers) {
  for (const uint32_t objnum : numbers) {
    if (objnum == 0 || objnum >= seen_.size() || seen_[objnum]) continue;
    // Objects in the file are visited by ascending offset, whatever the order of the
    // references: the scan then reads the file forwards, and mostly from its read-ahead
    // block. The others cost no read and go first.
    const bool inFile = source_ && source_->EntryKind(objnum) == kXRefKindFile;
    pending_.emplace_back(inFile ? source_->EntryOffset(objnum) + 1 : 0, objnum);
    std::push_heap(pending_.begin(), pending_.end(), std::greater<>());
  }
}

void CPDF_ReachableObjects::Visit(uint32_t objnum) {
  if (objnum == 0 || objnum >= seen_.size() || seen_[objnum]) return;
  seen_[objnum] = 1;
  if (const CPDF_Obj* held = table_->HeldObject(objnum)) {
    if (held->IsDeleted() || PDF_IsXRefStream(held)) return AddNull(objnum);
    Object object;
    object.objnum = objnum;
    objects_.push_back(object);
    scan_.references.clear();
    PDF_CollectReferences(held, scan_.references);
    Enqueue(scan_.references);
    return;
  }
  switch (source_ ? source_->EntryKind(objnum) : kXRefKindFree) {
    case kXRefKindFile:
    case kXRefKindObjStream:
      ScanSourceObject(objnum);
      break;
    case kXRefKindCompressed:
      pendingMembers_[static_cast<uint32_t>(source_->EntryOffset(objnum))].push_back(objnum);
      break;
    default:
      AddNull(objnum);
      break;
  }
}

void CPDF_ReachableObjects::AddNull(uint32_t objnum) {
  Object object;
  object.objnum = objnum;
  object.null = true;
  objects_.push_back(object);
}

void CPDF_ReachableObjects::ScanSourceObject(uint32_t objnum) {
  if (!source_->ScanObject(objnum, scan_) || scan_.isXRefStream) return AddNull(objnum);
  Object object;
  object.objnum = objnum;
  object.copy = scan_.copyExtent;
  objects_.push_back(object);
  Enqueue(scan_.references);
}
