/*
 * Checks how a composite font cuts bytes into codes, turns codes into CIDs and looks up widths and
 * vertical metrics by CID. CidDoc lays down the font, its descendant and two CMap streams in a
 * fresh document and takes the font from its own cache, so no state passes between cases.
 * CodespaceCMap writes the CMap text for those streams, and Split walks a string through the font,
 * checking the walk as it goes. The last test feeds malformed CMaps and width arrays, and asks
 * only for bounded results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/fonts/font_cache.h"
#include "tests/pdf/fonts/font_test_doc.h"

namespace {

// A Type0 font (object 4) over a CIDFont (object 5) with `cidEntries`, whose `Encoding` is
// `encoding`; an embedded CMap goes into object 6, a CMap it uses into object 7.
struct CidDoc {
  // Objects 6 and 7 are written even when no CMap text is given; they matter only when `encoding`
  // is "6 0 R" or `cmapEntries` points to 7. `cidEntries` goes into the dictionary as it stands,
  // so it must be whole key and value pairs.
  CidDoc(const std::string& encoding, const std::string& cidEntries, const std::string& cmap = "",
         const std::string& cmapEntries = "", const std::string& usedCMap = "")
      : doc({{4, "<< /Type /Font /Subtype /Type0 /BaseFont /F /Encoding " + encoding +
                     " /DescendantFonts [5 0 R] >>"},
             {5, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /F " + cidEntries + " >>"},
             {6, "/Type /CMap " + cmapEntries, true, cmap},
             {7, "/Type /CMap", true, usedCMap}}) {
    // ASSERT macros need a function returning void, so a failure here is recorded and construction
    // goes on, with `font` possibly null. A test that must stop then has to check `font` itself.
    EXPECT_TRUE(doc.Opened());
    font = cache.GetFont(doc.Dict(4));
    EXPECT_TRUE(font);
  }
  // The order matters: members are destroyed from last to first, so the font goes before the
  // cache, and both before the document whose dictionaries they were built from.
  FontTestDoc doc;
  CPDF_FontCache cache;
  CQZ_RetainPtr<CPDF_Font> font;
};

// `ranges` fills the codespace block and `more` follows it, for CID maps or WMode. The 1 before
// begincodespacerange is fixed text, so cases with two pairs rely on both being read up to
// endcodespacerange.
std::string CodespaceCMap(const std::string& ranges, const std::string& more = "") {
  return "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
         "/CIDSystemInfo << /Registry (Adobe) /Ordering (<Identity>) /Supplement 0 >> def\n"
         "/CMapName /Test def\n1 begincodespacerange\n" +
         ranges + "\nendcodespacerange\n" + more +
         "\nendcmap CMapName currentdict /CMap defineresource pop end end";
}

std::vector<uint32_t> Split(CPDF_Font& font, const std::string& text) {
  std::vector<uint32_t> codes;
  size_t offset = 0;
  while (offset < text.size()) {
    const size_t before = offset;
    codes.push_back(font.NextCode(CQZ_ByteView(text), offset));
    EXPECT_GT(offset, before);
  }
  // A code cut short must end at the end of the text, not past it: three bytes under Identity-H
  // move the offset to 2 and then to 3. CountCodes must find the same number of codes without
  // being given the offsets.
  EXPECT_EQ(offset, text.size());
  EXPECT_EQ(font.CountCodes(CQZ_ByteView(text)), static_cast<int32_t>(codes.size()));
  return codes;
}

TEST(CidFont, CodesSplitByCodespaceRanges) {
  // One-byte codes up to 0x80, and two-byte codes with lead bytes 0x81 to 0x9F. Bytes from 0xA0 up
  // start neither kind, which the case outside every range uses.
  const std::string mixed = "<00> <80>\n<8140> <9FFC>";
  struct Case {
    const char* name;
    std::string encoding;
    std::string cmap;
    std::string text;
    std::vector<uint32_t> codes;
    // What CodeLength gives for the value, which can differ from the bytes read: the cut 0x07
    // takes one byte from the text but has length 2 under Identity-H.
    std::vector<int32_t> lengths;
    std::string back = {};  // the codes encoded again, when not the text
  };
  // Texts with a zero byte are given a length, since a plain literal would end at the zero. An "A"
  // after a hex escape is written \x41, because it would otherwise be read as one more hex digit.
  const Case cases[] = {
      {"Identity-H", "/Identity-H", "", std::string("\x00\x41\x01\x02", 4), {0x41, 0x102}, {2, 2}},
      // A cut code is the value of its bytes, which the codespace writes as a whole code.
      {"Identity-H cut trailing byte",
       "/Identity-H",
       "",
       std::string("\x00\x41\x07", 3),
       {0x41, 0x07},
       {2, 2},
       std::string("\x00\x41\x00\x07", 4)},
      {"missing encoding reads as Identity-H", "/Nothing", "", "AB", {0x4142}, {2}},
      {"one-byte embedded", "6 0 R", CodespaceCMap("<00> <FF>"), "AB", {0x41, 0x42}, {1, 1}},
      {"mixed embedded",
       "6 0 R",
       CodespaceCMap(mixed),
       "A\x81\x40z",
       {0x41, 0x8140, 0x7A},
       {1, 2, 1}},
      {"mixed: lead byte cut at the end",
       "6 0 R",
       CodespaceCMap(mixed),
       "A\x81",
       {0x41, 0x81},
       {1, 1}},
      {"mixed: byte outside every range",
       "6 0 R",
       CodespaceCMap(mixed),
       "\xA0\x41",
       {0xA0, 0x41},
       {1, 1}},
      {"mixed: second byte outside its range takes the range length",
       "6 0 R",
       CodespaceCMap(mixed),
       "\x81\x20\x41",
       {0x8120, 0x41},
       {2, 1}},
      {"predefined RKSJ", "/90ms-RKSJ-H", "", "A\x88\x9F\xB1", {0x41, 0x889F, 0xB1}, {1, 2, 1}},
      {"predefined EUC three ranges",
       "/EUC-H",
       "",
       "A\xA4\xA2\x8E\xB1",
       {0x41, 0xA4A2, 0x8EB1},
       {1, 2, 2}},
      {"four-byte codes",
       "6 0 R",
       CodespaceCMap("<00000000> <FFFFFFFF>"),
       "ABCDE",
       {0x41424344, 0x45},
       {4, 4},
       std::string("ABCD\x00\x00\x00\x45", 8)},
  };
  for (const Case& c : cases) {
    CidDoc doc(c.encoding, "", c.cmap);
    ASSERT_TRUE(doc.font) << c.name;
    EXPECT_EQ(Split(*doc.font, c.text), c.codes) << c.name;
    std::string back;
    for (size_t i = 0; i < c.codes.size(); ++i) {
      EXPECT_EQ(doc.font->CodeLength(c.codes[i]), c.lengths[i]) << c.name << " code " << i;
      CQZ_GrowBuf out;
      doc.font->AppendCode(c.codes[i], out);
      back += std::string(out.AsView().AsStringView());
    }
    // Encoding must undo the split, except where a cut code is padded to full length: 0x45 under
    // four-byte codes comes back as 00 00 00 45.
    EXPECT_EQ(back, c.back.empty() ? c.text : c.back) << c.name;
  }
}

// The answer depends on whether 0x20 by itself is a code of the codespace. Identity-H has two-byte
// codes only, and <21> to <7E> has one-byte codes but starts just past the space.
TEST(CidFont, SpaceIsOneByteOnlyWhenTheCMapSaysSo) {
  EXPECT_FALSE(CidDoc("/Identity-H", "").font->IsSpaceOneByte());
  EXPECT_TRUE(CidDoc("/90ms-RKSJ-H", "").font->IsSpaceOneByte());
  EXPECT_TRUE(
      CidDoc("6 0 R", "", CodespaceCMap("<00> <80>\n<8140> <9FFC>")).font->IsSpaceOneByte());
  EXPECT_FALSE(CidDoc("6 0 R", "", CodespaceCMap("<21> <7E>")).font->IsSpaceOneByte());
}

TEST(CidFont, WidthsByCid) {
  // An array gives consecutive CIDs from its start, so 600.4 lands on CID 2 and rounds to 600. The
  // name /x gives no width but keeps its place: CID 30 falls back to DW and 31 gets 5. The closing
  // "50 60" lacks a width and is dropped.
  CidDoc doc("/Identity-H", "/DW 900 /W [1 [500 600.4] 10 20 700 30 [/x 5] 40 [] 50 60]");
  const struct {
    uint32_t cid;
    int32_t width;
  } cases[] = {{0, 900},  {1, 500},  {2, 600},  {3, 900}, {10, 700},
               {20, 700}, {21, 900}, {30, 900}, {31, 5},  {50, 900}};
  // CharWidth takes a code, not a CID; the two are equal here because of Identity-H.
  for (const auto& c : cases) EXPECT_EQ(doc.font->CharWidth(c.cid), c.width) << c.cid;
  EXPECT_EQ(CidDoc("/Identity-H", "").font->CharWidth(7), 1000);
}

TEST(CidFont, PredefinedCMapsKnowTheCidsOfOneByteCodesOnly) {
  const struct {
    const char* encoding;
    uint32_t code;
    int32_t width;
  } cases[] = {
      {"/90ms-RKSJ-H", 0x41, 500},      // half-width Latin, CID 264
      {"/90ms-RKSJ-H", 0x7E, 900},      // CID 631, no W entry
      {"/90ms-RKSJ-H", 0x889F, 900},    // CID not compiled in: DW
      {"/90ms-RKSJ-V", 0x41, 500},      // the vertical CMap builds on the horizontal one
      {"/UniJIS-UCS2-H", 0x0041, 400},  // CID 34
      {"/UniJIS-UCS2-H", 0x4E00, 900},
  };
  for (const auto& c : cases) {
    // The width reveals which CID was found: 500 means 264, 400 means 34. A result of 900 says
    // only that no W entry matched, so it can't tell CID 631 from an unknown one.
    CidDoc doc(c.encoding, "/DW 900 /W [264 [500] 34 [400]]");
    EXPECT_EQ(doc.font->CharWidth(c.code), c.width) << c.encoding << " " << std::hex << c.code;
  }
}

TEST(CidFont, VerticalMetrics) {
  // W2 gives the advance first and then the origin, so [-900 250 800] is advance -900, vx 250, vy
  // 800; the table below lists the origin first. DW2 gives vy and the advance but no vx, which is
  // half the horizontal width: 600 / 2 = 300 for CID 5 and 900 / 2 = 450 for CID 7.
  CidDoc vertical("/Identity-V",
                  "/DW 900 /W [5 [600]] /W2 [1 [-900 250 800] 10 12 -950 300 850] "
                  "/DW2 [800 -1100]");
  CPDF_Font& font = *vertical.font;
  EXPECT_TRUE(font.IsVertical());
  EXPECT_EQ(font.CidFromCode(0x0102), 0x0102);
  const struct {
    uint16_t cid;
    int16_t vx, vy, advance;
  } cases[] = {
      {1, 250, 800, -900},   // W2 array form
      {11, 300, 850, -950},  // W2 range form
      {5, 300, 800, -1100},  // DW2, origin over half the W width
      {7, 450, 800, -1100},  // DW2, origin over half of DW
  };
  for (const auto& c : cases) {
    int16_t vx = 0;
    int16_t vy = 0;
    // Both vertical calls take a CID, unlike CharWidth, which takes a code.
    font.VerticalOrigin(c.cid, vx, vy);
    EXPECT_EQ(vx, c.vx) << c.cid;
    EXPECT_EQ(vy, c.vy) << c.cid;
    EXPECT_EQ(font.VerticalAdvance(c.cid), c.advance) << c.cid;
  }

  // With no W, DW or DW2 the defaults apply: vx is half of 1000, vy is 880 and the advance is
  // -1000.
  CidDoc defaults("/Identity-V", "");
  int16_t vx = 0;
  int16_t vy = 0;
  defaults.font->VerticalOrigin(3, vx, vy);
  EXPECT_EQ(vx, 500);
  EXPECT_EQ(vy, 880);
  EXPECT_EQ(defaults.font->VerticalAdvance(3), -1000);
  EXPECT_FALSE(CidDoc("/Identity-H", "").font->IsVertical());
  EXPECT_TRUE(CidDoc("/90ms-RKSJ-V", "").font->IsVertical());
}

TEST(CidFont, EmbeddedCMapMapsCodesToCids) {
  // Ranges count up from their first CID: 0x8141 gives 633 + 1 = 634, and 0x41 gives 1 + (0x41 -
  // 0x20) = 34. The single entry for 0x8150 wins over the range around it, which would give 649. A
  // notdef range doesn't count up, so 0x9042 gives plain 5. Codes without a map, such as 0x7F,
  // give CID 0.
  const std::string cmap =
      CodespaceCMap("<00> <80>\n<8140> <9FFC>",
                    "/WMode 1 def\n"
                    "2 begincidrange\n<8140> <817E> 633\n<20> <7E> 1\nendcidrange\n"
                    "1 begincidchar\n<8150> 9000\nendcidchar\n"
                    "1 beginnotdefrange\n<9000> <90FF> 5\nendnotdefrange\n");
  CidDoc doc("6 0 R", "/W [633 [777] 9000 [444]] /DW 1000", cmap);
  CPDF_Font& font = *doc.font;
  // No name ending in -V is involved here; WMode 1 in the CMap text makes the font vertical.
  EXPECT_TRUE(font.IsVertical());
  const struct {
    uint32_t code;
    uint16_t cid;
  } cases[] = {{0x8140, 633}, {0x8141, 634}, {0x41, 34}, {0x8150, 9000},
               {0x9042, 5},   {0x9F00, 0},   {0x7F, 0}};
  for (const auto& c : cases) EXPECT_EQ(font.CidFromCode(c.code), c.cid) << std::hex << c.code;
  EXPECT_EQ(font.CharWidth(0x8140), 777);
  EXPECT_EQ(font.CharWidth(0x8150), 444);
  EXPECT_EQ(font.CharWidth(0x41), 1000);
}

TEST(CidFont, UsedCMapsComeFirstAndChainsEnd) {
  const std::string own = CodespaceCMap("<00> <7F>", "1 begincidchar\n<41> 7\nendcidchar\n");
  const std::string used =
      CodespaceCMap("<8140> <9FFC>", "1 begincidrange\n<8140> <81FF> 100\nendcidrange\n");
  // Object 6 uses object 7: both codespaces and both maps.
  CidDoc chained("6 0 R", "", own, "/UseCMap 7 0 R", used);
  EXPECT_EQ(Split(*chained.font, "A\x81\x41"), (std::vector<uint32_t>{0x41, 0x8141}));
  EXPECT_EQ(chained.font->CidFromCode(0x41), 7);
  // 0x8141 is one past the start of the used CMap's range, so it gives 100 + 1.
  EXPECT_EQ(chained.font->CidFromCode(0x8141), 101);
  // A predefined CMap named in the text brings its codespaces.
  CidDoc named("6 0 R", "", "/90ms-RKSJ-H usecmap\n" + own);
  // The CMap's own codespace ends at 0x7F, so these two bytes can form one code only through the
  // named CMap.
  EXPECT_EQ(Split(*named.font, "\x88\x9F"), (std::vector<uint32_t>{0x889F}));
  // A CMap that uses itself loads once and stops.
  CidDoc self("6 0 R", "", own, "/UseCMap 6 0 R");
  EXPECT_EQ(self.font->CidFromCode(0x41), 7);
}

TEST(CidFont, HostileDataStaysBounded) {
  const std::string cases[] = {
      // Garbage CMap text: no codespace, read as Identity-H.
      "begincodespacerange <zz> <41 endcidrange ( unbalanced",
      // Codes longer than four bytes, a codespace with mismatched lengths.
      CodespaceCMap("<0000000000> <FFFFFFFFFF>\n<00> <FFFF>"),
      // A CID range past the largest CID.
      CodespaceCMap("<00> <FF>", "1 begincidrange <00> <FF> 65500 endcidrange"),
  };
  for (const std::string& cmap : cases) {
    // The W array is hostile as well: one range over all CIDs, a list that starts at 65535 and
    // runs past it, a negative start and a start at the largest 32-bit integer.
    CidDoc doc("6 0 R", "/W [0 65535 300 65535 [1 2 3] -1 [5] 2147483647 [9]]", cmap);
    ASSERT_TRUE(doc.font);
    // Split itself checks that each code moves forward. Under the third CMap "A" would reach 65500
    // + 65 = 65565, past the largest CID, so the width lookup meets that case too.
    const std::vector<uint32_t> codes = Split(*doc.font, "ABCDEFG");
    for (uint32_t code : codes) EXPECT_GE(doc.font->CharWidth(code), 0);
  }
  CidDoc cut("6 0 R", "",
             CodespaceCMap("<00> <FF>", "1 begincidrange <F0> <FF> 65530 endcidrange"));
  // 65530 + 15 = 65545 doesn't fit 16 bits; it must stop at 0xFFFF and not wrap round to 9.
  EXPECT_EQ(cut.font->CidFromCode(0xFF), 0xFFFF);
  // A Type0 font without a descendant is no font.
  FontTestDoc bare({{4, "<< /Type /Font /Subtype /Type0 /Encoding /Identity-H >>"}});
  CPDF_FontCache cache;
  EXPECT_FALSE(cache.GetFont(bare.Dict(4)));
}

}  // namespace
