// Objects stored inside object streams, and the cache of decoded object streams.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/mem_mgr.h"

class CPDF_Obj;
class CPDF_ObjTable;
struct CPDF_ObjectBytes;
struct CPDF_ParseContext;

// Where one object of an object stream starts: its offset from `First`, or kNone for an
// offset that lies outside the data whatever `First` is; and the offset of the pair that
// follows it in the table, which ends its stored bytes (kLast: it runs to the end of the data).
struct CPDF_ObjectStreamOffset {
  static constexpr uint32_t kNone = UINT32_MAX;
  static constexpr int64_t kLast = INT64_MIN;
  uint32_t objnum = 0;
  uint32_t offset = 0;
  int64_t next = kLast;
};

// The decoded data of one object stream, owned (never borrowed from the stream object, which
// the document may unload while the data are still cached).
struct CPDF_DecodedObjectStream {
  CQZ_UniqueBlock<uint8_t> data;
  uint32_t size = 0;
  // The stream's table of number and offset pairs, read once when the stream is decoded so
  // that finding an object costs a search, not a scan of the table. Sorted by number; of a
  // number listed twice, the first listing is kept.
  std::vector<CPDF_ObjectStreamOffset> offsets;
};

// One decoded object stream: its data and the two numbers of its dictionary that locate the
// objects in it.
struct CPDF_ObjectStreamData {
  std::shared_ptr<const CPDF_DecodedObjectStream> decoded;
  int64_t count = 0;  // `N`
  int64_t first = 0;  // `First`
};

// The stored bytes of one member in place in its decoded stream, which `decoded` keeps alive
// for as long as the bytes are read. Data null when there are none.
struct CPDF_ObjectStreamMember {
  std::shared_ptr<const CPDF_DecodedObjectStream> decoded;
  const uint8_t* data = nullptr;
  size_t size = 0;
};

// Decoded object streams, each decoded once and kept. The data are shared with the reads that
// use them, so trimming the cache never frees data that a read in progress still scans.
class CPDF_ObjectStreamCache {
 public:
  CPDF_ObjectStreamCache();
  ~CPDF_ObjectStreamCache();
  CPDF_ObjectStreamCache(const CPDF_ObjectStreamCache&) = delete;
  CPDF_ObjectStreamCache& operator=(const CPDF_ObjectStreamCache&) = delete;

  // Readies the cache for a file loaded through cross-reference streams.
  void Prepare();
  // Drops every decoded stream; with `table`, also unloads the object streams from it.
  void Clear(CPDF_ObjTable* table);
  // Drops the decoded stream `streamNum`. A stream object that the cache loaded to decode it
  // is unloaded as soon as it is decoded; one the program had loaded before stays where it is.
  void Release(uint32_t streamNum);

  // The decoded object stream `streamNum`, loaded through `table`; none when that object is
  // not a stream, cannot be read, or is already being read further up (streams that contain
  // themselves or each other).
  CPDF_ObjectStreamData ObjectStreamReader(CPDF_ObjTable& table, uint32_t streamNum);

  // Object `objnum` from object stream `streamNum`, or none. References are bound to `table`.
  CPDF_Obj* ReadObject(CPDF_ObjTable& table, uint32_t streamNum, uint32_t objnum,
                       CPDF_ParseContext* context);
  // The stored bytes of object `objnum` in object stream `streamNum`, or none: a copy, and in
  // place.
  CPDF_ObjectBytes ObjectBytes(CPDF_ObjTable& table, uint32_t streamNum, uint32_t objnum);
  CPDF_ObjectStreamMember MemberBytes(CPDF_ObjTable& table, uint32_t streamNum, uint32_t objnum);
  // The numbers object stream `streamNum` lists at usable offsets, ascending.
  std::vector<uint32_t> Members(CPDF_ObjTable& table, uint32_t streamNum);

  bool Holds(uint32_t streamNum) const { return entries_.count(streamNum) != 0; }
  // Sum of the decoded sizes held.
  uint64_t TotalSize() const { return total_; }
  size_t CachedCount() const { return entries_.size(); }
  // How many times a stream was decoded, over the cache's life.
  uint64_t DecodeCount() const { return decodes_; }

 private:
  struct Entry {
    CPDF_ObjectStreamData data;
    // Its place in `byUse_`.
    std::list<uint32_t>::iterator use;
  };

  void Trim(uint32_t keep);

  std::unordered_map<uint32_t, Entry> entries_;
  // The entry used last (the most recently used), and its number; null when none is.
  Entry* last_ = nullptr;
  uint32_t lastNum_ = 0;
  uint64_t total_ = 0;
  uint64_t decodes_ = 0;
  // The numbers held, least recently used first.
  std::list<uint32_t> byUse_;
  // Object streams being loaded, innermost last.
  std::vector<uint32_t> loading_;
};
