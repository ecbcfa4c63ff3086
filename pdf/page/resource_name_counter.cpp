/*
 * The first request for a category tries prefixes against its keys; later ones use only the stored
 * record, so their cost doesn't grow with the dictionary.
 */
#include "pdf/page/resource_name_counter.h"

#include "pdf/objects/dict_object.h"

namespace {

bool AnyKeyContains(const CPDF_DictObj* dict, const CQZ_ByteStr& candidate) {
  if (!dict) return false;
  CQZ_ByteStr key;
  for (int pos = dict->FirstEntry(); pos >= 0;) {
    dict->NextEntry(pos, &key);
    // Containing is tested, not equality: key QZF12 rules out prefix QZF1, which with counter 2
    // would repeat it.
    if (key.Find(candidate.AsView()) >= 0) return true;
  }
  return false;
}

}  // namespace

CQZ_ByteStr CPDF_ResourceNameCounter::NextName(CQZ_ByteView category,
                                               const CPDF_DictObj* categoryDict) {
  const CQZ_ByteStr key(category);
  auto found = records_.find(key);
  if (found != records_.end()) {
    Record& record = found->second;
    return CQZ_ByteStr::Formatted("%s%u", record.prefix.Data(), record.counter++);
  }
  const char letter = category.IsEmpty() ? 'X' : static_cast<char>(category[0]);
  CQZ_ByteStr prefix;
  for (uint32_t n = 0;; ++n) {
    prefix = CQZ_ByteStr::Formatted("QZ%c%u", letter, n);
    if (!AnyKeyContains(categoryDict, prefix)) break;
  }
  // The bare prefix is already the first name, so counting starts at 1: QZF0, then QZF01.
  records_.emplace(key, Record{prefix, 1});
  return prefix;
}
