#ifndef PDF_PARSER_XREF_ENTRIES_H_
#define PDF_PARSER_XREF_ENTRIES_H_

#include <cstdint>
#include <memory>
#include <vector>

#include "pdf/objects/xref_entry_kind.h"

// The cross-reference data of one open file: offset, kind and generation of every object
// number, the has-generations flag, and the known object positions that bound each object's
// bytes. Numbers outside the current size answer kind 0, offset 0, generation 0.
//
// Storage is paged and allocated on first write: the size may be set from a hostile `Size`
// without costing memory until the file really lists that many entries.
class CPDF_XRefEntries {
 public:
  CPDF_XRefEntries();
  ~CPDF_XRefEntries();
  CPDF_XRefEntries(const CPDF_XRefEntries&) = delete;
  CPDF_XRefEntries& operator=(const CPDF_XRefEntries&) = delete;

  // Number of object slots (object numbers 0 .. Count() - 1).
  uint32_t Count() const { return count_; }
  bool Contains(uint32_t objnum) const { return objnum < count_; }

  // Sets the number of slots (capped at kMaxXRefObjectCount); entries beyond a smaller size are
  // dropped, new slots are free.
  void Resize(uint32_t count);
  // Raises the size to at least `count` (capped); never shrinks.
  void GrowTo(uint32_t count);

  uint8_t Kind(uint32_t objnum) const;
  int64_t Offset(uint32_t objnum) const;
  uint16_t Generation(uint32_t objnum) const;

  // Writers ignore numbers outside the current size.
  void SetKind(uint32_t objnum, uint8_t kind);
  void SetOffset(uint32_t objnum, int64_t offset);
  void SetGeneration(uint32_t objnum, uint16_t generation);
  void Set(uint32_t objnum, uint8_t kind, int64_t offset, uint16_t generation);

  // While a `Prev` chain is loaded, newest section first: the ordinal of the section that
  // defined the entry (1 for the newest), 0 while none has. Older sections leave a defined
  // entry alone, so the newest definition of every object wins.
  uint32_t Section(uint32_t objnum) const;
  void SetSection(uint32_t objnum, uint32_t section);

  bool HasGenerations() const { return hasGenerations_; }
  void SetHasGenerations(bool value) { hasGenerations_ = value; }

  // Known positions: every kind-1 offset inside the file, every cross-reference section and the
  // `startxref` keyword. Sorted (and made unique) once loading is done.
  void AddKnownPosition(int64_t position);
  void SortKnownPositions();
  const std::vector<int64_t>& KnownPositions() const { return knownPositions_; }
  bool IsKnownPosition(int64_t position) const;  // needs sorted positions
  // The smallest known position above `position`, or -1 (needs sorted positions).
  int64_t NextKnownPosition(int64_t position) const;
  // The largest known position, or -1.
  int64_t LastKnownPosition() const;

  // Back to the empty state (no slots, no positions, flag clear).
  void Clear();

 private:
  struct Page;
  Page* PageFor(uint32_t objnum) const;
  Page* MutablePageFor(uint32_t objnum);

  uint32_t count_ = 0;
  bool hasGenerations_ = false;
  std::vector<std::unique_ptr<Page>> pages_;
  std::vector<int64_t> knownPositions_;
  bool positionsSorted_ = true;
  // Where each ascending run of the positions after the first starts, in the order added; the
  // sections of a file mostly list their objects in file order, so the runs are merged rather
  // than the whole list sorted. Past kMaxMergedPositionRuns the list is sorted instead.
  std::vector<size_t> runStarts_;
};

#endif  // PDF_PARSER_XREF_ENTRIES_H_
