/*
 * Hands out one shared pattern for each combination of object, use as shading, and matrix, and
 * builds it on the first request. Only objects that belong to the document are cached; for others
 * every call builds a new pattern. A cached pattern stays until ReleasePattern finds that nobody
 * else holds it, so callers drop their own references before calling that.
 */
#include "pdf/patterns/pattern_cache.h"

#include <array>
#include <bit>
#include <map>
#include <tuple>
#include <unordered_map>

#include "pdf/colorspaces/document_object.h"
#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/patterns/shading_pattern.h"
#include "pdf/patterns/tiling_pattern.h"

namespace {

// Matrices compare by their bits, so that a NaN from hostile content still orders strictly.
struct PatternKey {
  const CPDF_Obj* obj;
  bool asShading;
  std::array<uint64_t, 6> matrix;

  auto operator<=>(const PatternKey& other) const = default;
};

PatternKey KeyOf(const CPDF_Obj* obj, bool asShading, const CQZ_Affine& m) {
  return {obj,
          asShading,
          {std::bit_cast<uint64_t>(m.a), std::bit_cast<uint64_t>(m.b),
           std::bit_cast<uint64_t>(m.c), std::bit_cast<uint64_t>(m.d),
           std::bit_cast<uint64_t>(m.e), std::bit_cast<uint64_t>(m.f)}};
}

}  // namespace

struct CPDF_PatternCache::Entries {
  std::map<PatternKey, CQZ_RetainPtr<CPDF_Pattern>> patterns;
  // Leads from a pattern back to its key, so a release needs no search. Both maps must gain and
  // lose entries together.
  std::unordered_map<const CPDF_Pattern*, PatternKey> keys;
};

CPDF_PatternCache::CPDF_PatternCache(CPDF_Doc* doc, CPDF_ColorSpaceCache* colorSpaces)
    : doc_(doc), colorSpaces_(colorSpaces), entries_(std::make_unique<Entries>()) {}

CPDF_PatternCache::~CPDF_PatternCache() = default;

CQZ_RetainPtr<CPDF_Pattern> CPDF_PatternCache::GetPattern(const CPDF_Obj* obj, bool asShading,
                                                          const CQZ_Affine& matrix) {
  const CPDF_Obj* target = Follow(obj);
  const CPDF_DictObj* dict = ToDict(target);
  if (!dict) return nullptr;
  const PatternKey key = KeyOf(target, asShading, matrix);
  // The key holds a bare address and does not keep the object alive, so the answer here decides
  // whether that address may serve as a key.
  const bool shared = PDF_IsDocumentObject(doc_, target);
  if (shared) {
    auto found = entries_->patterns.find(key);
    if (found != entries_->patterns.end()) return found->second;
  }
  CQZ_RetainPtr<CPDF_Pattern> pattern;
  if (asShading) {
    // A bare shading is its own source, and its matrix is used as given, with no `Matrix` entry
    // read.
    pattern = QZ_MakeRetain<CPDF_LoadedShading>(target, matrix, target, *colorSpaces_);
  } else {
    const CPDF_Matrix own = MatrixAt(dict, "Matrix");
    CQZ_Affine patternMatrix(own.a, own.b, own.c, own.d, own.e, own.f);
    patternMatrix.Concat(matrix);
    if (IntAt(dict, "PatternType") == 2) {
      pattern = QZ_MakeRetain<CPDF_LoadedShading>(target, patternMatrix,
                                                  FindTarget(dict, "Shading"), *colorSpaces_);
    } else {
      // Any other pattern type is taken as tiling; PaintType 2 alone is uncoloured.
      pattern = QZ_MakeRetain<CPDF_LoadedTilingPattern>(target, patternMatrix,
                                                        IntAt(dict, "PaintType") != 2);
    }
  }
  if (shared && pattern) {
    entries_->patterns[key] = pattern;
    entries_->keys[pattern.Get()] = key;
  }
  return pattern;
}

void CPDF_PatternCache::ReleasePattern(const CPDF_Pattern* pattern) {
  // The lookup comes before the count is read, so a pointer the cache does not know is never
  // dereferenced. A caller still holding one reference makes the count 2, and the entry stays.
  auto key = entries_->keys.find(pattern);
  // Dropped only when the cache's hold is the last one.
  if (key == entries_->keys.end() || pattern->RefCount() != 1) return;
  // This must come first, as it reads the key stored in the other map's entry. It also drops the
  // last reference, so `pattern` must not be used afterwards.
  entries_->patterns.erase(key->second);
  entries_->keys.erase(key);
}
