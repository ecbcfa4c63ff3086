// The objects a full save writes: those its trailer reaches through references. Objects the
// document holds are walked in memory; the others are read for their references alone, with
// stream data left in the file and members of object streams read one stream at a time.
//
// Every number reached is written: one that names nothing the save can write (deleted by the
// program, free, unreadable, a stream of cross-reference data) is written as null, which is
// what a reference to it means. A reader then meets no reference to a free entry, which some
// take for damage and answer by reconstructing the file.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "pdf/objects/source_file.h"

class CPDF_ObjTable;

class CPDF_ReachableObjects {
 public:
  struct Object {
    uint32_t objnum = 0;
    // Written as null: nothing the save can write has this number.
    bool null = false;
    // A source object in the file, not held when it was reached: its own stored bytes (size 0
    // when they cannot be copied as they are).
    CPDF_ObjectExtent copy;
  };

  // Walks from the object numbers `roots` through `table` and, for what it does not hold,
  // `source` (may be null). Numbers beyond those of the source and the table are not reached:
  // no object of the save has them, and a reader takes them as null.
  void Collect(CPDF_ObjTable& table, IPDF_SourceFile* source, const std::vector<uint32_t>& roots);

  // Ascending by number.
  const std::vector<Object>& Objects() const { return objects_; }
  const Object* Find(uint32_t objnum) const;
  bool Contains(uint32_t objnum) const { return Find(objnum) != nullptr; }

 private:
  void Drain();
  // The pending object stream to read next: one held decoded when its first member was met,
  // else the highest number.
  uint32_t NextStream();
  // Reads the members of object stream `streamNum` that wait for it, and stores the references
  // of the others so that reaching them later needs no second decoding.
  void ScanStream(uint32_t streamNum);
  void StoreReferences(uint32_t objnum);
  // Visits a member from its stored references; false when none are stored.
  bool VisitStored(uint32_t objnum);
  // Keeps a stream the walk decoded (`bytes` in memory) within kMaxKeptObjectStreamBytes.
  void KeepDecoded(uint32_t streamNum, uint64_t bytes);
  void Visit(uint32_t objnum);
  void ScanSourceObject(uint32_t objnum);
  void AddNull(uint32_t objnum);
  void Enqueue(std::span<const uint32_t> numbers);

  CPDF_ObjTable* table_ = nullptr;
  IPDF_SourceFile* source_ = nullptr;
  std::vector<uint8_t> seen_;
  // Numbers to visit, a heap by the key that orders them (the file offset + 1; 0 first).
  std::vector<std::pair<int64_t, uint32_t>> pending_;
  // Members of object streams waiting to be read, by their stream.
  std::map<uint32_t, std::vector<uint32_t>> pendingMembers_;
  // Object streams that were held decoded when a member of theirs was first queued.
  std::vector<uint32_t> heldStreams_;
  // References of members read with their stream before the walk reached them: by number, 0
  // or one more than the position in `storedRefs_` of their count, which their numbers follow.
  std::vector<uint32_t> storedAt_;
  std::vector<uint32_t> storedRefs_;
  // Object streams the walk decoded and still holds, oldest first, with their size.
  std::deque<std::pair<uint32_t, uint64_t>> keptStreams_;
  uint64_t keptBytes_ = 0;
  CPDF_ObjectScan scan_;
  std::vector<Object> objects_;
};
