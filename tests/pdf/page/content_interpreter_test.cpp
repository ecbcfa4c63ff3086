// Page content through the loader, the interpreter and the operators: which objects a content
// stream makes, with what state, and how hostile content is bounded.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "pdf/objects/dict_object.h"
#include "pdf/page/clip_data.h"
#include "pdf/page/content_limits.h"
#include "pdf/page/form_object.h"
#include "pdf/page/image_object.h"
#include "pdf/page/marked_content_object.h"
#include "pdf/page/path_object.h"
#include "pdf/page/text_object.h"
#include "pdf/page/type3_glyph_parser.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/stream_object.h"
#include "tests/pdf/page/content_test_page.h"

namespace {

// The body of a stream object: `entries` and the data's `Length` in its dictionary.
std::string StreamBody(const std::string& entries, const std::string& data) {
  // `Length` counts `data` alone. The line break after `stream` and the one before `endstream`
  // stay outside it, so "x" gives a length of 1.
  return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
         "\nendstream";
}

// The content strings select /F1 from here. Names such as /Nope are left out on purpose, because
// several cases need a font lookup that fails.
const char kFontResources[] =
    "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>";

// Parses one page and returns the letters of its objects in drawing order, separated by spaces: a
// path followed by a text gives "P T", and a page without objects gives "". The result is a string
// of its own, so it outlives the page built here.
std::string KindsOf(const std::vector<std::string>& contents, const std::string& resources = "",
                    const std::vector<std::pair<int, std::string>>& extra = {}) {
  ContentPage page(contents, resources, extra);
  return Kinds(page.Parse());
}

// Each row is parsed as a page of its own, so no operand, path or graphics state leaks from one
// row to the next. Several strings in `contents` become several content streams of the same page.
TEST(ContentInterpreter, ObjectsMade) {
  struct Case {
    const char* name;
    std::vector<std::string> contents;
    const char* kinds;
  };
  // The rows with wrong operand counts check recovery: the bad operator has no effect, its
  // operands do not reach the next operator, and the rest still draws. In the row "a token does
  // not", the streams "0 0 m 1" and "1 l S" must read as the two operands 1 and 1. Joined without
  // a break they would read as `11 l`, a line with one operand.
  const Case cases[] = {
      {"a stroked line", {"10 20 m 30 40 l S"}, "P"},
      {"a line without a move makes nothing", {"30 40 l S"}, ""},
      {"n paints nothing", {"0 0 m 10 10 l n"}, ""},
      {"every painting operator",
       {"0 0 m 1 1 l S 0 0 m 1 1 l s 0 0 m 1 1 l f 0 0 m 1 1 l F 0 0 m 1 1 l f* "
        "0 0 m 1 1 l B 0 0 m 1 1 l B* 0 0 m 1 1 l b 0 0 m 1 1 l b*"},
       "P P P P P P P P P"},
      {"RG with three operands is accepted", {"1 0 0 RG 0 0 m 1 1 l S"}, "P"},
      {"RG with two operands is passed over, later streams included",
       {"0 0 m 1 1 l S 0 0 RG 0 0 m 1 1 l S", "0 0 m 1 1 l S"}, "P P P"},
      {"rg with four operands is passed over",
       {"0.5 0 0 1 rg 0 0 m 1 1 l f", "BT /F1 12 Tf (AB) Tj ET"}, "P T"},
      {"m with three operands is passed over", {"0 0 m 1 1 l S 1 2 3 m 0 0 m 1 1 l S"}, "P P"},
      {"k with three operands is passed over", {"0 0 0 k 0 0 m 1 1 l S"}, "P"},
      {"an unknown keyword of four bytes drops its operands",
       {"BX 5 5 Tjxy 0 0 m 1 1 l S EX"}, "P"},
      {"operands carry over to the next stream", {"10 20", "m 30 40 l S"}, "P"},
      {"a token does not", {"0 0 m 1", "1 l S"}, "P"},
      {"text", {"BT /F1 12 Tf (AB) Tj ET"}, "T"},
      {"an empty string shows nothing", {"BT /F1 12 Tf () Tj ET"}, ""},
      {"text without a font shows nothing", {"BT (AB) Tj ET"}, ""},
      {"a missing font shows in Helvetica", {"BT /Nope 12 Tf (AB) Tj ET"}, "T"},
      {"invisible text makes no object", {"BT /F1 12 Tf 7 Tr (AB) Tj ET"}, ""},
      {"text in mode 3 is kept", {"BT /F1 12 Tf 3 Tr (AB) Tj ET"}, "T"},
      {"a TJ array of numbers only makes nothing", {"BT /F1 12 Tf [100 200] TJ ET"}, ""},
      {"quote operators", {"BT /F1 12 Tf 14 TL (A) ' 1 2 (B) \" ET"}, "T T"},
      {"an inline image", {"BI /W 1 /H 1 /BPC 8 /CS /G ID x EI"}, "I"},
      {"a path and an inline image",
       {"0 0 m 1 1 l S BI /W 1 /H 1 /BPC 8 /CS /G ID x EI"}, "P I"},
  };
  // EXPECT rather than ASSERT keeps the loop going, so one run reports all failing rows by name.
  for (const Case& c : cases) EXPECT_EQ(KindsOf(c.contents, kFontResources), c.kinds) << c.name;
}

// With `textOnly` set, paths and image XObjects leave no object, while text and inline images
// still do. The hard part is inline image data: the interpreter must find where they end, or their
// bytes would be taken for operators.
TEST(ContentInterpreter, TextOnly) {
  struct Case {
    const char* name;
    // A `std::string` rather than a pointer, because one row is put together at run time from the
    // length of its image data.
    std::string content;
    const char* kinds;
  };
  // Image data that would show text if it were read as content.
  const std::string textData = "BT /F1 9 Tf (B) Tj ET";
  // The first image has one row of 8-bit gray, so its data length is its width. `textData` is 21
  // bytes long and the row therefore says /W 21, which takes the reader exactly to the EI. Reading
  // the data as content would add a text object and give more than "I T". Encoded data have no
  // length that follows from width and height, which is why the filtered row is tested separately.
  const Case cases[] = {
      {"paths go, text stays", "0 0 m 1 1 l S BT /F1 12 Tf (A) Tj ET 0 0 1 rg", "T"},
      {"counted inline image data are passed over, not parsed",
       "BI /W " + std::to_string(textData.size()) + " /H 1 /BPC 8 /CS /G ID " + textData +
           "EI BT /F1 12 Tf (A) Tj ET",
       "I T"},
      {"filtered inline image data are passed over, not parsed",
       "BI /W 4 /H 1 /BPC 8 /CS /G /F /A85 ID ab BT (B) Tj ET EI BT /F1 12 Tf (A) Tj ET", "I T"},
      {"an image XObject makes nothing", "/Im0 Do BT /F1 12 Tf (A) Tj ET", "T"},
  };
  const std::string resources =
      "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> "
      "/XObject << /Im0 20 0 R >> >>";
  // The XObject is a complete one-pixel image, so its absence from the result comes from the
  // option and not from a broken image.
  const std::vector<std::pair<int, std::string>> extra = {
      {20, "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 "
           "/ColorSpace /DeviceGray /Length 1 >>\nstream\nx\nendstream"}};
  ParseOptions options;
  options.textOnly = 1;
  for (const Case& c : cases) {
    ContentPage page({c.content}, resources, extra);
    EXPECT_EQ(Kinds(page.Parse(&options)), c.kinds) << c.name;
  }
}

// The parsed page offers a map from text objects to group numbers. The test turns it into one
// string per page, so a missing map, a missing entry and a wrong number each show up differently.
TEST(ContentInterpreter, TextKnockoutGroups) {
  struct Case {
    const char* name;
    const char* content;
    bool map;
    // Per text object its knockout group, "-" when it is in none.
    const char* groups;
  };
  // In the row "TK counts each BT", A and B share the first BT and get 1, and C in the second BT
  // gets 2. When TK is switched off for B in the next row, B gets no number and uses none up, so C
  // gets 2 and not 3. In the last row `Q` takes the setting away again, although the BT that
  // follows it keeps the font selected before `q`.
  const Case cases[] = {
      {"no text, no map", "0 0 m 1 1 l S", false, ""},
      {"text without TK: an empty map", "BT /F1 12 Tf (A) Tj ET", true, "-"},
      {"TK counts each BT", "/K1 gs BT /F1 12 Tf (A) Tj (B) Tj ET BT (C) Tj ET", true, "1 1 2"},
      {"TK off leaves text out, and on again goes on counting",
       "/K1 gs BT /F1 12 Tf (A) Tj ET /K0 gs BT (B) Tj ET /K1 gs BT (C) Tj ET", true, "1 - 2"},
      {"TK ends with its saved state",
       "BT /F1 12 Tf ET q /K1 gs BT (A) Tj ET Q BT (B) Tj ET", true, "1 -"},
  };
  const std::string resources =
      "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> "
      "/ExtGState << /K1 << /TK true >> /K0 << /TK false >> >> >>";
  for (const Case& c : cases) {
    ContentPage page({c.content}, resources);
    const CPDF_ParsedPage& parsed = page.Parse();
    const CPDF_TextKnockoutMap* map = parsed.TextKnockout();
    // A null map and an empty one mean different things: null when the page has no text, and a map
    // without entries when it has text but knockout was not switched on for it.
    EXPECT_EQ(map != nullptr, c.map) << c.name;
    std::string groups;
    for (const CPDF_PageObject* obj : Objects(parsed)) {
      if (obj->Kind() != PageObjectKind::kText) continue;
      if (!groups.empty()) groups += " ";
      // Without a map the iterator is only default-constructed and must not be compared. The next
      // line tests `map` first, and the short circuit keeps `it` from being used in that case.
      const auto it = map ? map->find(obj) : CPDF_TextKnockoutMap::const_iterator();
      groups += map && it != map->end() ? std::to_string(it->second) : std::string("-");
    }
    EXPECT_EQ(groups, c.groups) << c.name;
  }
}

// The path keeps its points as the operators gave them and holds the `cm` matrix beside them, so a
// consumer has to apply the matrix itself.
TEST(ContentInterpreter, PathMatrixAndPoints) {
  ContentPage page({"2 0 0 2 5 5 cm 10 20 m 30 40 l 50 60 70 80 90 100 c h S"}, "");
  const std::vector<CPDF_PageObject*> objects = Objects(page.Parse());
  ASSERT_EQ(objects.size(), 1u);
  const auto* path = static_cast<const CPDF_PathObject*>(objects[0]);
  EXPECT_EQ(path->Matrix(), CQZ_Affine(2, 0, 0, 2, 5, 5));
  EXPECT_TRUE(path->Stroke());
  EXPECT_EQ(path->FillRule(), kFillNone);
  const CQZ_PathPoints& points = path->Path();
  // One point for `m`, one for `l`, three for the curve (two control points and its end) and one
  // for the line that `h` adds: 1 + 1 + 3 + 1 = 6.
  ASSERT_EQ(points.Count(), 6);
  EXPECT_EQ(points.At(0).Type(), kPathPointMove);
  EXPECT_EQ(points.At(2).Type(), kPathPointBezier);
  // `h` closes with a line back to the start.
  EXPECT_EQ(points.At(5).kind, kPathPointLine | kPathPointClose);
  // Still the 10 of the `m` operator. With the matrix applied it would be 2 × 10 + 5 = 25.
  EXPECT_EQ(points.At(5).x, 10);
}

// Looks at the clip held by the single object drawn last in each row, so it covers both how clips
// are built up and what the clean-up after the parse leaves of them.
TEST(ContentInterpreter, Clips) {
  struct Case {
    const char* name;
    const char* content;
    int paths;               // clip paths of the one object, -1 for no clip
    CQZ_BoxF firstPathBox;  // page space
  };
  // The boxes are written as a low and a high value per axis. In the first row the 100-unit
  // rectangle holds the 50-unit one, so intersecting the two adds nothing and one path is left.
  // That clip survives the parse because the line runs on to 80, past its edge. In the fourth row
  // the line from 10 to 20 lies wholly inside the 100-unit rectangle, so the clip goes. In the
  // scaled row the 10-unit rectangle becomes 2 × 10 = 20 in page space.
  const Case cases[] = {
      {"a containing rectangle is merged away",
       "0 0 100 100 re W n 0 0 50 50 re W n 0 0 m 80 80 l S", 1, {0, 50, 0, 50}},
      {"a clip of one point clips everything", "10 10 m W n 0 0 m 80 80 l S", 1, {0, 0, 0, 0}},
      {"W n without a path does nothing", "W n 0 0 m 80 80 l S", -1, {}},
      {"a rectangle that holds the object is dropped after the parse",
       "0 0 100 100 re W n 10 10 m 20 20 l S", -1, {}},
      {"a clip in user space is held in page space",
       "2 0 0 2 0 0 cm 0 0 10 10 re W n 0 0 m 80 80 l S", 1, {0, 20, 0, 20}},
      {"q and Q restore the clip", "q 0 0 10 10 re W n Q 0 0 m 80 80 l S", -1, {}},
  };
  for (const Case& c : cases) {
    ContentPage page({c.content}, "");
    const std::vector<CPDF_PageObject*> objects = Objects(page.Parse());
    // This has to be an ASSERT, since the next line reads the first object.
    ASSERT_EQ(objects.size(), 1u) << c.name;
    const CPDF_ClipData* clip = objects[0]->clipData.Get();
    if (c.paths < 0) {
      // Being unclipped has two accepted forms, no clip data at all and clip data without paths,
      // so code that reads a clip has to handle both.
      EXPECT_TRUE(!clip || clip->PathCount() == 0) << c.name;
      continue;
    }
    ASSERT_TRUE(clip) << c.name;
    ASSERT_EQ(clip->PathCount(), c.paths) << c.name;
    EXPECT_EQ(clip->PathAt(0).BoundingBox(), c.firstPathBox) << c.name;
  }
}

// Each of the three showing operators makes one text object. The test follows the text position
// from one to the next, kerning amounts included.
TEST(ContentInterpreter, ShowingText) {
  ContentPage page({"BT /F1 10 Tf 1 0 0 1 100 50 Tm [(A) -500 (B)] TJ [(A) 500] TJ (A) Tj ET"},
                   kFontResources);
  const std::vector<CPDF_PageObject*> objects = Objects(page.Parse());
  ASSERT_EQ(objects.size(), 3u);
  const auto* first = static_cast<const CPDF_TextObject*>(objects[0]);
  // A kerning amount between strings takes a slot of its own in the item list, so "A, -500, B"
  // counts as three items and not two. The marker code tells such a slot from a character, and its
  // position entry then holds the amount as written in the array.
  ASSERT_EQ(first->CountItems(), 3);
  EXPECT_EQ(first->CodeAt(0), uint32_t{'A'});
  EXPECT_EQ(first->CodeAt(1), kKerningMarker);
  EXPECT_EQ(first->PositionAt(1), -500);
  EXPECT_EQ(first->CodeAt(2), uint32_t{'B'});
  EXPECT_DOUBLE_EQ(first->OriginX(), 100);
  EXPECT_DOUBLE_EQ(first->OriginY(), 50);
  // Helvetica: A is 667 wide, B 667; the -500 kerning moves B on by 5.
  const auto* second = static_cast<const CPDF_TextObject*>(objects[1]);
  // At size 10 a width of 667 advances by 6.67, and -500 adds 500 / 1000 × 10 = 5. The second text
  // therefore starts at 118.34.
  EXPECT_NEAR(second->OriginX(), 100 + 6.67 + 5 + 6.67, 1e-3);
  // The trailing 500 moves the next text back by 0.5 × font size after the object.
  const auto* third = static_cast<const CPDF_TextObject*>(objects[2]);
  // From 118.34 the A adds 6.67 and the trailing 500 takes 5 off, which gives about 120.01. The
  // amount shifts the following text although nothing comes after it in its own array.
  EXPECT_NEAR(third->OriginX(), second->OriginX() + 6.67 - 5, 1e-3);
}

TEST(ContentInterpreter, TextPositionMovesGlyphByGlyphInUserSpace) {
  // Courier glyphs are 600 wide: 4.8 at size 8. Each glyph and each kerning amount moves the
  // translation of the text matrix by itself, so the last string starts where a reader adding
  // step by step starts it, not at the summed advance (55.2 for the first case).
  const std::string resources =
      "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Courier >> >> >>";
  struct Case {
    const char* name;
    const char* content;
    double x;
    double y;
  };
  // At size 8 the number -250 moves on by 250 / 1000 × 8 = 2. A Tm that scales by 2 doubles each
  // step from 4.8 to 9.6, and the rotated one turns the steps into changes of y only. In the last
  // row the Td offset 3 4 goes through the scaled matrix to 10 + 6 and 20 + 8; the width of (abcd)
  // does not count, because Td starts from the line start.
  const Case cases[] = {
      {"four glyphs", "BT /F1 8 Tf 1 0 0 1 36 700 Tm (abcd) Tj (e) Tj ET",
       36 + 4.8 + 4.8 + 4.8 + 4.8, 700},
      {"a TJ number between strings",
       "BT /F1 8 Tf 1 0 0 1 36 700 Tm (ab) Tj [-250] TJ (cd) Tj (e) Tj ET",
       36 + 4.8 + 4.8 + 2 + 4.8 + 4.8, 700},
      {"a TJ number inside an array",
       "BT /F1 8 Tf 1 0 0 1 36 700 Tm [(ab) -250 (cd)] TJ (e) Tj ET",
       36 + 4.8 + 4.8 + 2 + 4.8 + 4.8, 700},
      {"a scaled Tm scales each step", "BT /F1 8 Tf 2 0 0 2 36 700 Tm (abcd) Tj (e) Tj ET",
       36 + 9.6 + 9.6 + 9.6 + 9.6, 700},
      {"a rotated Tm moves along its axis", "BT /F1 8 Tf 0 1 -1 0 300 36 Tm (abcd) Tj (e) Tj ET",
       300, 36 + 4.8 + 4.8 + 4.8 + 4.8},
      {"Td starts from the line start through Tm",
       "BT /F1 8 Tf 2 0 0 2 10 20 Tm (abcd) Tj 3 4 Td (e) Tj ET", 10 + 2 * 3.0, 20 + 2 * 4.0},
  };
  for (const Case& c : cases) {
    ContentPage page({c.content}, resources);
    const std::vector<CPDF_PageObject*> objects = Objects(page.Parse());
    ASSERT_FALSE(objects.empty()) << c.name;
    const auto* last = static_cast<const CPDF_TextObject*>(objects.back());
    // The comparison is exact on purpose. The expected values are added up in the same order as
    // the glyphs, since 36 + 4 × 4.8 can differ from four separate additions in the last bits of a
    // double. Rewriting the sums in a shorter form could make the test fail. No `cm` is in force,
    // so the user space origin and the page origin must agree.
    EXPECT_EQ(last->UserOriginX(), c.x) << c.name;
    EXPECT_EQ(last->UserOriginY(), c.y) << c.name;
    EXPECT_EQ(last->OriginX(), c.x) << c.name;
    EXPECT_EQ(last->OriginY(), c.y) << c.name;
  }
}

// Three texts are compared: one without kerning, one with an amount at each end, and one that is
// raised. The flow record lets a writer repeat the movement instead of working it out again from
// the glyph positions.
TEST(ContentInterpreter, TextKeepsHowAReaderMovedThroughIt) {
  // The position before a leading kerning amount, the amount, and the position after the
  // glyphs (Courier 8: 4.8 a glyph); none for raised text, whose glyphs start off the point.
  const std::string resources =
      "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Courier >> >> >>";
  ContentPage page({"BT /F1 8 Tf 1 0 0 1 36 700 Tm (ab) Tj [-250 (c) 100] TJ 2 Ts (d) Tj ET"},
                   resources);
  const std::vector<CPDF_PageObject*> objects = Objects(page.Parse());
  ASSERT_EQ(objects.size(), 3u);
  const CPDF_TextFlow* first = static_cast<const CPDF_TextObject*>(objects[0])->Flow();
  const CPDF_TextFlow* second = static_cast<const CPDF_TextObject*>(objects[1])->Flow();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->startX, 36);
  EXPECT_EQ(first->leadKerning, 0);
  EXPECT_EQ(first->endX, 36 + 4.8 + 4.8);
  // The start lies before the leading -250 is applied, so it equals the end of the previous text
  // exactly. The glyph itself is drawn 2 units further on.
  EXPECT_EQ(second->startX, first->endX);
  EXPECT_EQ(second->leadKerning, -250);
  // The leading amount adds 2 and the glyph 4.8. The trailing 100 would take 0.8 off again but is
  // left out, because the end is taken right after the last glyph.
  EXPECT_EQ(second->endX, 36 + 4.8 + 4.8 + 2 + 4.8);
  EXPECT_EQ(second->endY, 700);
  EXPECT_EQ(static_cast<const CPDF_TextObject*>(objects[2])->Flow(), nullptr);
}

TEST(ContentInterpreter, TextKnowsWhetherTheSourcePlacedItsLine) {
  // A line start is the source's own numbers after Tm, or after one move from BT; a sum of
  // moves, a move from a translated or scaled Tm, or text after glyphs on the line are not.
  struct Case {
    const char* content;
    TextLineSource source;
  };
  // `T*` with a leading of 12 is a single move from BT, so it counts as kMove just as `Td` does.
  // In the last row B is drawn on the line that `Td` placed, but its own start also includes the
  // width of A, which makes it a sum.
  const Case cases[] = {
      {"BT /F1 10 Tf 1 0 0 1 30 40 Tm (A) Tj ET", TextLineSource::kMatrix},
      {"BT /F1 10 Tf 30 40 Td (A) Tj ET", TextLineSource::kMove},
      {"BT /F1 10 Tf 12 TL T* (A) Tj ET", TextLineSource::kMove},
      {"BT /F1 10 Tf 30 40 Td 0 -12 Td (A) Tj ET", TextLineSource::kSum},
      {"BT /F1 10 Tf 1 0 0 1 30 40 Tm 0 -12 Td (A) Tj ET", TextLineSource::kSum},
      {"BT /F1 10 Tf 2 0 0 2 0 0 Tm 0 -12 Td (A) Tj ET", TextLineSource::kSum},
      {"BT /F1 10 Tf 30 40 Td (A) Tj (B) Tj ET", TextLineSource::kSum},
  };
  for (const Case& c : cases) {
    ContentPage page({c.content}, kFontResources);
    const std::vector<CPDF_PageObject*> objects = Objects(page.Parse());
    ASSERT_FALSE(objects.empty()) << c.content;
    // Only the last text of a row is checked. Where a row shows two texts, the first one just
    // brings the position into the state under test.
    const CPDF_TextFlow* flow = static_cast<const CPDF_TextObject*>(objects.back())->Flow();
    // The flow can be null, as it is for raised text, so this must stop the test before
    // `lineSource` is read.
    ASSERT_TRUE(flow) << c.content;
    EXPECT_EQ(flow->lineSource, c.source) << c.content;
  }
}

// Every input differs from its default value, so a factor that is left out, or applied in the
// wrong order, changes at least one of the numbers below.
TEST(ContentInterpreter, TextKeepsWhatItWasShownWith) {
  // The CTM, the text matrix before it (with the horizontal scale) and the origin before it
  // (with the rise) are kept beside the composed values.
  ContentPage page({"q 2 0 0 2 10 20 cm BT /F1 10 Tf 150 Tz 1 0 0.5 1 3 4 Tm 5 Ts (A) Tj ET Q"},
                   kFontResources);
  const std::vector<CPDF_PageObject*> objects = Objects(page.Parse());
  ASSERT_EQ(objects.size(), 1u);
  const auto* text = static_cast<const CPDF_TextObject*>(objects[0]);
  const CPDF_TextParams& params = *text->textParams.Get();
  EXPECT_EQ(params.ctm, CQZ_Affine(2, 0, 0, 2, 10, 20));
  // The 150 percent scale multiplies the first column pair of the text matrix, so 1 0 becomes 1.5
  // 0, while the slanted pair 0.5 1 stays as it is.
  EXPECT_EQ(params.UserMatrix(0, 0), CQZ_Affine(1.5, 0, 0.5, 1, 0, 0));
  // The user matrix taken through the CTM, which doubles each entry: 1.5 0 0.5 1 becomes 3 0 1 2.
  EXPECT_EQ(params.TextMatrix(0, 0), CQZ_Affine(3, 0, 1, 2, 0, 0));
  // The scale as given and the text matrix without it, in the order a, c, b, d.
  EXPECT_EQ(params.horzScalePercent, 150);
  // The array is copied into a vector so that the comparison covers the elements and a failure
  // prints them.
  EXPECT_EQ(std::vector<double>(std::begin(params.lineMatrix), std::end(params.lineMatrix)),
            (std::vector<double>{1, 0.5, 0, 1}));
  // The rise of 5 goes through the slanted matrix: x is 0.5 × 5 + 3 = 5.5, and y on the next line
  // is 5 + 4 = 9.
  EXPECT_EQ(text->UserOriginX(), 5.5);
  EXPECT_EQ(text->UserOriginY(), 9);
  // The CTM takes the user origin to the page: 2 × 5.5 + 10 = 21, and for y 2 × 9 + 20 = 38.
  EXPECT_EQ(text->OriginX(), 21);
  EXPECT_EQ(text->OriginY(), 38);
}

// What the source selected is kept beside what the text is laid out with, so that it can be
// written back: the names of fonts that gave no font, the mode a Type 3 glyph paints in
// spite of, code lengths that differ from the CMap's, and paths painted inside a text object.
TEST(ContentInterpreter, TextKeepsWhatItsSourceSelected) {
  // The only codespace range has two bytes and its first byte runs from 81 to 9F. A string that
  // begins with 00 therefore starts outside it, which the split codes further down depend on.
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
      "1 begincodespacerange\n<8140> <9FFC>\nendcodespacerange\n"
      "endcmap CMapName currentdict /CMap defineresource pop end end";
  // Object 20 is a plain font and object 30 a Type 3 font whose one glyph is the stream in 31.
  // Object 34 is a composite font that uses the CMap in 36. Object 37 is listed in the resources
  // but has a null descendant, so its lookup succeeds and its loading fails, unlike /Nope, which
  // is not listed at all.
  const std::vector<std::pair<int, std::string>> extra = {
      {20, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
      {30, "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 "
           "0.001 0 0] /FirstChar 65 /LastChar 65 /Widths [500] /Encoding << /Differences "
           "[65 /a] >> /CharProcs << /a 31 0 R >> /Resources << >> >>"},
      {31, StreamBody("", "500 0 0 0 400 700 d1 0 0 400 700 re f")},
      {34, "<< /Type /Font /Subtype /Type0 /BaseFont /C /Encoding 36 0 R "
           "/DescendantFonts [35 0 R] >>"},
      {35, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /C /DW 1000 >>"},
      {36, StreamBody("/Type /CMap", cmap)},
      {37, "<< /Type /Font /Subtype /Type0 /BaseFont /Bad /Encoding /Identity-H "
           "/DescendantFonts [ null ] >>"},
  };
  // Draws ten texts and two paths. The checks below address them by index: 0 to 4 are A to E with
  // the changing fonts, 5 to 7 are the Type 3 glyph in modes 3, 1 and 0, 8 and 9 are the CMap
  // strings, and 10 and 11 are the paths before and after ET. Adding a text here shifts those
  // indexes.
  ContentPage page({"BT /F1 10 Tf (A) Tj /Bad 10 Tf (B) Tj /Nope 10 Tf (C) Tj /Bad 10 Tf (D) Tj "
                    "/F1 10 Tf (E) Tj /T3 10 Tf 3 Tr (A) Tj 1 Tr (A) Tj 0 Tr (A) Tj "
                    "/C 10 Tf <0041814181> Tj <8141> Tj 0 0 m 5 0 l S ET 0 0 m 5 0 l S"},
                   "<< /Font << /F1 20 0 R /T3 30 0 R /C 34 0 R /Bad 37 0 R >> >>", extra);
  const std::vector<CPDF_PageObject*> objects = Objects(page.Parse());
  // Besides describing the content, this fixes the number of objects, and the indexing below
  // relies on that.
  ASSERT_EQ(Kinds(page.page), "T T T T T T T T T T P P");
  const auto params = [&objects](size_t i) -> const CPDF_TextParams& {
    return *objects[i]->textParams.Get();
  };
  // One row for each of the first five texts. A font that is listed but cannot be loaded leaves
  // the current font in force and only records its name. A name that is not listed switches to the
  // stock font. So the fourth text carries both names: /Nope chose the font it shows in, and /Bad
  // then failed to replace it.
  const struct {
    const char* missing;
    const char* unloaded;
    bool stock;
  } fonts[] = {
      {"", "", false},        // F1
      {"", "Bad", false},     // F1 stays
      {"Nope", "", true},     // Helvetica shows it
      {"Nope", "Bad", true},  // and stays
      {"", "", false},        // F1 again
  };
  for (size_t i = 0; i < std::size(fonts); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(params(i).missingFontName, CQZ_ByteView(fonts[i].missing));
    EXPECT_EQ(params(i).unloadedFontName, CQZ_ByteView(fonts[i].unloaded));
    ASSERT_TRUE(params(i).font);
    // The stock font has no dictionary in the document, and that is how it is told from a font the
    // page supplied.
    EXPECT_EQ(params(i).font->FontDict() == nullptr, fonts[i].stock);
  }
  // Type 3 glyphs paint themselves in every mode; a stroking mode does not widen the box.
  EXPECT_EQ(params(5).renderMode, 3);
  // The mode from the source stays 3 so that it can be written back, while the mode used for
  // painting is 0. Using the source mode for painting would hide the glyph.
  EXPECT_EQ(params(5).PaintMode(), 0);
  EXPECT_EQ(params(6).renderMode, 1);
  EXPECT_EQ(params(6).PaintMode(), 0);
  EXPECT_FLOAT_EQ(objects[6]->Box().top - objects[6]->Box().bottom,
                  objects[7]->Box().top - objects[7]->Box().bottom);
  // A leading byte outside the codespace makes a two-byte code of a value that one byte
  // holds, and the last byte is cut at the end of the string: the lengths are kept. Codes
  // that are as long as the CMap writes them need none.
  const auto* split = static_cast<const CPDF_TextObject*>(objects[8]);
  // The bytes 00 41 81 41 81 split into 00 41, then 81 41, then a lone 81. The first code has the
  // value 0x41, which by itself would suggest one byte. Writing it back without the kept length
  // would lose the 00.
  ASSERT_EQ(split->CountItems(), 3);
  ASSERT_TRUE(split->HasCodeBytes());
  EXPECT_EQ(split->CodeAt(0), 0x41u);
  EXPECT_EQ(split->CodeBytesAt(0), 2);
  EXPECT_EQ(split->CodeBytesAt(1), 2);
  EXPECT_EQ(split->CodeAt(2), 0x81u);
  EXPECT_EQ(split->CodeBytesAt(2), 1);
  EXPECT_FALSE(static_cast<const CPDF_TextObject*>(objects[9])->HasCodeBytes());
  EXPECT_FALSE(static_cast<const CPDF_TextObject*>(objects[0])->HasCodeBytes());
  // Both paths have the same operators. They differ only in lying before or after ET, so the flag
  // depends on the place alone.
  EXPECT_TRUE(objects[10]->InTextObject());
  EXPECT_FALSE(objects[11]->InTextObject());
}

// Clipping text collects between BT and ET and takes effect at ET. The test therefore looks at the
// clip of the line drawn after it.
TEST(ContentInterpreter, TextClipping) {
  struct Case {
    const char* name;
    const char* content;
    int textClipEntries;  // on the path drawn after ET
  };
  // A text block adds one entry more than it has clipping texts: A and B give 3, and a single A
  // gives 2. In the second row the mode is back at 0 when ET comes, so the text collected in mode
  // 7 is not applied at all.
  const Case cases[] = {
      {"mode 7 clips at ET", "BT /F1 12 Tf 7 Tr (A) Tj (B) Tj ET 0 0 m 300 300 l S", 3},
      {"mode 0 before ET discards the clipping copies",
       "BT /F1 12 Tf 7 Tr (A) Tj 0 Tr ET 0 0 m 300 300 l S", 0},
      {"mode 4 clips and shows", "BT /F1 12 Tf 4 Tr (A) Tj ET 0 0 m 300 300 l S", 2},
  };
  for (const Case& c : cases) {
    ContentPage page({c.content}, kFontResources);
    const std::vector<CPDF_PageObject*> objects = Objects(page.Parse());
    ASSERT_FALSE(objects.empty()) << c.name;
    // The line is the last object in each row. In mode 4 the text is an object too and comes
    // before it, so the first object would be the wrong one to test.
    const CPDF_ClipData* clip = objects.back()->clipData.Get();
    EXPECT_EQ(clip ? clip->TextCount() : 0, c.textClipEntries) << c.name;
  }
}

// Mode 6 fills, strokes and clips, so the same glyph exists twice: as the shown object, and as a
// copy in the clip of the line that follows.
TEST(ContentInterpreter, StrokedClippingTextClipsToItsOutlines) {
  // The shown text reaches out by half its 10-unit line width; its clip does not.
  ContentPage page({"BT /F1 12 Tf 10 w 6 Tr 50 50 Td (A) Tj ET 0 0 m 300 300 l S"},
                   kFontResources);
  const std::vector<CPDF_PageObject*> objects = Objects(page.Parse());
  ASSERT_EQ(objects.size(), 2u);
  const CPDF_ClipData* clip = objects[1]->clipData.Get();
  // One clipping text and the extra entry of its block. The first entry is the text, and its box
  // is compared below.
  ASSERT_TRUE(clip && clip->TextCount() == 2);
  const CQZ_BoxF shown = objects[0]->Box();
  const CQZ_BoxF outline = clip->TextAt(0)->Box();
  // Half of the line width 10 is 5, so the outline starts 5 further right than the stroked box
  // and, on the next line, ends 5 lower at the top.
  EXPECT_FLOAT_EQ(outline.left, shown.left + 5);
  EXPECT_FLOAT_EQ(outline.top, shown.top - 5);
  const std::optional<CQZ_BoxF> box = clip->ClipBox();
  ASSERT_TRUE(box);
  // The box of the whole clip must come from the outline as well. If it used the stroked box, it
  // would reach 5 units too far to the right.
  EXPECT_FLOAT_EQ(box->right, outline.right);
}

// The first block has 300 clipping texts and takes 301 entries. The second would add 901, for a
// total of 1202. Mode and font carry over from the first block, as ET does not reset them.
TEST(ContentInterpreter, TextClipsAreBounded) {
  std::string content = "BT /F1 12 Tf 7 Tr ";
  for (int i = 0; i < 300; ++i) content += "(A) Tj ";
  content += "ET BT ";
  for (int i = 0; i < 900; ++i) content += "(A) Tj ";
  content += "ET 0 0 m 300 300 l S";
  ContentPage page({content}, kFontResources);
  const std::vector<CPDF_PageObject*> objects = Objects(page.Parse());
  // Text in mode 7 paints nothing, so the 1200 strings leave no objects and only the final line
  // remains.
  ASSERT_EQ(objects.size(), 1u);
  // The second group would pass 1025 entries and is dropped.
  EXPECT_EQ(objects[0]->clipData->TextCount(), 301);
}

TEST(ContentInterpreter, ClipPathsAreBounded) {
  // Each object keeps the clip in force, so without a bound the clip copies grow
  // quadratically.
  std::string content;
  for (int i = 0; i < 3000; ++i) content += "0 0 m 300 300 l W n 0 0 m 300 300 l S ";
  ContentPage page({content}, "");
  const std::vector<CPDF_PageObject*> objects = Objects(page.Parse());
  // Reaching the limit stops the clip from growing but not the drawing: all 3000 lines are still
  // there.
  ASSERT_EQ(objects.size(), 3000u);
  EXPECT_EQ(objects.back()->clipData->PathCount(), kMaxClipPaths);
}

// Covers the two ways a property list is given, by a name in the resources and written in place,
// and then the option that switches marks off.
TEST(ContentInterpreter, MarkedContent) {
  const std::string resources = "<< /Properties << /MC0 20 0 R >> >>";
  const std::vector<std::pair<int, std::string>> extra = {{20, "<< /Type /OCG /Name (L) >>"}};
  {
    ContentPage page({"/OC /MC0 BDC 0 0 m 1 1 l S EMC 0 0 m 1 1 l S"}, resources, extra);
    const std::vector<CPDF_PageObject*> objects = Objects(page.Parse());
    ASSERT_EQ(objects.size(), 2u);
    CPDF_DictObj* group = nullptr;
    ASSERT_TRUE(objects[0]->Marks().FindTagParam("OC", &group));
    ASSERT_TRUE(group);
    // The mark leads to the dictionary object in the document and not to a copy without identity,
    // so the object number can be used to recognise the group.
    EXPECT_EQ(group->ObjNum(), 20u);
    // The second line comes after EMC, so the mark must not stay on it.
    EXPECT_TRUE(objects[1]->Marks().IsEmpty());
  }
  {
    ContentPage page({"/OC <</A 1>> BDC 0 0 m 1 1 l S EMC"}, resources, extra);
    const std::vector<CPDF_PageObject*> objects = Objects(page.Parse());
    ASSERT_EQ(objects.size(), 1u);
    CPDF_DictObj* dict = nullptr;
    ASSERT_TRUE(objects[0]->Marks().FindTagParam("OC", &dict));
    ASSERT_TRUE(dict);
    // A dictionary written in the content stream is no indirect object and has the number 0. This
    // is how callers can tell it from a named one.
    EXPECT_EQ(dict->ObjNum(), 0u);
  }
  {
    ParseOptions options;
    options.markedContent = 0;
    ContentPage page({"/A BMC 0 0 m 1 1 l S EMC"}, resources, extra);
    // The option removes the marks but not the line drawn between them.
    EXPECT_TRUE(Objects(page.Parse(&options))[0]->Marks().IsEmpty());
  }
}

namespace {

// "tag", "tag/Name" (kind 1 by resource object number "tag@20", kind 4 by the name as written
// "tag?Name"), "tag<<MCID n>>" or "tag<<>>".
std::string EntryText(const CPDF_MarkEntry& entry) {
  // The tag is copied by pointer and length, so the result does not depend on a terminating null.
  std::string text(entry.Tag().Data(), static_cast<size_t>(entry.Tag().GetLength()));
  switch (entry.Kind()) {
    case MarkParamKind::kPropertyRef:
      // The object number is printed instead of the name, which shows that the name was resolved
      // to the right dictionary.
      return text + "@" + std::to_string(entry.Dict()->ObjNum());
    case MarkParamKind::kDirectDict:
      return text + (HasKey(entry.Dict(), "MCID")
                         ? "<<MCID " + std::to_string(IntAt(entry.Dict(), "MCID")) + ">>"
                         : std::string("<<>>"));
    // The name could not be resolved to a dictionary. It is kept as written and there is no
    // dictionary to read here.
    case MarkParamKind::kPropertyName:
      return text + "?" +
             std::string(entry.PropertyName().Data(),
                         static_cast<size_t>(entry.PropertyName().GetLength()));
    // These kinds print as the bare tag, so an expected "P[OC]" also says that no property list
    // was kept.
    case MarkParamKind::kMcid:
    case MarkParamKind::kNoParam:
      break;
  }
  return text;
}

// Per object: its kind letter, its marks outermost first in brackets, and a point after a
// colon, e.g. "M[A Span<<>>]" or "M[A]:X".
std::string MarksOf(const CPDF_ObjectHost& host) {
  std::string text;
  for (const CPDF_PageObject* obj : Objects(host)) {
    if (!text.empty()) text += " ";
    // Indexed by the numeric value of the kind, so the letters have to follow the order of the
    // enum, with "?" at value 0. A kind added in the middle of the enum would shift the letters
    // after it.
    const char* const letters = "?TPISFM";
    text += letters[static_cast<int>(obj->Kind())];
    text += "[";
    for (int i = 0; i < obj->Marks().Count(); ++i) {
      if (i) text += " ";
      text += EntryText(obj->Marks().EntryAt(i));
    }
    text += "]";
    // The cast below is valid for this kind only, so other objects end here.
    if (obj->Kind() != PageObjectKind::kMarkedContent) continue;
    // The point is set for MP and DP. It is null for an object that only stands for an empty
    // sequence, and then no colon is printed.
    if (const CPDF_MarkEntry* point = static_cast<const CPDF_MarkedContentObject*>(obj)->Point()) {
      text += ":";
      text += EntryText(*point);
    }
  }
  return text;
}

}  // namespace

// A marked sequence that draws nothing would vanish from a list of drawn objects. The interpreter
// keeps it as an object without drawing, and each row checks where that object stands and which
// marks it has.
TEST(ContentInterpreter, MarkedContentWithoutObjects) {
  struct Case {
    const char* name;
    std::vector<std::string> contents;
    const char* marks;
  };
  // Such an object is made only if the sequence is still empty at its end. In "nested empty
  // sequences" the object for B already lies inside A, so A gets none of its own. A clip path and
  // text in mode 7 make no objects and therefore do not fill a sequence.
  const Case cases[] = {
      {"an empty inline span", {"/Span <</MCID 3>> BDC EMC"}, "M[Span<<MCID 3>>]"},
      {"an artifact around a clip only", {"/Artifact BMC 0 0 9 9 re W n EMC 0 0 m 1 1 l S"},
       "M[Artifact] P[]"},
      {"an empty named list", {"/OC /MC0 BDC EMC"}, "M[OC@20]"},
      {"nested empty sequences: one object for the innermost", {"/A BMC /B BMC EMC EMC"},
       "M[A B]"},
      {"an empty sequence after an object inside the same sequence",
       {"/A BMC 0 0 m 1 1 l S /B BMC EMC EMC"}, "P[A] M[A B]"},
      {"two empty sequences in a row", {"/A BMC /B BMC EMC /C BMC EMC EMC"}, "M[A B] M[A C]"},
      {"a sequence around a point holds the point", {"/A BMC /X MP EMC"}, "M[A]:X"},
      {"points in their place", {"0 0 m 1 1 l S /X MP 0 0 m 2 2 l S"}, "P[] M[]:X P[]"},
      {"a point with an inline list", {"/X <</MCID 1>> DP"}, "M[]:X<<MCID 1>>"},
      {"a point with a named list", {"/X /MC0 DP"}, "M[]:X@20"},
      {"a point with a name that is not listed", {"/X /Nope DP"}, "M[]:X?Nope"},
      {"clipping text alone leaves the sequence empty",
       {"BT /F1 9 Tf /Span <<>> BDC 7 Tr (A) Tj EMC ET"}, "M[Span<<>>]"},
      {"a sequence left open at the end", {"0 0 m 1 1 l S /Artifact BMC"}, "P[] M[Artifact]"},
      {"a sequence left open around an object", {"/Artifact BMC 0 0 m 1 1 l S"}, "P[Artifact]"},
      {"an empty sequence across two content streams", {"/A BMC", "EMC"}, "M[A]"},
      // The BDC that finds nothing still begins its own sequence, so its EMC does not close
      // the enclosing one.
      {"a name that is not listed keeps the sequence balanced",
       {"/A BMC /OC /Nope BDC EMC 0 0 m 1 1 l S EMC"}, "M[A OC?Nope] P[A]"},
      {"a name listed as no dictionary is kept as written", {"/OC /Num BDC 0 0 m 1 1 l S EMC"},
       "P[OC?Num]"},
      {"a property list of another kind keeps the tag", {"/OC 5 BDC 0 0 m 1 1 l S EMC"},
       "P[OC]"},
      {"a BDC without its property list is a BMC of its tag", {"/Span BDC EMC"}, "M[Span]"},
  };
  // /Num is listed but is a number, and /Nope is not listed. Both lookups give no dictionary and
  // both keep the name as written.
  const std::string resources =
      "<< /Properties << /MC0 20 0 R /Num 5 >> /Font << /F1 << /Type /Font /Subtype /Type1 "
      "/BaseFont /Helvetica >> >> >>";
  const std::vector<std::pair<int, std::string>> extra = {{20, "<< /Type /OCG /Name (L) >>"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContentPage page(c.contents, resources, extra);
    EXPECT_EQ(MarksOf(page.Parse()), c.marks);
  }
}

TEST(ContentInterpreter, MarkedContentObjectsNeedMarkedContent) {
  ParseOptions options;
  options.markedContent = 0;
  ContentPage page({"/A BMC EMC /X MP /Y <<>> DP"}, "");
  EXPECT_EQ(Kinds(page.Parse(&options)), "");
}

TEST(ContentInterpreter, AFormsEmptySequenceStaysInTheForm) {
  // The form's box is its drawn object's alone.
  const std::string form = "/Artifact BMC EMC 2 2 5 5 re f";
  ContentPage page({"/Fm Do"}, "<< /XObject << /Fm 20 0 R >> >>",
                   {{20, StreamBody("/Type /XObject /Subtype /Form /BBox [0 0 10 10]", form)}});
  const std::vector<CPDF_PageObject*> objects = Objects(page.Parse());
  // The letters in brackets are the form's own objects. The M stands inside them and not beside
  // the F, so the sequence stays with the content it came from.
  EXPECT_EQ(Kinds(page.page), "F[M P]");
  ASSERT_EQ(objects.size(), 1u);
  // The rectangle `2 2 5 5 re` covers 2 to 7 on both axes. An M object that counted with an empty
  // box at the origin would pull the low edges down to 0.
  EXPECT_EQ(objects[0]->Box(), CQZ_BoxF(2, 7, 2, 7));
}

// Page and form each mark one rectangle with the same tag, so only the sequence number can tell
// the two sequences apart.
TEST(ContentInterpreter, SequencesOfAFormDrawnInlineAreNumberedOnFromThePage) {
  // The form's objects join the page's list: equal numbers would make one sequence of two.
  const std::string form = "/A BMC 0 0 5 5 re f EMC";
  ContentPage page({"/A BMC 0 0 9 9 re f EMC /Fm Do"}, "<< /XObject << /Fm 20 0 R >> >>",
                   {{20, StreamBody("/Type /XObject /Subtype /Form /BBox [0 0 10 10]", form)}});
  ParseOptions options;
  // With forms drawn inline, both rectangles end up in one list. As a form object, the second
  // would stay in a list of its own.
  options.formsAsObjects = 0;
  const std::vector<CPDF_PageObject*> objects = Objects(page.Parse(&options));
  ASSERT_EQ(objects.size(), 2u);
  ASSERT_EQ(objects[1]->Marks().Count(), 1);
  EXPECT_NE(objects[0]->Marks().EntryAt(0).Sequence(), objects[1]->Marks().EntryAt(0).Sequence());
}

// The entry of a sequence with an ActualText learns the state in force at its EMC, which is not
// known when the objects inside it are made. The test checks that the state reaches entries that
// were handed out earlier.
TEST(ContentInterpreter, ReplacementTextKeepsTheStateAtItsEnd) {
  // The span ends after a restore, under a later cm and the font of the outer text state; the
  // object inside a nested sequence holds a copy of the span's entry that must learn it too.
  const std::string content =
      "BT /F1 9 Tf ET /Span <</ActualText (Xe)>> BDC /X BMC q 2 0 0 2 0 0 cm BT /F1 12 Tf (X) "
      "Tj ET Q EMC 0 0 m 1 1 l S 1 0 0 1 3 4 cm EMC /P <</MCID 1>> BDC 0 0 m 1 1 l S EMC";
  ContentPage page({content}, kFontResources);
  const std::vector<CPDF_PageObject*> objects = Objects(page.Parse());
  ASSERT_EQ(objects.size(), 3u);
  // The text X and the first line both lie in the Span, and it is their outermost mark, hence
  // entry 0. X was made inside the nested sequence, long before the Span ended.
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const CPDF_MarkEnd* end = objects[i]->Marks().EntryAt(0).End();
    ASSERT_TRUE(end);
    ASSERT_TRUE(end->ctmSteps);
    // `Q` takes the scaling by 2 away again, so one step is left at the end: the later `cm`, which
    // moves by 3 and 4.
    EXPECT_EQ(end->ctmSteps->depth, 1);
    EXPECT_EQ(end->ctmSteps->matrix.e, 3);
    EXPECT_EQ(end->ctmSteps->matrix.f, 4);
    EXPECT_TRUE(end->font);
    // The size is 9 and not 12, because the 12-point font was selected between `q` and `Q` and is
    // undone before the Span ends.
    EXPECT_EQ(end->fontSize, 9);
  }
  // A sequence without a replacement text keeps no end.
  EXPECT_FALSE(objects[0]->Marks().EntryAt(1).End());
  EXPECT_FALSE(objects[2]->Marks().EntryAt(0).End());
}

// Opens 20000 saved states and 20000 sequences, draws a line, closes them all and draws another.
// Both lines must survive, the first with a limited number of marks.
TEST(ContentInterpreter, DeepNestingIsBounded) {
  std::string content;
  for (int i = 0; i < 20000; ++i) content += "q /T BMC ";
  content += "0 0 m 1 1 l S";
  for (int i = 0; i < 20000; ++i) content += " EMC Q";
  content += " 0 0 m 1 1 l S";
  ContentPage page({content}, "");
  const std::vector<CPDF_PageObject*> objects = Objects(page.Parse());
  ASSERT_EQ(objects.size(), 2u);
  // Sequences past the limit are not stored as marks, but they are still counted. Otherwise their
  // EMC operators would close the stored ones too early.
  EXPECT_EQ(objects[0]->Marks().Count(), kMaxMarkDepth);
  // Every EMC and Q pairs with its opening operator, counted ones included.
  EXPECT_TRUE(objects[1]->Marks().IsEmpty());
}

// The form draws /Im, which the page lists as object 21. Whether an image appears inside the form
// shows which resource dictionary the name was looked up in.
TEST(ContentInterpreter, FormsAndResourceLookup) {
  struct Case {
    const char* name;
    std::string formResources;
    const char* kinds;
  };
  // The fallback to the page works for a whole category and not for single names. Once the form
  // has an XObject dictionary, a name missing from it stays missing, even though the page has it.
  const Case cases[] = {
      {"a form's XObject dictionary without the name does not fall back",
       "/Resources << /XObject << /Other 21 0 R >> >>", "F[]"},
      {"a form without an XObject dictionary uses the page's", "/Resources << >>", "F[I]"},
      {"a form without resources uses the page's", "", "F[I]"},
  };
  for (const Case& c : cases) {
    const std::string form = "/Im Do";
    ContentPage page({"/Fm Do"}, "<< /XObject << /Fm 20 0 R /Im 21 0 R >> >>",
                     {{20, StreamBody("/Type /XObject /Subtype /Form /BBox [0 0 10 10] " + c.formResources,
                                      form)},
                      {21, "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 "
                           "/BitsPerComponent 8 /ColorSpace /DeviceGray /Length 1 >>\nstream\n"
                           "x\nendstream"}});
    EXPECT_EQ(Kinds(page.Parse()), c.kinds) << c.name;
  }
}

// Without form objects, each `Do` adds the form's path straight to the page, so two calls give two
// paths.
TEST(ContentInterpreter, FormsDrawnInline) {
  const std::string form = "0 0 m 5 5 l S";
  ContentPage page({"/Fm Do /Fm Do"}, "<< /XObject << /Fm 20 0 R >> >>",
                   {{20, StreamBody("/Subtype /Form /BBox [0 0 10 10] /Matrix [1 0 0 1 50 50]", form)}});
  ParseOptions options;
  options.formsAsObjects = 0;
  const std::vector<CPDF_PageObject*> objects = Objects(page.Parse(&options));
  ASSERT_EQ(objects.size(), 2u);
  // The form's /Matrix has to end up in the path itself, because there is no form object left to
  // hold it.
  EXPECT_EQ(static_cast<const CPDF_PathObject*>(objects[0])->Matrix(),
            CQZ_Affine(1, 0, 0, 1, 50, 50));
}

// Returns how many forms lie inside one another at the deepest place, and 0 if there are none. A
// form without content still counts as 1. The recursion ends because the parser limits how deep
// forms nest.
int FormDepth(const CPDF_ObjectHost& host) {
  int depth = 0;
  for (const CPDF_PageObject* obj : Objects(host)) {
    if (obj->Kind() != PageObjectKind::kForm) continue;
    const CPDF_FormContent* content = static_cast<const CPDF_FormObject*>(obj)->Content();
    depth = std::max(depth, 1 + (content ? FormDepth(*content) : 0));
  }
  return depth;
}

// Counts the forms on all levels, while `FormDepth` follows only the longest chain. A form that
// draws itself twice can stay shallow and still be very numerous, so the two bounds need separate
// checks.
size_t CountForms(const CPDF_ObjectHost& host) {
  size_t count = 0;
  for (const CPDF_PageObject* obj : Objects(host)) {
    if (obj->Kind() != PageObjectKind::kForm) continue;
    const CPDF_FormContent* content = static_cast<const CPDF_FormObject*>(obj)->Content();
    count += 1 + (content ? CountForms(*content) : 0);
  }
  return count;
}

TEST(ContentInterpreter, FormsDrawingThemselvesStop) {
  struct Case {
    const char* name;
    std::string content;
  };
  // The first form grows as a chain and runs into the depth limit. The second doubles at each
  // level, so a depth limit alone would still allow far too many parses, and the limit per page
  // has to stop it.
  const Case cases[] = {
      {"itself once", "0 0 m 1 1 l S /Fm Do"},
      {"itself twice: a tree of 2^40 forms unless bounded", "/Fm Do /Fm Do"},
  };
  for (const Case& c : cases) {
    for (int asObjects = 1; asObjects >= 0; --asObjects) {
      // The form has no resources of its own, so /Fm is looked up in the page's dictionary and
      // leads back to the same form.
      ContentPage page({"/Fm Do"}, "<< /XObject << /Fm 20 0 R >> >>",
                       {{20, StreamBody("/Subtype /Form /BBox [0 0 10 10]", c.content)}});
      ParseOptions options;
      options.formsAsObjects = asObjects;
      const CPDF_ParsedPage& parsed = page.Parse(&options);
      if (asObjects) {
        // Levels 1 to 40 are parsed; the form object at level 41 stays empty.
        EXPECT_EQ(FormDepth(parsed), kMaxContentLevel + 1) << c.name;
        // A parsed form makes at most two form objects, one per `Do`, and the page itself adds
        // one. This gives twice the number of parses plus one.
        EXPECT_LE(CountForms(parsed), size_t{2} * kMaxFormParsesPerPage + 1) << c.name;
      } else {
        // Drawn inline, the first form adds one path per parse, so the number of parses also
        // bounds the objects. The second draws nothing but itself and adds none.
        EXPECT_LE(parsed.CountObjects(), kMaxFormParsesPerPage) << c.name;
      }
    }
  }
}

}  // namespace

namespace {

// Parses a glyph procedure directly, without a font, and checks the record filled from its first
// operator, `d1` or `d0`.
TEST(ContentInterpreter, Type3GlyphRecord) {
  struct Case {
    const char* name;
    std::string proc;
    int32_t kind, wx;
    int32_t box[4];
    bool missing;
  };
  // The numbers are kept as integers in thousandths: 500.4 becomes 500400, and -1.5005 becomes
  // -1500.5, which rounds away from zero to -1501. `d0` gives a width but no box, so its box stays
  // zero. In that row the unknown /Nope must be reported without making the parse fail.
  const Case cases[] = {
      {"d1 with its box, scaled and rounded half away from zero",
       "500.4 0 -1.5005 0 400 700 d1 0 0 10 10 re f", 0, 500400, {-1501, 0, 400000, 700000},
       false},
      {"d0 and a missing resource", "250 0 d0 /Nope Do", 1, 250000, {0, 0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    // The page content is empty. The page is needed only for its document, whose object 20 is the
    // glyph procedure.
    ContentPage page({""}, "",
                     {{20, StreamBody("", c.proc)}});
    CPDF_Doc* doc = page.parser.Document();
    ASSERT_TRUE(doc) << c.name;
    CPDF_Type3GlyphParser parser(doc);
    CPDF_Type3GlyphRecord record;
    ASSERT_TRUE(parser.ParseGlyph(nullptr, AsStream(doc->Table().ObjectAt(20)), nullptr, 1,
                                  &record))
        << c.name;
    EXPECT_EQ(record.kind, c.kind) << c.name;
    EXPECT_EQ(record.wx, c.wx) << c.name;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(record.box[i], c.box[i]) << c.name << " " << i;
    EXPECT_EQ(record.missingResource, c.missing) << c.name;
  }
}

}  // namespace

namespace {

// Has a DefaultRGB but no DefaultGray, so one table shows both the replaced and the unreplaced
// device space.
const char kShadingAndSpaces[] =
    "<< /Shading << /Sh0 << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] "
    "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> >> "
    "/ColorSpace << /DefaultRGB [/CalRGB << /WhitePoint [0.95 1 1.09] >>] >> >>";
const char kDefaultGray[] =
    "<< /ColorSpace << /DefaultGray [/CalGray << /WhitePoint [0.95 1 1.09] >>] >> >>";

// A shading has no outline of its own and fills the clip, so the clip also determines its box.
TEST(ContentInterpreter, ShadingKeepsItsClip) {
  ContentPage page({"10 10 50 50 re W n /Sh0 sh /Nope sh"}, kShadingAndSpaces);
  const std::vector<CPDF_PageObject*> objects = Objects(page.Parse());
  // `/Nope sh` names no shading and adds nothing.
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0]->Kind(), PageObjectKind::kShading);
  ASSERT_TRUE(objects[0]->clipData);
  // The clip is kept although it holds the whole box of the object. Dropping it, as is done for a
  // path inside its clip, would let the shading paint past the rectangle.
  EXPECT_EQ(objects[0]->clipData->PathCount(), 1);
  // `re` takes a width and a height, so 10 with a size of 50 reaches to 60.
  EXPECT_EQ(objects[0]->Box(), CQZ_BoxF(10, 60, 10, 60));
}

TEST(ContentInterpreter, FillColourSpaces) {
  struct Case {
    const char* name;
    const char* content;
    ColorFamily family;
    float first;
    // Rows that name no resources get the ones with DefaultRGB. The member has to stay last so
    // that those rows can leave it out.
    const char* resources = kShadingAndSpaces;
  };
  // A failed operator must leave both the space and the values alone. After `0.1 0.2 0.3 rg`, the
  // call `0.9 sc` gives one value where three are needed, so the first value stays 0.1 and does
  // not become 0.9. Selecting a space with `cs` sets its initial colour, which is why the
  // DeviceRGB row expects 0.
  const Case cases[] = {
      {"a missing space leaves the colour", "0.5 g /Nope cs", ColorFamily::kDeviceGray, 0.5f},
      {"DeviceRGB takes DefaultRGB", "/DeviceRGB cs", ColorFamily::kCalRGB, 0},
      {"sc sets the values", "/DeviceGray cs 0.25 sc", ColorFamily::kDeviceGray, 0.25f},
      {"too few values change nothing", "0.1 0.2 0.3 rg 0.9 sc", ColorFamily::kCalRGB, 0.1f},
      {"rg takes DefaultRGB too, as readers do", "0.1 0.2 0.3 rg", ColorFamily::kCalRGB, 0.1f},
      {"g keeps DeviceGray without DefaultGray", "0.4 g", ColorFamily::kDeviceGray, 0.4f},
      {"g takes DefaultGray", "0.4 g", ColorFamily::kCalGray, 0.4f, kDefaultGray},
      {"the initial gray takes DefaultGray", "", ColorFamily::kCalGray, 0, kDefaultGray},
  };
  for (const Case& c : cases) {
    // The colour operators make no object themselves. The filled path is added so that there is an
    // object that carries the colour.
    ContentPage page({std::string(c.content) + " 0 0 m 10 10 l f"}, c.resources);
    const std::vector<CPDF_PageObject*> objects = Objects(page.Parse());
    ASSERT_EQ(objects.size(), 1u) << c.name;
    const CPDF_ColorValue& fill = objects[0]->colorPair->fill;
    ASSERT_TRUE(fill.Space()) << c.name;
    EXPECT_EQ(fill.Space()->Family(), c.family) << c.name;
    // The values may be empty, so this has to stop the test before the first one is read.
    ASSERT_FALSE(fill.Values().empty()) << c.name;
    EXPECT_FLOAT_EQ(fill.Values()[0], c.first) << c.name;
  }
}

}  // namespace

namespace {

std::string Repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

}  // namespace

// `ParseCut` tells a caller that the objects do not show the whole content because a limit was
// reached. An operator that is merely skipped for its operands does not count as a cut.
TEST(ContentInterpreter, ParseCutAtLimits) {
  struct Case {
    const char* name;
    std::vector<std::string> contents;
    bool cut;
  };
  const std::string self = "<< /XObject << /X 20 0 R >> >>";
  // The form lists itself as /X in its own resources, so the recursion does not depend on any
  // fallback to the page.
  const std::vector<std::pair<int, std::string>> forms = {
      {20, StreamBody("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /XObject "
                      "<< /X 20 0 R >> >>",
                      "0 0 m 1 1 l S /X Do")}};
  // The repeat counts have to lie above the limits of the interpreter: if a limit is raised, its
  // row needs a larger count or it stops testing anything. The clip paths are triangles, so they
  // are not rectangles that could be merged into one another.
  const Case cases[] = {
      {"content read to its end", {"0 0 m 1 1 l S", "BT /F1 12 Tf (A) Tj ET"}, false},
      {"an operator passed over", {"0.5 0 0 1 rg 0 0 m 1 1 l f"}, false},
      {"saved states past the limit", {Repeated("q ", 4097) + "0 0 m 1 1 l S"}, true},
      {"sequences nested past the limit", {Repeated("/P BMC ", 257) + "0 0 m 1 1 l S"}, true},
      {"clip paths past the limit",
       {Repeated("0 0 m 9 0 l 0 9 l h W n ", 1025) + "0 0 m 1 1 l S"}, true},
  };
  for (const Case& c : cases) {
    ContentPage page(c.contents, kFontResources);
    EXPECT_EQ(page.Parse().ParseCut(), c.cut) << c.name;
  }
  // The form draws one line and then itself, and only a limit on forms can end that.
  ContentPage recursive({"/X Do"}, self, forms);
  EXPECT_TRUE(recursive.Parse().ParseCut()) << "a form that draws itself";
  // The counterpart to the recursive form: using a form at all must not set the flag, only running
  // into a limit.
  ContentPage once({"/X Do"}, "<< /XObject << /X 21 0 R >> >>",
                   {{21, StreamBody("/Type /XObject /Subtype /Form /BBox [0 0 10 10]",
                                    "0 0 m 1 1 l S")}});
  EXPECT_FALSE(once.Parse().ParseCut()) << "a form drawn once";
}
