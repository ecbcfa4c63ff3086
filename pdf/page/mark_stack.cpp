/*
 * Builds and copies marked-content entries and keeps the stack of them that page objects share. An
 * entry's kind decides which dictionary it answers with: a borrowed one, an owned duplicate or
 * none. Copies duplicate the owned dictionary but share the records of the sequence's end, so an
 * end learnt late reaches the objects that already hold a copy. Pushing and popping first obtain a
 * writable list, while searches run from the outermost entry inwards.
 */
#include "pdf/page/mark_stack.h"

#include <utility>

#include "pdf/objects/dict_object.h"

CPDF_MarkEntry::CPDF_MarkEntry(CQZ_ByteStr tag, MarkParamKind kind, CPDF_DictObj* dict,
                               int32_t mcid)
    : tag_(std::move(tag)), kind_(kind), mcid_(mcid) {
  if (kind_ == MarkParamKind::kDirectDict) {
    CPDF_Owned<CPDF_Obj> copy = Duplicate(dict);
    // The copy is released only once it proves to be a dictionary; otherwise `copy` still owns it
    // and frees it.
    if (AsDict(copy.get())) ownedDict_.reset(AsDict(copy.release()));
    if (!ownedDict_) kind_ = MarkParamKind::kNoParam;
  } else if (kind_ == MarkParamKind::kPropertyRef) {
    propertyDict_ = dict;
  }
  const CPDF_DictObj* properties = Dict();
  // Runs after the kind is settled, so an entry whose duplicate failed has no dictionary here and
  // gets no end record.
  if (HasKey(properties, "ActualText")) end_ = std::make_shared<CPDF_MarkEnd>();
}

CPDF_MarkEntry CPDF_MarkEntry::Unresolved(CQZ_ByteStr tag, CQZ_ByteStr name) {
  CPDF_MarkEntry entry(std::move(tag), MarkParamKind::kNoParam, nullptr, 0);
  // Set after construction, so that the constructor takes neither dictionary branch.
  entry.kind_ = MarkParamKind::kPropertyName;
  entry.propertyName_ = std::move(name);
  return entry;
}

CPDF_MarkEntry::CPDF_MarkEntry(const CPDF_MarkEntry& other)
    : tag_(other.tag_), kind_(other.kind_), beganInText_(other.beganInText_),
      propertyDict_(other.propertyDict_), propertyName_(other.propertyName_), mcid_(other.mcid_),
      sequence_(other.sequence_), end_(other.end_), endSide_(other.endSide_) {
  if (other.ownedDict_) {
    CPDF_Owned<CPDF_Obj> copy = Duplicate(other.ownedDict_.get());
    if (AsDict(copy.get())) ownedDict_.reset(AsDict(copy.release()));
    if (!ownedDict_) kind_ = MarkParamKind::kNoParam;
  }
}

CPDF_DictObj* CPDF_MarkEntry::Dict() const {
  switch (kind_) {
    case MarkParamKind::kPropertyRef:
      return propertyDict_;
    case MarkParamKind::kDirectDict:
      return ownedDict_.get();
    default:
      return nullptr;
  }
}

bool CPDF_MarkEntry::EndedInText() const {
  if (!endSide_ || *endSide_ == TextSide::kUnknown) return beganInText_;
  return *endSide_ == TextSide::kInside;
}

// Must be called before the entry is copied and before its end is recorded: earlier copies would
// not share the record, and RecordEndedInText does nothing without one.
void CPDF_MarkEntry::SetBeganInText(bool inside) {
  beganInText_ = inside;
  if (!endSide_) endSide_ = std::make_shared<TextSide>(TextSide::kUnknown);
}

void CPDF_MarkEntry::RecordEndedInText(bool inside) const {
  if (endSide_) *endSide_ = inside ? TextSide::kInside : TextSide::kOutside;
}

bool CPDF_MarkStack::ContainsTag(CQZ_ByteView tag) const {
  for (int i = 0; i < Count(); ++i) {
    if (EntryAt(i).Tag() == tag) return true;
  }
  return false;
}

// A true result may come with a null dictionary. When no tag matches, `dict` is left untouched.
bool CPDF_MarkStack::FindTagParam(CQZ_ByteView tag, CPDF_DictObj** dict) const {
  for (int i = 0; i < Count(); ++i) {
    const CPDF_MarkEntry& entry = EntryAt(i);
    if (entry.Tag() == tag) {
      if (dict) *dict = entry.Dict();
      return true;
    }
  }
  return false;
}

bool CPDF_MarkStack::PushEntry(CQZ_ByteView tag, CPDF_DictObj* dict, bool direct,
                               uint32_t sequence) {
  const MarkParamKind kind = !dict   ? MarkParamKind::kNoParam
                             : direct ? MarkParamKind::kDirectDict
                                      : MarkParamKind::kPropertyRef;
  CPDF_MarkEntry entry(CQZ_ByteStr(tag), kind, dict, 0);
  entry.SetSequence(sequence);
  return PushEntry(std::move(entry));
}

bool CPDF_MarkStack::PushEntry(CPDF_MarkEntry entry) {
  std::vector<CPDF_MarkEntry>* entries = entries_.GetWritable();
  if (!entries) return false;
  entries->push_back(std::move(entry));
  return true;
}

void CPDF_MarkStack::PopEntry() {
  // Dropping the reference avoids copying a shared list just to empty it, and makes the emptied
  // stack compare equal to one never used. Popping an empty stack does nothing.
  if (Count() <= 1) {
    entries_.Reset();
    return;
  }
  if (std::vector<CPDF_MarkEntry>* entries = entries_.GetWritable()) entries->pop_back();
}
