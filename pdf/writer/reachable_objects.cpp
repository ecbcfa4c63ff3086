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
  heldStreams_.clear();
  storedAt_.clear();
  storedRefs_.clear();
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
    // they lead to.
    const uint32_t streamNum = NextStream();
    // A stream decoded before the walk stays for the writing, as it would without the walk.
    const bool decodedBefore = source_->HoldsObjectStream(streamNum);
    const uint64_t bytesBefore = source_->DecodedObjectStreamBytes();
    ScanStream(streamNum);
    // Members the stream does not list where their entries say, and those reached since whose
    // references could not be stored.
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
  heldStreams_.clear();
  storedAt_.clear();
  storedAt_.shrink_to_fit();
  storedRefs_.clear();
  storedRefs_.shrink_to_fit();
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

uint32_t CPDF_ReachableObjects::NextStream() {
  // Those held decoded come first, before something else pushes them out of memory.
  while (!heldStreams_.empty()) {
    const uint32_t streamNum = heldStreams_.back();
    heldStreams_.pop_back();
    if (pendingMembers_.count(streamNum) != 0) return streamNum;
  }
  // Then the highest numbers: the streams kept decoded at the end are those that the writing,
  // in ascending numbers, meets first.
  return pendingMembers_.rbegin()->first;
}

void CPDF_ReachableObjects::ScanStream(uint32_t streamNum) {
  const auto pending = pendingMembers_.find(streamNum);
  std::vector<uint32_t> wanted = std::move(pending->second);
  pendingMembers_.erase(pending);
  std::sort(wanted.begin(), wanted.end());
  size_t next = 0;
  for (const uint32_t objnum : source_->ObjectStreamMembers(streamNum)) {
    if (objnum >= seen_.size() || source_->EntryKind(objnum) != kXRefKindCompressed ||
        source_->EntryOffset(objnum) != streamNum) {
      continue;
    }
    while (next < wanted.size() && wanted[next] < objnum) {
      pendingMembers_[streamNum].push_back(wanted[next++]);
    }
    if (next < wanted.size() && wanted[next] == objnum) {
      ScanSourceObject(wanted[next++]);
    } else if (!seen_[objnum]) {
      StoreReferences(objnum);
    }
  }
  while (next < wanted.size()) pendingMembers_[streamNum].push_back(wanted[next++]);
}

void CPDF_ReachableObjects::StoreReferences(uint32_t objnum) {
  if (storedRefs_.size() >= kMaxStoredReferences) return;
  // The index by number costs what the largest number says: a sparse file does without it.
  if (storedAt_.empty() && seen_.size() / kMaxStoredIndexSpread > objects_.capacity()) return;
  // A member that cannot be read is read again when reached, and answered then.
  if (!source_->ScanObject(objnum, scan_) || scan_.isXRefStream) return;
  if (storedAt_.empty()) storedAt_.assign(seen_.size(), 0);
  storedAt_[objnum] = static_cast<uint32_t>(storedRefs_.size() + 1);
  storedRefs_.push_back(static_cast<uint32_t>(scan_.references.size()));
  storedRefs_.insert(storedRefs_.end(), scan_.references.begin(), scan_.references.end());
}

bool CPDF_ReachableObjects::VisitStored(uint32_t objnum) {
  if (storedAt_.empty() || storedAt_[objnum] == 0) return false;
  const size_t at = storedAt_[objnum];
  Object object;
  object.objnum = objnum;
  objects_.push_back(object);
  Enqueue(std::span<const uint32_t>(storedRefs_).subspan(at, storedRefs_[at - 1]));
  return true;
}

void CPDF_ReachableObjects::Drain() {
  while (!pending_.empty()) {
    std::pop_heap(pending_.begin(), pending_.end(), std::greater<>());
    const uint32_t objnum = pending_.back().second;
    pending_.pop_back();
    Visit(objnum);
  }
}

void CPDF_ReachableObjects::Enqueue(std::span<const uint32_t> numbers) {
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
    case kXRefKindCompressed: {
      if (VisitStored(objnum)) break;
      const uint32_t streamNum = static_cast<uint32_t>(source_->EntryOffset(objnum));
      std::vector<uint32_t>& members = pendingMembers_[streamNum];
      if (members.empty() && source_->HoldsObjectStream(streamNum)) {
        heldStreams_.push_back(streamNum);
      }
      members.push_back(objnum);
      break;
    }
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
