// Every font dictionary of the corpus sources and of the broken files goes through the cache,
// and every code is measured: nothing may crash or hang, and every glyph box covers its
// advance (a box smaller than what is drawn would let a clip be dropped).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "pdf/fonts/font_cache.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/parser/parser.h"

namespace {

namespace fs = std::filesystem;

const fs::path kShared = ORBL_SHARED_DIR;

// Summed over all files of a run. Files that don't open and fonts that don't load are passed over
// silently, so these counts are what shows that anything was measured.
struct FontCounts {
  int simple = 0;
  int type3 = 0;
  int cid = 0;
};

// Taking the smaller and larger of 0 and the width also covers negative advances: for -200 the box
// must reach from -200 to 0, for 500 from 0 to 500.
void CheckCode(CPDF_Font& font, uint32_t code, const std::string& where) {
  const int32_t width = font.CharWidth(code);
  const CPDF_GlyphBox box = font.CharBox(code);
  EXPECT_LE(box.left, std::min(0, width)) << where << " code " << code;
  EXPECT_GE(box.right, std::max(0, width)) << where << " code " << code;
  if (font.IsVertical()) {
    int16_t vx = 0;
    int16_t vy = 0;
    // The vertical calls take CIDs, so the code is converted first. Their results aren't compared
    // with anything; they run to show that they return.
    font.VerticalOrigin(font.CidFromCode(code), vx, vy);
    font.VerticalAdvance(font.CidFromCode(code));
  }
}

void MeasureFonts(const fs::path& path, FontCounts& counts, uint32_t maxObjects) {
  CPDF_Parser parser;
  if (parser.LoadFromPath(path.u16string()) != CPDF_Parser::kSuccess) return;
  CPDF_Doc* doc = parser.Document();
  CPDF_FontCache cache;
  // Caps the walk, so that a file with a very large last object number doesn't take over the run.
  const uint32_t last = std::min<uint32_t>(parser.LastObjNum(), maxObjects);
  for (uint32_t objnum = 1; objnum <= last; ++objnum) {
    CPDF_DictObj* dict = AsDict(doc->Table().ObjectAt(objnum));
    // CIDFonts are skipped because they are descendants, measured through the Type0 font that uses
    // them.
    if (TextViewAt(dict, "Type") != "Font" ||
        TextViewAt(dict, "Subtype").StartsWith("CIDFontType")) {
      continue;
    }
    CQZ_RetainPtr<CPDF_Font> font = cache.GetFont(dict);
    if (!font) continue;
    const std::string where = path.filename().string() + " " + std::to_string(objnum);
    if (font->IsCid()) {
      ++counts.cid;
      // Steps of 97 give 676 codes instead of 65536. As 97 is odd, the low byte still runs through
      // all its values.
      for (uint32_t code = 0; code < 0x10000; code += 97) CheckCode(*font, code, where);
    } else {
      ++(font->IsType3() ? counts.type3 : counts.simple);
      for (uint32_t code = 0; code < 256; ++code) CheckCode(*font, code, where);
    }
    // Splitting every byte value moves forward and agrees with the count.
    std::string text;
    // The counter is signed so that the loop can end below zero.
    for (int i = 255; i >= 0; --i) text += static_cast<char>(i);
    const CQZ_ByteView bytes(text);
    size_t offset = 0;
    int32_t codes = 0;
    while (offset < text.size()) {
      const size_t before = offset;
      font->NextCode(bytes, offset);
      // ASSERT and not EXPECT: it leaves the function, which ends a loop that would otherwise
      // never finish if the offset stood still.
      ASSERT_GT(offset, before) << where;
      ++codes;
    }
    EXPECT_EQ(offset, text.size()) << where;
    EXPECT_EQ(font->CountCodes(bytes), codes) << where;
  }
}

TEST(FontCorpus, SourcesFontsMeasure) {
  const fs::path dir = kShared / "corpus" / "sources";
  if (!fs::exists(dir)) GTEST_SKIP() << "no corpus";
  FontCounts counts;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ".pdf") MeasureFonts(entry.path(), counts, 200000);
  }
  // The sources hold simple, Type 3 and CID fonts.
  EXPECT_GT(counts.simple, 0);
  EXPECT_GT(counts.type3, 0);
  EXPECT_GT(counts.cid, 0);
  std::printf("fonts measured: %d simple, %d Type 3, %d CID\n", counts.simple, counts.type3,
              counts.cid);
}

TEST(FontCorpus, BrokenFilesFontsDoNoHarm) {
  const fs::path dir = kShared / "robustness" / "qpdf-tests";
  if (!fs::exists(dir)) GTEST_SKIP() << "no robustness files";
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ".pdf") files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting makes each run visit the files in the same order, so a
  // crash or hang can be found again.
  std::sort(files.begin(), files.end());
  FontCounts counts;
  for (const fs::path& path : files) MeasureFonts(path, counts, 3000);
  EXPECT_GT(counts.simple, 0);
}

}  // namespace
