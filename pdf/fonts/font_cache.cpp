/*
 * Makes fonts on first request and hands out shared holds on them afterwards. Dictionary fonts are
 * found by the address of their dictionary, stock fonts by their index, and dictionaries that gave
 * no font are remembered as failures. The cache keeps one hold on each stored font, and a release
 * gives that hold up once it is the last, so a later request builds the font again.
 */
#include "pdf/fonts/font_cache.h"

#include <array>
#include <unordered_map>
#include <unordered_set>

#include "pdf/fonts/cid_font.h"
#include "pdf/fonts/simple_font.h"
#include "pdf/fonts/standard_font_name.h"
#include "pdf/fonts/stock_font_data.h"
#include "pdf/fonts/type3_font.h"
#include "pdf/objects/dict_object.h"

namespace {

CQZ_RetainPtr<CPDF_Font> MakeFont(CPDF_DictObj* dict) {
  const CQZ_ByteView subtype = TextViewAt(dict, "Subtype");
  if (subtype == "Type0") return CPDF_CidFont::Load(dict);
  if (subtype == "Type3") return CPDF_Type3Font::Load(dict);
  if (subtype == "TrueType") return CPDF_SimpleFont::Load(dict, FontType::kTrueType);
  // Type1 and MMType1, and a font dictionary without a known `Subtype`, which is read as a
  // simple font rather than refused.
  return CPDF_SimpleFont::Load(dict, FontType::kType1);
}

}  // namespace

// The keys are plain addresses and hold nothing, so a dictionary must stay alive and in place
// while it has an entry here.
struct CPDF_FontCache::Entries {
  std::unordered_map<const CPDF_DictObj*, CQZ_RetainPtr<CPDF_Font>> fonts;
  // Dictionaries no font could be made from, so that they are not tried again.
  std::unordered_set<const CPDF_DictObj*> failed;
  std::array<CQZ_RetainPtr<CPDF_Font>, kStockFontCount> stock;
};

CPDF_FontCache::CPDF_FontCache() : entries_(std::make_unique<Entries>()) {}

CPDF_FontCache::~CPDF_FontCache() = default;

CQZ_RetainPtr<CPDF_Font> CPDF_FontCache::GetFont(CPDF_DictObj* dict) {
  if (!dict) return nullptr;
  auto found = entries_->fonts.find(dict);
  if (found != entries_->fonts.end()) return found->second;
  if (entries_->failed.count(dict) != 0) return nullptr;
  CQZ_RetainPtr<CPDF_Font> font = MakeFont(dict);
  if (!font) {
    entries_->failed.insert(dict);
    return nullptr;
  }
  entries_->fonts.emplace(dict, font);
  return font;
}

CQZ_RetainPtr<CPDF_Font> CPDF_FontCache::GetStockFont(CQZ_ByteView name) {
  const int32_t index = StandardFontIndex(name);
  if (index < 0) return nullptr;
  CQZ_RetainPtr<CPDF_Font>& slot = entries_->stock[static_cast<size_t>(index)];
  // An empty slot means not made yet, released, or failed; unlike a failed dictionary, a failed
  // stock font is tried again on the next call.
  if (!slot) slot = CPDF_SimpleFont::Stock(index);
  return slot;
}

void CPDF_FontCache::ReleaseFont(const CPDF_Font* font) {
  if (!font) return;
  // Only the cache's own hold is left when the count is 1.
  if (font->RefCount() != 1) return;
  if (CPDF_DictObj* dict = font->FontDict()) {
    auto found = entries_->fonts.find(dict);
    // Erasing drops the last hold, so the caller's pointer must not be used afterwards. The
    // comparison spares the entry when it holds another font for that dictionary.
    if (found != entries_->fonts.end() && found->second.Get() == font) entries_->fonts.erase(found);
    return;
  }
  for (CQZ_RetainPtr<CPDF_Font>& slot : entries_->stock) {
    if (slot.Get() == font) slot.Reset();
  }
}

void CPDF_FontCache::PrepareType3(CPDF_Font* font, CPDF_DictObj* resources,
                                  IPDF_Type3GlyphParser* parser, int32_t level) {
  if (!font || !font->IsType3()) return;
  // The cast rests on the type check above: a font reporting kType3 must be a CPDF_Type3Font.
  static_cast<CPDF_Type3Font*>(font)->Prepare(resources, parser, level);
}
