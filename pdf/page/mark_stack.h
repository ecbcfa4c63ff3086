// The marked-content sequences that enclose a page object, outermost first. Objects made
// inside the same sequences share one stack; pushing or popping copies it when shared.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/byte_string.h"
#include "base/byte_view.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/pdf_object.h"
#include "pdf/page/cow_ref.h"
#include "pdf/page/mark_end.h"

enum class MarkParamKind : int32_t {
  kNoParam = 0,      // BMC
  kPropertyRef = 1,  // BDC with a name: the `Properties` dictionary itself, not owned
  kDirectDict = 2,   // BDC with an inline dictionary: an owned duplicate
  kMcid = 3,         // a marked-content identifier
  // BDC or DP with a name that `Properties` does not resolve to a dictionary: the name as
  // written, so that the sequence keeps its tag, its EMC and what a reader resolves it to.
  kPropertyName = 4,
};

class CPDF_MarkEntry {
 public:
  CPDF_MarkEntry(CQZ_ByteStr tag, MarkParamKind kind, CPDF_DictObj* dict, int32_t mcid);
  // Kind 4: a property-list name that the resources do not resolve.
  static CPDF_MarkEntry Unresolved(CQZ_ByteStr tag, CQZ_ByteStr name);
  // Duplicates an owned dictionary again.
  CPDF_MarkEntry(const CPDF_MarkEntry& other);
  CPDF_MarkEntry& operator=(const CPDF_MarkEntry&) = delete;
  CPDF_MarkEntry(CPDF_MarkEntry&& other) noexcept = default;
  CPDF_MarkEntry& operator=(CPDF_MarkEntry&&) noexcept = default;
  ~CPDF_MarkEntry() = default;

  const CQZ_ByteStr& Tag() const { return tag_; }
  MarkParamKind Kind() const { return kind_; }
  // The dictionary of kinds 1 and 2; none otherwise.
  CPDF_DictObj* Dict() const;
  int32_t Mcid() const { return mcid_; }
  // The name of kind 4; empty otherwise.
  const CQZ_ByteStr& PropertyName() const { return propertyName_; }
  // Tells apart sequences of equal tags and properties that follow one another, which a
  // writer must close and open again; 0 when the entry was not numbered. Numbers are unique
  // among the sequences of one host, so entries of equal numbers are copies of one entry.
  uint32_t Sequence() const { return sequence_; }
  void SetSequence(uint32_t sequence) { sequence_ = sequence; }

  // The state at the sequence's end, for a sequence with a replacement text once it has
  // ended; none otherwise.
  const CPDF_MarkEnd* End() const { return end_ && end_->known ? end_.get() : nullptr; }
  // Whether the sequence's end state is worth recording: it has a replacement text.
  bool WantsEnd() const { return end_ != nullptr; }
  // The end is learnt after the objects inside already share this entry, and every copy of
  // the entry shares one record: so a const entry still fills it in.
  void RecordEnd(CPDF_MarkEnd end) const {
    if (end_) *end_ = std::move(end);
  }

  // Whether the sequence began inside a text object (BT … ET), and whether it ended inside
  // one: as it began until its end is known. An extractor emits a replacement text where the
  // sequence ends, in the order of the text object it ends in or after, so a writer keeps
  // each end on its side of BT and ET.
  bool BeganInText() const { return beganInText_; }
  bool EndedInText() const;
  // Also starts the record of the end, which every copy of the entry shares.
  void SetBeganInText(bool inside);
  void RecordEndedInText(bool inside) const;

 private:
  CQZ_ByteStr tag_;
  MarkParamKind kind_;
  bool beganInText_ = false;
  CPDF_DictObj* propertyDict_ = nullptr;
  CPDF_Owned<CPDF_DictObj> ownedDict_;
  CQZ_ByteStr propertyName_;
  int32_t mcid_ = 0;
  uint32_t sequence_ = 0;
  std::shared_ptr<CPDF_MarkEnd> end_;
  // Where the sequence ended, once known.
  enum class TextSide : uint8_t { kUnknown, kOutside, kInside };
  std::shared_ptr<TextSide> endSide_;
};

class CPDF_MarkStack {
 public:
  bool IsEmpty() const { return !entries_ || entries_->empty(); }
  int Count() const { return entries_ ? static_cast<int>(entries_->size()) : 0; }
  const CPDF_MarkEntry& EntryAt(int i) const { return (*entries_.Get())[i]; }

  bool ContainsTag(CQZ_ByteView tag) const;
  // The outermost entry tagged `tag`: true, with its dictionary (none for kinds 0, 3 and 4).
  bool FindTagParam(CQZ_ByteView tag, CPDF_DictObj** dict) const;

  // No dictionary: kind 0; `direct`: kind 2 holding a duplicate of `dict`; otherwise kind 1
  // holding `dict` itself. A dictionary that cannot be duplicated gives kind 0, so that the
  // sequence's end still pops its own entry. `sequence` is the number an interpreter gave
  // the sequence (0: none). False only when memory runs out.
  bool PushEntry(CQZ_ByteView tag, CPDF_DictObj* dict, bool direct, uint32_t sequence = 0);
  bool PushEntry(CPDF_MarkEntry entry);
  // Removes the innermost entry; the last one releases the stack.
  void PopEntry();

  // Same stack (or both none).
  bool operator==(const CPDF_MarkStack& other) const { return entries_ == other.entries_; }
  int32_t ShareCount() const { return entries_.ShareCount(); }

 private:
  CPDF_CowRef<std::vector<CPDF_MarkEntry>> entries_;
};
