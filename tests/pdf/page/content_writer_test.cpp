/*
 * Parses small content streams into page objects, writes the objects back with CPDF_ContentWriter
 * and checks the result in two ways. Some tests compare the written text byte for byte. Others
 * store it with RewriteContent, bind a second page to the same document and page dictionary, parse
 * again and compare the objects before and after. The first description has to come from the
 * original parse, and the second parse has to follow the rewrite, because it reads the streams the
 * rewrite stored. The ContentPage owns the parser and the document, so it must outlive the second
 * page.
 */
#include "pdf/page/content_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdio>
#include <string>
#include <vector>

#include "pdf/objects/dict_object.h"
#include "pdf/objects/stream_object.h"
#include "pdf/page/clip_data.h"
#include "pdf/page/form_object.h"
#include "pdf/page/image_object.h"
#include "pdf/page/path_object.h"
#include "pdf/page/text_object.h"
#include "tests/pdf/page/content_test_page.h"

namespace {

// The font number 20 must match kFont below and stay clear of the numbers ContentPage takes for
// itself: 1 to 3, and 10 upwards with one number per content stream.
constexpr char kFontResources[] = "<< /Font << /F1 20 0 R >> >>";
// Helvetica is one of the standard 14 fonts, so the dictionary can do without widths. Some
// expected positions rest on the standard ones: A is 667 wide, so at size 12 the next string
// starts 0.667 * 12 = 8.004 further on.
const std::vector<std::pair<int, std::string>> kFont = {
    {20, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}};

// Both default colours, as the first object writes them.
const std::string kGray = "/DeviceGray cs 0 scn /DeviceGray CS 0 SCN ";
// Every state item after a "Q" made the writer forget what it had written.
constexpr char kFullState[] =
    "/DeviceGray cs 0 scn /DeviceGray CS 0 SCN 0 J [] 0 d 0 j 1 w 10 M /RelativeColorimetric ri "
    "1 i /QZE1 gs ";

// Runs a new writer over the whole host into a local buffer. With no pause object a single call
// must finish the job, hence the check for true. The string is built from pointer and length,
// because image data and two-byte codes can contain zero bytes that would end a C string early.
std::string Written(CPDF_ObjectHost& host) {
  CPDF_ContentWriter writer(&host);
  CQZ_GrowBuf out;
  EXPECT_TRUE(writer.WriteObjects(out, nullptr, true));
  return std::string(reinterpret_cast<const char*>(out.Data()), out.GetSize());
}

// Returns the stored bytes as they are, with no decoding here, so comparing them with plain
// content text works for a stream without a filter. A null stream and a stream without bytes in
// memory both give an empty string.
std::string StreamText(const CPDF_StreamObj* stream) {
  if (!stream || !stream->MemoryData()) return std::string();
  return std::string(reinterpret_cast<const char*>(stream->MemoryData()), stream->RawSize());
}

// Appends `label` and the value rounded to two places.
void Add(std::string& text, const char* label, double value) {
  char number[32];
  // Values that would round to zero are replaced by 0.0 first. Otherwise -0.001 would print as
  // "-0.00" and 0.001 as "0.00", and two descriptions of the same drawing would differ by a sign.
  // snprintf cuts a very long number to fit the buffer.
  std::snprintf(number, sizeof(number), "%.2f", std::fabs(value) < 0.005 ? 0.0 : value);
  text += label;
  text += number;
}

// What drawing depends on, per object, rounded: kind, box, and the kind's own data.
std::string Describe(const CPDF_ObjectHost& host) {
  std::string text;
  for (const CPDF_PageObject* obj : Objects(host)) {
    const CQZ_BoxF& box = obj->Box();
    // The kind goes in as its enum number, so a reordered enum changes the text but not the
    // comparison, which sets two descriptions from the same build side by side.
    Add(text, "kind ", static_cast<float>(obj->Kind()));
    Add(text, " [", box.left);
    Add(text, " ", box.bottom);
    Add(text, " ", box.right);
    Add(text, " ", box.top);
    // The state parts hang on pointers that may be null. A missing part adds no text, so an object
    // that gains or loses one between the two parses shows up as a difference too.
    if (const CPDF_TextParams* params = obj->textParams.Get()) {
      // Objects of other kinds may carry text parameters as well, but the cast to a text object,
      // and with it the origin and item count, is valid for text alone.
      if (obj->Kind() == PageObjectKind::kText) {
        const auto* t = static_cast<const CPDF_TextObject*>(obj);
        Add(text, "] o", t->OriginX());
        Add(text, ",", t->OriginY());
        Add(text, " n", static_cast<float>(t->CountItems()));
      }
      for (double v : params->matrix) Add(text, " tm", v);
      for (double v : params->strokeCtm) Add(text, " sc", v);
      // Clipping is in the clip records; modes 4-7 come back as 0-3 and a clip.
      Add(text, " m", static_cast<float>(params->renderMode & 3));
      Add(text, " s", params->fontSize);
    }
    if (const CPDF_ColorPair* colors = obj->colorPair.Get()) {
      for (float v : colors->fill.Values()) Add(text, " fill", v);
    }
    if (const CPDF_ExtParams* ext = obj->extParams.Get()) Add(text, " ca", ext->fillAlpha);
    if (const CPDF_ClipData* clip = obj->clipData.Get()) {
      // Clips are compared by how many paths and texts they hold, not by their shapes.
      // PathsKeepTheSourcesDigits compares the points of clip paths.
      Add(text, " clip", static_cast<float>(clip->PathCount()));
      Add(text, "/", static_cast<float>(clip->TextCount()));
    }
    Add(text, " marks", static_cast<float>(obj->Marks().Count()));
    text += '\n';
  }
  return text;
}

}  // namespace

// Covers paths, colours, marked content, graphics states, clips, forms, shadings and images. The
// expected texts show the writer's habits: both default colours precede the first path although
// the source set none, later objects write just the state items that changed, and a path under a
// CTM is wrapped in its own `q ... cm ... Q`. A clip opens with `q` ahead of the colours and ends
// with `Q`, after which the state must be written in full again, since `Q` has put back the older
// one.
TEST(ContentWriterTest, WritesTheExpectedText) {
  struct Case {
    const char* label;
    std::string content;
    std::string resources;
    // Compared byte for byte, blanks and line ends included. The `Q` that closes a path's
    // transform or a clip is followed by a space, the one after a form, shading or image by a
    // newline.
    std::string expected;
  };
  // Makes /oc1 a named property list, so `BDC` must come back with the name and not with the
  // dictionary it refers to.
  const std::string oc = "<< /Properties << /oc1 21 0 R >> >>";
  // A soft mask is placed by the CTM in force at `gs`, so /GS2 is selected under the object's
  // scale of 2, and `0.5 0 0 0.5 0 0 cm` then undoes that scale (2 * 0.5 = 1) before the object
  // sets its own. /GS1 has no mask and can be selected before the `q`. A closed subpath comes back
  // with its closing line spelled out: `0 0 m 10 0 l 10 10 l h` gains `0 0 l` before the `h`. An
  // image whose matrix has no width, `0 0 0 10 0 0`, produces no output.
  const Case cases[] = {
      {"default-state rectangle", "0 0 100 50 re f", "",
       kGray + "0 0 100 50 re\nf\n"},
      {"translated rectangle", "1 0 0 1 10 10 cm 0 0 100 50 re f", "",
       kGray + "q 1 0 0 1 10 10 cm 0 0 100 50 re\nf\nQ "},
      {"whole numbers past the 32-bit range keep their point", "0 0 m 4294967296.0 -3000000000.0 l S",
       "", kGray + "0 0 m\n4294967296. -3000000000. l\nS\n"},
      {"path data and painting operators",
       "0 0 m 10 0 l 10 10 l h S 5 5 m 1 2 3 4 5 6 c h B* 0 0 m 1 1 l f* 0 0 m 2 2 l B",
       "",
       kGray +
           "0 0 m\n10 0 l\n10 10 l\n0 0 l h\nS\n5 5 m\n1 2 3 4 5 6 c\n5 5 l h\nB*\n0 0 m\n"
           "1 1 l\nf*\n0 0 m\n2 2 l\nB\n"},
      {"fill colour change in DeviceRGB",
       "1 0 0 rg 0 0 10 10 re f 0 0 1 rg 0 0 10 10 re f", "",
       "/DeviceRGB cs 1 0 0 scn /DeviceGray CS 0 SCN 0 0 10 10 re\nf\n"
       "/DeviceRGB cs 0 0 1 scn 0 0 10 10 re\nf\n"},
      {"stroke items that differ", "2 w [3 1] 0.5 d 1 J 0 0 m 5 5 l S", "",
       kGray + "1 J [3 1 ] 0.5 d 2 w 0 0 m\n5 5 l\nS\n"},
      {"property-list marked content",
       "0 0 10 10 re f /OC /oc1 BDC 0 0 20 20 re f EMC 0 0 30 30 re f", oc,
       kGray +
           "0 0 10 10 re\nf\n/OC /oc1 BDC 0 0 20 20 re\nf\nEMC 0 0 30 30 re\nf\n"},
      {"marked content closed at the end", "/Span <</MCID 4>> BDC /X BMC 0 0 10 10 re f EMC EMC",
       "",
       kGray + "/Span <</MCID 4>> BDC /X BMC 0 0 10 10 re\nf\nEMC EMC "},
      {"equal sequences one after the other stay two",
       "/Artifact BMC 0 0 10 10 re f EMC /Artifact BMC 0 0 20 20 re f EMC", "",
       kGray + "/Artifact BMC 0 0 10 10 re\nf\nEMC /Artifact BMC 0 0 20 20 re\nf\nEMC "},
      {"an inline list stays one sequence when a sequence inside copies the stack",
       "/P <</MCID 0>> BDC 0 0 9 9 re f /Span BMC 0 0 9 9 re f EMC 0 0 9 9 re f EMC", "",
       kGray + "/P <</MCID 0>> BDC 0 0 9 9 re\nf\n/Span BMC 0 0 9 9 re\nf\nEMC 0 0 9 9 re\nf\n"
               "EMC "},
      {"an escaped name in a property list is escaped once again",
       "/Span <</V /A#20B>> BDC 0 0 10 10 re f EMC", "",
       kGray + "/Span <</V/A#20B>> BDC 0 0 10 10 re\nf\nEMC "},
      {"fill alpha through an existing ExtGState", "/GS1 gs 0 0 10 10 re f",
       "<< /ExtGState << /GS1 << /ca 0.5 >> >> >>",
       kGray + "/GS1 gs 0 0 10 10 re\nf\n"},
      {"overprint and stroke adjustment through an existing ExtGState",
       "/GS3 gs 0 0 10 10 re f /GS1 gs 0 0 10 10 re f",
       "<< /ExtGState << /GS3 << /OP true /op true /OPM 1 /SA true >> /GS1 << /ca 0.5 >> >> >>",
       kGray + "/GS3 gs 0 0 10 10 re\nf\n/GS1 gs 0 0 10 10 re\nf\n"},
      {"ExtGState under a CTM, without a soft mask", "2 0 0 2 0 0 cm /GS1 gs 0 0 10 10 re f",
       "<< /ExtGState << /GS1 << /ca 0.5 >> >> >>",
       kGray + "/GS1 gs q 2 0 0 2 0 0 cm 0 0 10 10 re\nf\nQ "},
      {"ExtGState under a CTM, with a soft mask", "2 0 0 2 0 0 cm /GS2 gs 0 0 10 10 re f",
       "<< /ExtGState << /GS2 << /SMask << /S /Luminosity /G 22 0 R >> >> >> >>",
       kGray +
           " 2 0 0 2 0 0 cm /GS2 gs  0.5 0 0 0.5 0 0 cm q 2 0 0 2 0 0 cm 0 0 10 10 re\nf\nQ "},
      {"clipped last object", "0 0 50 50 re W n 0 0 100 100 re f", "",
       "q 0 0 50 50 re\nW n\n" + kGray + "0 0 100 100 re\nf\nQ "},
      {"even-odd clip then none", "q 0 0 50 50 re W* n 0 0 100 100 re f Q 0 0 5 5 re f", "",
       "q 0 0 50 50 re\nW* n\n" + kGray + "0 0 100 100 re\nf\nQ " + kFullState +
           "0 0 5 5 re\nf\n"},
      {"form object", "q 1 0 0 1 5 5 cm /Fm1 Do Q",
       "<< /XObject << /Fm1 22 0 R >> >>",
       kGray + "q 1 0 0 1 5 5 cm /Fm1 Do Q\n"},
      {"shading", "/Sh1 sh", "<< /Shading << /Sh1 23 0 R >> >>",
       "q 1 0 0 1 0 0 cm /Sh1 sh Q\n"},
      {"degenerate image left out", "q 0 0 0 10 0 0 cm /Im1 Do Q",
       "<< /XObject << /Im1 24 0 R >> >>", ""},
      {"image", "q 10 0 0 10 0 0 cm /Im1 Do Q", "<< /XObject << /Im1 24 0 R >> >>",
       "q 10 0 0 10 0 0 cm /Im1 Do Q\n"},
      {"image mask with its fill colour", "0 0 1 rg q 10 0 0 10 0 0 cm /Im2 Do Q",
       "<< /XObject << /Im2 25 0 R >> >>",
       "/DeviceRGB cs 0 0 1 scn /DeviceGray CS 0 SCN /DeviceRGB cs 0 0 1 scn "
       "q 10 0 0 10 0 0 cm /Im2 Do Q\n"},
  };
  // Every case gets these objects, but they take part in a page only where its resources refer to
  // them. Bodies with a stream carry a hand-counted /Length that must be kept in step with the
  // data: "0 0 m S" with its line end is 8 bytes, and each image has 1 byte.
  const std::vector<std::pair<int, std::string>> extra = {
      {21, "<< /Type /OCG /Name (Layer) >>"},
      {22, "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Length 8 >>\nstream\n"
           "0 0 m S\n\nendstream"},
      {23, "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] /Function << "
           "/FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >>"},
      {24, "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 "
           "/ColorSpace /DeviceGray /Length 1 >>\nstream\n\x80\nendstream"},
      {25, "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ImageMask true "
           "/Length 1 >>\nstream\n\x80\nendstream"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new page per case, and a new writer inside Written, so no expected text depends on state
    // written by the case before it.
    ContentPage page({c.content}, c.resources, extra);
    EXPECT_EQ(Written(page.Parse()), c.expected);
  }
}

// Painted text is written as `q BT ... ET Q`, with the CTM set right after the `q`. Inside a block
// a string gets the simplest placement that brings back its origin: none if it starts where the
// previous one ended, a `TD` from the line start, or a whole `Tm` where an offset would miss or
// the text is scaled. Text under a new CTM needs a new block, and because the `Q` between them
// drops the state, that block sets colours, line state and font again.
TEST(ContentWriterTest, TextBlocks) {
  struct Case {
    const char* label;
    std::string content;
    // Where a replacement text ends under a CTM or font that the block did not have, a small group
    // `q ... q Q EMC Q` sets them just for the `EMC`. Two nested `cm` are written one by one. Nine
    // steps of `1 0 0 1 1 0 cm` come out composed as `1 0 0 1 9 0 cm`, and the later `0 5` step
    // turns that into `9 5` for the closing group.
    std::string expected;
  };
  // The start of a block when nothing was written before it and the font is /F1 at 12. Cases with
  // a `cm`, another size or earlier output spell out their own start.
  const std::string open = "q\nBT\n" + kGray + "/F1 12 Tf ";
  // The odd-looking digits are plain double arithmetic. 0.1 + (0.1 + 0.6) gives 0.7999999999999999
  // while 0.2 + 0.6 gives 0.8, so `0.6 0 TD` would miss the origin and a `Tm` is expected. With 70
  // Tz on a matrix of 0.7 the scale is 0.7 * 0.7 = 0.48999999999999994, and the second (a), 556
  // units wide, starts at 10 + 0.556 * 12 * 0.49 = 13.26928. In the chained lines -223.77 - 11.955
  // is -235.725, the height at which the third string is placed.
  const Case cases[] = {
      {"the second of two strings continues where the first ended",
       "BT /F1 12 Tf 100 700 Td (Hello) Tj (W\\(o\\)rld) Tj ET",
       open + "100 700 TD[(Hello)]TJ\n[(W\\(o\\)rld)]TJ\nET\nQ\n"},
      {"kerning between strings", "BT /F1 12 Tf 10 20 Td [(A) -250 (B) 0 (C)] TJ ET",
       open + "10 20 TD[(A)-250(B)0(C)]TJ\nET\nQ\n"},
      {"text after a path and a path after text",
       "0 0 10 10 re f BT /F1 12 Tf 100 700 Td (A) Tj ET 0 0 10 10 re f",
       kGray + "0 0 10 10 re\nf\nq\nBT\n/F1 12 Tf 100 700 TD[(A)]TJ\n"
                            "ET\nQ\n" + kFullState + "0 0 10 10 re\nf\n"},
      {"scaled text matrix and spacing: the whole matrix, no inverse",
       "BT /F1 10 Tf 2 Tc 3 Tw 2 0 0 2 50 60 Tm (A) Tj ET",
       "q\nBT\n" + kGray +
           "/F1 10 Tf 2 Tc 3 Tw 2 0 0 2 50 60 Tm[(A)]TJ\nET\nQ\n"},
      {"horizontally scaled text matrix",
       "BT /F1 12 Tf 1.02 0 0 1 10.5 20.25 Tm (A) Tj ET",
       "q\nBT\n" + kGray +
           "/F1 12 Tf 1.02 0 0 1 10.5 20.25 Tm[(A)]TJ\nET\nQ\n"},
      {"translated paragraph under its own cm, with its own Tm",
       "q 1 0 0 1 78 664.8898 cm BT 1 0 0 1 0 26 Tm /F1 10 Tf 12 TL (A) Tj T* (B) Tj ET Q",
       "q\n1 0 0 1 78 664.8898 cm\nBT\n" + kGray +
           "/F1 10 Tf 1 0 0 1 0 26 Tm[(A)]TJ\n0 -12 TD[(B)]TJ\nET\nQ\n"},
      {"an offset whose sum misses the origin: the whole matrix",
       "BT /F1 12 Tf 1 0 0 1 0.1 0 Tm 0.1 0 Td (A) Tj 0.6 0 Td (B) Tj ET",
       open + "0.2 0 TD[(A)]TJ\n1 0 0 1 0.7999999999999999 0 Tm[(B)]TJ\nET\nQ\n"},
      {"nested cm written one step at a time, as a reader applies them",
       "q 1 0 0 1 121.2756 255.0898 cm q 1 0 0 1 0 -20.4 cm BT /F1 10 Tf (A) Tj ET Q Q",
       "q\n1 0 0 1 121.2756 255.0898 cm\n1 0 0 1 0 -20.4 cm\nBT\n" + kGray +
           "/F1 10 Tf [(A)]TJ\nET\nQ\n"},
      {"two CTMs, two blocks",
       "q 2 0 0 2 0 0 cm BT /F1 12 Tf 5 5 Td (A) Tj ET Q BT /F1 12 Tf 5 5 Td (B) Tj ET",
       "q\n2 0 0 2 0 0 cm\nBT\n" + kGray + "/F1 12 Tf 5 5 TD[(A)]TJ\nET\nQ\n" +
           "q\nBT\n" + kGray + "0 J [] 0 d 0 j 1 w 10 M /F1 12 Tf 0 Tc 0 Tw 0 Tr "
           "/RelativeColorimetric ri 1 i /QZE1 gs 5 5 TD[(B)]TJ\nET\nQ\n"},
      {"stroking text under a rotated CTM",
       "q 0 1 -1 0 100 100 cm BT /F1 12 Tf 1 Tr (A) Tj ET Q",
       "q\n0 1 -1 0 100 100 cm\nBT\n" + kGray +
           "/F1 12 Tf 1 Tr [(A)]TJ\nET\nQ\n"},
      {"stroking text under a shear keeps its pen",
       "q 1 0 0.5 1 30 40 cm BT /F1 12 Tf 2 Tr 10 20 Td (A) Tj ET Q",
       "q\n1 0 0.5 1 30 40 cm\nBT\n" + kGray +
           "/F1 12 Tf 2 Tr 10 20 TD[(A)]TJ\nET\nQ\n"},
      {"a size change keeps the chain of offsets, in the source's digits",
       "BT /F1 12 Tf 483.262 647.691 Td (A) Tj -411.262 -11.955 Td (B) Tj /F1 10 Tf "
       "0 -11.955 Td (C) Tj ET",
       open + "483.262 647.691 TD[(A)]TJ\n-411.262 -11.955 TD[(B)]TJ\n/F1 10 Tf "
              "0 -11.955 TD[(C)]TJ\nET\nQ\n"},
      {"a line placed from BT after a chain: from a line matrix at 0 again",
       "BT /F1 12 Tf -6.546 -223.77 Td (A) Tj 0 -11.955 Td (B) Tj ET "
       "BT 272.408 -235.725 Td (C) Tj ET",
       open + "-6.546 -223.77 TD[(A)]TJ\n0 -11.955 TD[(B)]TJ\n"
              "1 0 0 1 0 0 Tm 272.408 -235.725 TD[(C)]TJ\nET\nQ\n"},
      {"an offset with more fraction digits than producers write: the shorter position",
       "BT /F1 12 Tf -6.546 -223.77 Td (A) Tj 0 -11.955 Td (B) Tj 278.954 0.00000000000003 Td "
       "(C) Tj ET",
       open + "-6.546 -223.77 TD[(A)]TJ\n0 -11.955 TD[(B)]TJ\n"
              "1 0 0 1 272.408 -235.725 Tm[(C)]TJ\nET\nQ\n"},
      {"a line the source placed itself gets its own numbers, with its leading amount",
       "BT /F1 12 Tf 10 20 Td (A) Tj 0 -12 Td (B) Tj ET BT 5 -0.5 Td [-250 (C)] TJ ET",
       open + "10 20 TD[(A)]TJ\n0 -12 TD[(B)]TJ\n1 0 0 1 0 0 Tm 5 -0.5 TD[-250(C)]TJ\nET\nQ\n"},
      {"a horizontally scaled line placed from BT: the whole matrix",
       "BT /F1 12 Tf 50 Tz 30 40 Td (A) Tj ET BT 30 40 Td (B) Tj ET",
       open + "0.5 0 0 1 30 40 Tm[(A)]TJ\n0.5 0 0 1 30 40 Tm[(B)]TJ\nET\nQ\n"},
      {"text at 0 twice in one block: the second is placed again",
       "BT /F1 12 Tf (A) Tj ET BT (B) Tj ET",
       open + "[(A)]TJ\n1 0 0 1 0 0 Tm[(B)]TJ\nET\nQ\n"},
      {"continued text keeps its leading amount; a line move stays from the line start",
       "BT /F1 12 Tf 10 20 Td (A) Tj 0 0 1 rg [-333 (B)] TJ 0 g 0 -12 Td (C) Tj ET",
       open + "10 20 TD[(A)]TJ\n/DeviceRGB cs 0 0 1 scn [-333(B)]TJ\n/DeviceGray cs 0 scn "
              "0 -12 TD[(C)]TJ\nET\nQ\n"},
      {"a whole offset past the 32-bit range keeps its point",
       "BT /F1 12 Tf 4294967296.0 100 Td (A) Tj ET",
       open + "4294967296. 100 TD[(A)]TJ\nET\nQ\n"},
      {"horizontally scaled text is placed: its scale is written into the matrix",
       "BT /F1 12 Tf 70 Tz 0.7 0 0 1 10 20 Tm (a) Tj (a) Tj ET",
       open + "0.48999999999999994 0 0 1 10 20 Tm[(a)]TJ\n"
              "0.48999999999999994 0 0 1 13.26928 20 Tm[(a)]TJ\nET\nQ\n"},
      {"raised text is placed by an offset", "BT /F1 12 Tf 10 20 Td 3 Ts (A) Tj (B) Tj ET",
       open + "10 23 TD[(A)]TJ\n8.004 0 TD[(B)]TJ\nET\nQ\n"},
      {"a replacement text closes where it ended, before the next text's font",
       "BT /F1 12 Tf /Span <</ActualText (x)>> BDC 10 20 Td (A) Tj EMC /F1 10 Tf (B) Tj ET",
       open + "/Span <</ActualText(x)>> BDC 10 20 TD[(A)]TJ\nEMC /F1 10 Tf [(B)]TJ\nET\nQ\n"},
      {"a replacement text ending under another CTM and font closes under them",
       "BT /F1 9 Tf ET /Span <</ActualText (Xe)>> BDC q 1 0 0 1 5 5 cm BT /F1 12 Tf (X) Tj ET Q "
       "1 0 0 1 3 0 cm EMC",
       "/Span <</ActualText(Xe)>> BDC q\n1 0 0 1 5 5 cm\nBT\n" + kGray +
           "/F1 12 Tf [(X)]TJ\nET\nQ\nq\n1 0 0 1 3 0 cm\n/F1 9 Tf q Q EMC Q\n"},
      {"a replacement text ending past the kept steps closes under the composed CTM",
       "1 0 0 1 1 0 cm 1 0 0 1 1 0 cm 1 0 0 1 1 0 cm 1 0 0 1 1 0 cm 1 0 0 1 1 0 cm "
       "1 0 0 1 1 0 cm 1 0 0 1 1 0 cm 1 0 0 1 1 0 cm 1 0 0 1 1 0 cm "
       "/Span <</ActualText (x)>> BDC BT /F1 12 Tf (A) Tj ET 1 0 0 1 0 5 cm EMC",
       "/Span <</ActualText(x)>> BDC q\n1 0 0 1 9 0 cm\nBT\n" + kGray +
           "/F1 12 Tf [(A)]TJ\nET\nQ\nq\n1 0 0 1 9 5 cm\n/F1 12 Tf q Q EMC Q\n"},
      {"clipping text", "BT /F1 12 Tf 7 Tr 10 20 Td (A) Tj ET 0 0 100 100 re f",
       "q BT\n7 Tr " + kGray + "/F1 12 Tf 1 0 0 1 0 0 Tm 10 20 TD[(A)]TJ\nET\n"
       "0 0 100 100 re\nf\nQ "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The font resources are passed to every case, since a `Tf` needs /F1 to resolve for its text
    // to be measured and written under that name.
    ContentPage page({c.content}, kFontResources, kFont);
    EXPECT_EQ(Written(page.Parse()), c.expected);
  }
}

// Sequences and points that enclose no drawn object must still come back, in their place between
// the other objects and with as many `EMC` as openings. One left open by the source is closed at
// the end of the output. A sequence that holds nothing but a clip is written empty, and the clip
// moves to the object it cuts.
TEST(ContentWriterTest, MarkedContentWithoutObjects) {
  struct Case {
    const char* label;
    std::string content;
    std::string expected;
  };
  // The rectangle as the first painted object, with both default colours. Cases that have a mark
  // between the colours and the path cannot use it and write the text out.
  const std::string rect = kGray + "0 0 9 9 re\nf\n";
  // The colours come with the first painted object, not with the first mark. A mark around no
  // object therefore stands ahead of them, as in the artifact case, while a sequence around the
  // first rectangle opens after them.
  const Case cases[] = {
      {"an empty inline span", "/Span <</MCID 3>> BDC EMC", "/Span <</MCID 3>> BDC EMC "},
      {"an empty named list under its own name", "/OC /oc1 BDC EMC", "/OC /oc1 BDC EMC "},
      {"an artifact around a clip only: the clip goes with the object it cuts",
       "/Artifact BMC q 0 0 5 5 re W n EMC 0 0 9 9 re f Q",
       "/Artifact BMC EMC q 0 0 5 5 re\nW n\n" + rect + "Q "},
      {"nested empty sequences", "/A BMC /B BMC EMC /C BMC EMC EMC",
       "/A BMC /B BMC EMC /C BMC EMC EMC "},
      {"an empty sequence between objects of one sequence",
       "/P <</MCID 0>> BDC 0 0 9 9 re f /Span <<>> BDC EMC 0 0 9 9 re f EMC",
       kGray + "/P <</MCID 0>> BDC 0 0 9 9 re\nf\n/Span <<>> BDC EMC 0 0 9 9 re\nf\nEMC "},
      {"points in their place and inside their sequence",
       "0 0 9 9 re f /X MP /A BMC /Y <</MCID 2>> DP /Z /oc1 DP EMC",
       rect + "/X MP /A BMC /Y <</MCID 2>> DP /Z /oc1 DP EMC "},
      {"an empty sequence inside a text block stays in the block",
       "BT /F1 12 Tf 10 20 Td (A) Tj /Span <<>> BDC EMC (B) Tj ET",
       "q\nBT\n" + kGray + "/F1 12 Tf 10 20 TD[(A)]TJ\n/Span <<>> BDC EMC [(B)]TJ\nET\nQ\n"},
      {"an empty sequence keeps the clip in force",
       "0 0 5 5 re W n 0 0 9 9 re f /Artifact BMC EMC 0 0 9 9 re f",
       "q 0 0 5 5 re\nW n\n" + rect + "/Artifact BMC EMC 0 0 9 9 re\nf\nQ "},
      {"a name that is not listed is written back as it was, balanced",
       "/A BMC /OC /Nope BDC 0 0 9 9 re f EMC 0 0 9 9 re f EMC /X /Nope DP",
       kGray + "/A BMC /OC /Nope BDC 0 0 9 9 re\nf\nEMC 0 0 9 9 re\nf\nEMC /X /Nope DP "},
      {"a sequence left open and empty is closed at the end", "/Artifact BMC",
       "/Artifact BMC EMC "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // /oc1 resolves through /Properties and /Nope does not. Both names have to be written back
    // unchanged, so a failed lookup must not drop the sequence or its `EMC`.
    ContentPage page({c.content},
                     "<< /Properties << /oc1 21 0 R >> /Font << /F1 20 0 R >> >>",
                     {{20, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
                      {21, "<< /Type /OCG /Name (Layer) >>"}});
    EXPECT_EQ(Written(page.Parse()), c.expected);
  }
}

// An extractor emits a replacement text where its sequence ends, ordered by the text object it
// ends in or after: a sequence begun or ended outside BT ... ET is written outside the block,
// one begun and ended inside stays in it.
TEST(ContentWriterTest, MarkedContentKeepsItsSideOfTheTextObject) {
  // Every object's marks, outermost first: tag, "i" or "o" where it began and where it ended.
  const auto sides = [](const CPDF_ObjectHost& host) {
    std::string text;
    for (const CPDF_PageObject* obj : Objects(host)) {
      // Index 0 is the outermost sequence, which makes the letters appear in the order the source
      // opened them.
      for (int i = 0; i < obj->Marks().Count(); ++i) {
        const CPDF_MarkEntry& entry = obj->Marks().EntryAt(i);
        // The tag is copied by pointer and length, so the copy does not rely on a terminating
        // zero.
        text += std::string(entry.Tag().Data(), static_cast<size_t>(entry.Tag().GetLength()));
        text += entry.BeganInText() ? 'i' : 'o';
        text += entry.EndedInText() ? 'i' : 'o';
        text += ' ';
      }
      // The semicolon is added for an object without marks as well, so the string also fixes the
      // number and order of objects: ";Pio ;;" is an unmarked object, one in /P begun inside and
      // ended outside the text object, and another unmarked one.
      text += ';';
    }
    return text;
  };
  struct Case {
    const char* label;
    std::string content;
    std::string sides;
    std::string expected;
  };
  const std::string block = "q\nBT\n";
  // Black given with `rg` stays a DeviceRGB colour for the fill. The stroke was not set by the
  // source and keeps the DeviceGray default.
  const std::string black = "/DeviceRGB cs 0 0 0 scn /DeviceGray CS 0 SCN ";
  // What a second block repeats after its colours, because the `Q` of the first one threw that
  // state away.
  const std::string state = "0 J [] 0 d 0 j 1 w 10 M /F1 12 Tf 0 Tc 0 Tw 0 Tr "
                            "/RelativeColorimetric ri 1 i /QZE1 gs ";
  // The side of each end decides its order against the block. For /P begun inside and ended
  // outside, `BMC` comes after `BT`, and the `EMC` follows `ET` and `Q`. An empty sequence between
  // two text objects splits what could be a single block, and it shows up in the object list as an
  // entry of its own with the mark "Artifactoo".
  const Case cases[] = {
      {"a replacement text around two text objects ends after both",
       "/Span <</ActualText <feff00410042>>> BDC /Span <</MCID 0>> BDC q 0 0 0 rg BT "
       "56.8 773.989 Td /F1 12 Tf <01> Tj ET Q EMC EMC /Span <</MCID 1>> BDC q 0 0 0 rg BT "
       "56.8 760.189 Td /F1 12 Tf <02> Tj ET Q EMC",
       "Spanoo Spanoo ;Spanoo ;",
       "/Span <</ActualText<FEFF00410042>>> BDC /Span <</MCID 0>> BDC " + block + black +
           "/F1 12 Tf 56.8 773.989 TD[(\1)]TJ\nET\nQ\nEMC EMC /Span <</MCID 1>> BDC " + block +
           black + state + "56.8 760.189 TD[(\2)]TJ\nET\nQ\nEMC "},
      {"sequences inside one text object stay in one block",
       "BT /F1 12 Tf /Span <</ActualText (x)>> BDC 10 20 Td (A) Tj EMC /P BMC (B) Tj EMC ET",
       "Spanii ;Pii ;",
       block + kGray + "/F1 12 Tf /Span <</ActualText(x)>> BDC 10 20 TD[(A)]TJ\nEMC /P BMC "
                       "[(B)]TJ\nEMC ET\nQ\n"},
      {"begun outside, ended inside",
       "/P BMC BT /F1 12 Tf 10 20 Td (A) Tj EMC (B) Tj ET",
       "Poi ;;",
       "/P BMC " + block + kGray + "/F1 12 Tf 10 20 TD[(A)]TJ\nEMC [(B)]TJ\nET\nQ\n"},
      {"begun inside, ended after the text object",
       "BT /F1 12 Tf 10 20 Td (A) Tj /P BMC (B) Tj ET EMC 0 0 9 9 re f",
       ";Pio ;;",
       block + kGray + "/F1 12 Tf 10 20 TD[(A)]TJ\n/P BMC [(B)]TJ\nET\nQ\nEMC " + kFullState +
           "0 0 9 9 re\nf\n"},
      {"an empty sequence between text objects leaves the block",
       "BT /F1 12 Tf 10 20 Td (A) Tj ET /Artifact BMC EMC BT /F1 12 Tf 10 40 Td (B) Tj ET",
       ";Artifactoo ;;",
       block + kGray + "/F1 12 Tf 10 20 TD[(A)]TJ\nET\nQ\n/Artifact BMC EMC " + block +
           kGray + state + "10 40 TD[(B)]TJ\nET\nQ\n"},
      {"a sequence around a path in a text object keeps the path in the block",
       "BT /F1 12 Tf 10 20 Td (A) Tj /P BMC 0 0 m 5 5 l S EMC (B) Tj ET",
       ";Pii ;;",
       block + kGray + "/F1 12 Tf 10 20 TD[(A)]TJ\n/P BMC 0 0 m\n5 5 l\nS\nEMC [(B)]TJ\n"
                       "ET\nQ\n"},
      {"a sequence around paths outside text writes as before",
       "/Span <</MCID 4>> BDC /X BMC 0 0 10 10 re f EMC EMC",
       "Spanoo Xoo ;",
       kGray + "/Span <</MCID 4>> BDC /X BMC 0 0 10 10 re\nf\nEMC EMC "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ContentPage page({c.content}, kFontResources, kFont);
    CPDF_ParsedPage& parsed = page.Parse();
    EXPECT_EQ(sides(parsed), c.sides);
    EXPECT_EQ(Written(parsed), c.expected);
    // Stores the generated text in the document's streams. The second page is bound to the same
    // page dictionary, so its parse reads that new text and not the source of the case. The checks
    // on the first parse are done before this.
    CPDF_ContentWriter(&page.page).RewriteContent();
    CPDF_ParsedPage again;
    again.BindPage(page.parser.Document(), page.page.Dict());
    again.ParseAll(nullptr, false);
    EXPECT_EQ(sides(again), c.sides);
  }
}

// A float holds about seven digits; a producer that writes nine gives coordinates that a float
// moves by a millionth of a point, which flips anti-aliased pixels along a whole line. Such a
// path keeps its points in double and is written from them; other paths are written as before.
TEST(ContentWriterTest, PathsKeepTheSourcesDigits) {
  // Per path, of the object and of its clip: "d" and the doubles, or "f" and the floats.
  const auto values = [](const CQZ_PathPoints& path) {
    std::string text;
    // ExactPoints gives null for a path that holds floats alone. The leading letter records which
    // form was found, so a path that changes its form on the way fails the comparison even when
    // the numbers agree.
    const CQZ_ExactPoint* exact = path.ExactPoints();
    text += exact ? "d" : "f";
    char number[64];
    for (int i = 0; i < path.Count(); ++i) {
      std::snprintf(number, sizeof(number), " %.17g,%.17g",
                    exact ? exact[i].x : path.At(i).x, exact ? exact[i].y : path.At(i).y);
      text += number;
    }
    return text + '\n';
  };
  const auto paths = [&](const CPDF_ObjectHost& host) {
    std::string text;
    for (const CPDF_PageObject* obj : Objects(host)) {
      if (obj->Kind() == PageObjectKind::kPath)
        text += values(static_cast<const CPDF_PathObject*>(obj)->Path());
      // Clips are read for objects of every kind, not just paths. The points of a clip path are
      // listed after those of the object it belongs to.
      if (const CPDF_ClipData* clip = obj->clipData.Get()) {
        for (int i = 0; i < clip->PathCount(); ++i) text += "clip " + values(clip->PathAt(i));
      }
    }
    return text;
  };
  struct Case {
    const char* label;
    std::string content;
    // Whether at least one path or clip path of the page is expected to keep doubles.
    bool exact;
    std::string expected;
  };
  // A float has steps of about 1.2e-7 just above 1, so 1.00000001 would become 1 and the path
  // needs doubles. 30.3 is not exact as a float either, but its short decimal form is 30.3 again,
  // so floats will do. The `v` operator takes the current point as its first control point and
  // comes back as a `c` with that point written out in full digits.
  const Case cases[] = {
      {"table rules of nine digits under a scaling cm",
       "q .75 0 0 .75 72 414.85364 cm .66666669 -1.13818359 m .66666669 160.195145 l S "
       "0 127.528481 m 600 127.528481 l S Q",
       true,
       kGray + "q 0.75 0 0 0.75 72 414.85364 cm 0.66666669 -1.13818359 m\n"
               "0.66666669 160.195145 l\nS\nQ q 0.75 0 0 0.75 72 414.85364 cm 0 127.528481 m\n"
               "600 127.528481 l\nS\nQ "},
      {"digits a float writes back stay as they were", "10.5 20.25 m 30.3 40 l 0.1 0.2 l S",
       false, kGray + "10.5 20.25 m\n30.3 40 l\n0.1 0.2 l\nS\n"},
      {"a curve from the current point and a closing line",
       "1.00000001 2 m 3 4 5 6 v 7 8 l h S", true,
       kGray + "1.00000001 2 m\n1.00000001 2 3 4 5 6 c\n7 8 l\n1.00000001 2 l h\nS\n"},
      {"a rectangle: its corner, and its sides as a reader adds them",
       "127.528481 10 0.75 20 re f", true, kGray + "127.528481 10 0.75 20 re\nf\n"},
      {"a rectangle whose sides a float gives back stays as it was", "10 20 30.5 40 re f",
       false, kGray + "10 20 30.5 40 re\nf\n"},
      {"a clip in page space", "0 0 m 100.123456789 0 l 0 50 l h W n 0 0 9 9 re f", true,
       "q 0 0 m\n100.123456789 0 l\n0 50 l\n0 0 l h\nW n\n" + kGray + "0 0 9 9 re\nf\nQ "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ContentPage page({c.content}, "", {});
    CPDF_ParsedPage& parsed = page.Parse();
    const std::string before = paths(parsed);
    // The letter d occurs nowhere else in the text, not even in "clip", so finding one means that
    // a path with doubles is present.
    EXPECT_EQ(before.find('d') != std::string::npos, c.exact) << before;
    EXPECT_EQ(Written(parsed), c.expected);
    CPDF_ContentWriter(&page.page).RewriteContent();
    CPDF_ParsedPage again;
    again.BindPage(page.parser.Document(), page.page.Dict());
    again.ParseAll(nullptr, false);
    // The comparison is exact, with no tolerance. The written decimals must parse to the same
    // doubles or floats that the first parse held.
    EXPECT_EQ(paths(again), before);
  }
}

// The image is written back with its compressed bytes and its short keys as they were, without
// decoding. The data string is built with an explicit length of 9, because it contains zero bytes
// at which a plain literal would stop.
TEST(ContentWriterTest, InlineImageKeepsItsBytes) {
  // One gray pixel, Flate-compressed; the bytes include ")" and "\" on purpose elsewhere.
  const std::string data("x\x9ck\x00\x00\x00\x81\x00\x81", 9);
  const std::string content = "q 10 0 0 10 0 0 cm BI /W 1 /H 1 /BPC 8 /CS /G /F /Fl "
                              "/D [1 0] ID " + data + " EI Q";
  ContentPage page({content}, "");
  const std::string written = Written(page.Parse());
  // The writer's own spacing is part of the check: the dictionary starts on a new line, arrays
  // have a blank after the bracket, and the data is set off by one newline on either side.
  const std::string expected = std::string("q 10 0 0 10 0 0 cm ") +
                               "\nBI /W 1 /H 1 /BPC 8 /CS /G /F /Fl /D[ 1 0] ID\n" + data +
                               "\nEI  Q\n";
  EXPECT_EQ(written, expected);
}

// The same kind of lookup is given once as a literal string and once in hex, and each must come
// back in its own notation. With a highest index of 1 in RGB the table needs 2 * 3 = 6 bytes,
// which both strings have once the two escapes of the literal are resolved.
TEST(ContentWriterTest, InlineImageStringsStayStrings) {
  // An indexed lookup holds any bytes: ")" and "\\" must not end or escape the string.
  const std::string content =
      "q 2 0 0 2 0 0 cm BI /W 1 /H 1 /BPC 8 /CS [/I /RGB 1 (\\)\\\\abcd)] /D [0 1] ID \x01 EI Q "
      "q 2 0 0 2 0 0 cm BI /W 1 /H 1 /BPC 8 /CS [/I /RGB 1 <29005C616263>] ID \x01 EI Q";
  ContentPage page({content}, "");
  const std::string written = Written(page.Parse());
  // Searches for the part from the colour space to `EI`, so the check does not depend on how the
  // rest of the page is written.
  EXPECT_NE(written.find("/CS[ /I /RGB 1(\\)\\\\abcd)] /D[ 0 1] ID\n\x01\nEI "), std::string::npos)
      << written;
  EXPECT_NE(written.find("/CS[ /I /RGB 1<29005C616263>] ID\n\x01\nEI "), std::string::npos)
      << written;
}

// The bytes after `ID` must keep their `>` marker, and a written /L must equal the number of bytes
// that really follow. It is counted afresh: 99 in the source becomes 3 for "abc", and 3 becomes 5
// for the five bytes written in the hex case. An image without /L does not gain one.
TEST(ContentWriterTest, HexInlineImagesKeepTheirEndAndLength) {
  struct Case {
    const char* name;
    std::string image;
    std::string written;  // from BI to EI
  };
  // The middle expectation contains a zero byte, so its length is given by hand: 43 characters up
  // to the newline after `ID`, 5 of data and 4 for the closing newline, `EI` and blank make 52.
  // Any edit to that text has to change the number too.
  const Case cases[] = {
      {"only the end marker", "BI /W 1 /H 1 /BPC 8 /CS /G /F /AHx ID > EI",
       "BI /W 1 /H 1 /BPC 8 /CS /G /F /AHx ID\n>\nEI "},
      {"L as the source gave it, with more bytes written",
       "BI /W 1 /H 1 /BPC 8 /CS /G /F /AHx /L 3 ID 414> EI",
       std::string("BI /W 1 /H 1 /BPC 8 /CS /G /F /AHx /L 5 ID\n414\0>\nEI ", 52)},
      {"L of a Flate image", "BI /W 1 /H 1 /BPC 8 /CS /G /F /Fl /L 99 ID abc EI",
       "BI /W 1 /H 1 /BPC 8 /CS /G /F /Fl /L 3 ID\nabc\nEI "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rectangle after the image shows whether a reader finds the end of the data. If the
    // length or the end marker were off, the rectangle could be swallowed by the image or the rest
    // misread.
    ContentPage page({"q 2 0 0 2 0 0 cm " + c.image + " Q 0 0 1 1 re f"}, "");
    const std::string written = Written(page.Parse());
    EXPECT_NE(written.find(c.written), std::string::npos) << written;
    // Read back, the image and what follows it are all there.
    CPDF_ContentWriter(&page.page).RewriteContent();
    CPDF_ParsedPage again;
    again.BindPage(page.parser.Document(), page.page.Dict());
    again.ParseAll(nullptr, false);
    // Exactly one image and one path in this order; a lost rectangle or stray objects made from
    // image bytes would change the string.
    EXPECT_EQ(Kinds(again), "I P");
  }
}

TEST(ContentWriterTest, DecodeParametersKeepTheirFullKeys) {
  // Only the image dictionary's own keys are abbreviated; BPC inside the parameters would be
  // unknown to other readers.
  const std::string content =
      "q 2 0 0 2 0 0 cm BI /W 1 /H 1 /BPC 8 /CS /DeviceGray /F /AHx "
      "/DP <</BitsPerComponent 8 /Columns 1>> ID 00> EI Q";
  ContentPage page({content}, "");
  const std::string written = Written(page.Parse());
  // The value /DeviceGray is shortened to /G at the top level, while /BitsPerComponent inside /DP
  // stays in full.
  EXPECT_NE(written.find("/CS /G /F /AHx /DP<</BitsPerComponent 8/Columns 1>> ID\n"),
            std::string::npos)
      << written;
}

// Compares what drawing depends on, not the text: each page is described, rewritten, parsed again
// and described once more. Describe rounds to two places, so tiny numeric steps pass here; the
// tests for composed positions and for path digits are the strict ones.
TEST(ContentWriterTest, RegeneratedContentDrawsTheSame) {
  const char* const contents[] = {
      "0 0 100 50 re f 1 0 0 1 10 10 cm 0.2 0.4 0.6 rg 5 5 m 20 5 l 20 30 l h B",
      "BT /F1 12 Tf 100 700 Td (Hello) Tj 0 -14 Td [(Wo) -120 (rld)] TJ ET",
      "q 0 1 -1 0 100 100 cm BT /F1 12 Tf 1 Tr (A) Tj ET Q BT /F1 9 Tf 3 4 Td (B) Tj ET",
      "q 1 0 0.5 1 0 0 cm BT /F1 12 Tf 2 Tr 10 20 Td (A) Tj ET Q",
      "q 0 0 50 50 re W n BT /F1 12 Tf 10 10 Td (in) Tj ET Q 0 0 20 20 re f",
      "BT /F1 12 Tf 5 Tr 1 0 0 1 10 20 Tm (AB) Tj ET 0 0 100 100 re f",
      "/OC /oc1 BDC BT /F1 12 Tf 1 1 Td (x) Tj ET EMC 0 0 9 9 re f",
      "/GS1 gs 0 0 10 10 re f /GS2 gs 1 0 0 rg 0 0 20 20 re f",
  };
  const std::string resources =
      "<< /Font << /F1 20 0 R >> /Properties << /oc1 21 0 R >> /ExtGState << /GS1 << /ca 0.5 "
      ">> /GS2 << /CA 0.25 /LW 3 >> >> >>";
  const std::vector<std::pair<int, std::string>> extra = {
      kFont[0], {21, "<< /Type /OCG /Name (Layer) >>"}};
  for (const char* content : contents) {
    SCOPED_TRACE(content);
    // The second stream is read as a continuation of the first, so its rectangle is drawn under
    // whatever the case leaves behind. The first case, for example, ends with a shift by 10 10 and
    // a changed fill colour, and the rewritten page has to keep both for that rectangle.
    ContentPage page({content, "0 0 1 1 re f"}, resources, extra);
    const std::string before = Describe(page.Parse());
    CPDF_ContentWriter(&page.page).RewriteContent();
    CPDF_DictObj* dict = page.page.Dict();
    CPDF_ParsedPage again;
    again.BindPage(page.parser.Document(), dict);
    again.ParseAll(nullptr, false);
    EXPECT_EQ(Describe(again), before);
  }
}

// Text positions and matrices composed from several operators come back where the source put
// them, not a float step away: the step at 792 flips glyphs that sit on a pixel boundary.
// The first case is the drawing of chromium-faq.pdf's first page.
TEST(ContentWriterTest, ComposedTextPositionsComeBackExactly) {
  const char* const contents[] = {
      ".23999999 0 0 -.23999999 0 792 cm 3.125 0 0 3.125 115.625 115.625 cm BT /F1 12 Tf "
      "1 0 0 -1 10.5 20.25 Tm (A) Tj 1 0 0 -1 410.7 3100.3 Tm (B) Tj ET",
      "BT /F1 9.9626 Tf 133.768 745.8898 Td (x) Tj 0 -11.9551 Td (y) Tj 0.1 Ts (z) Tj T* (w) Tj "
      "ET",
      "q 0.6 0.8 -0.8 0.6 33.3 44.4 cm BT /F1 7 Tf 2 Tr 99 Tz 1.1 0 0.3 1.2 5.05 6.07 Tm (st) Tj "
      "ET Q",
  };
  // Origin and matrix are copied out as doubles, so the values from the first parse stay
  // independent of the page objects while the page is rewritten.
  struct Placed {
    double x, y;
    double matrix[4];
  };
  const auto placed = [](const CPDF_ObjectHost& host) {
    std::vector<Placed> result;
    for (const CPDF_PageObject* obj : Objects(host)) {
      // Other kinds are skipped before the cast, and so is text without parameters, since the
      // matrix is read from them.
      if (obj->Kind() != PageObjectKind::kText || !obj->textParams) continue;
      const auto* text = static_cast<const CPDF_TextObject*>(obj);
      Placed p{text->OriginX(), text->OriginY(), {}};
      std::copy(std::begin(obj->textParams->matrix), std::end(obj->textParams->matrix),
                p.matrix);
      result.push_back(p);
    }
    return result;
  };
  for (const char* content : contents) {
    SCOPED_TRACE(content);
    ContentPage page({content}, kFontResources, kFont);
    const std::vector<Placed> before = placed(page.Parse());
    CPDF_ContentWriter(&page.page).RewriteContent();
    CPDF_ParsedPage again;
    again.BindPage(page.parser.Document(), page.page.Dict());
    again.ParseAll(nullptr, false);
    const std::vector<Placed> after = placed(again);
    // The loop below indexes both vectors with one counter, so the sizes must agree first. The
    // next check keeps a parse that finds no text from passing with nothing compared.
    ASSERT_EQ(after.size(), before.size());
    ASSERT_FALSE(before.empty());
    for (size_t i = 0; i < before.size(); ++i) {
      // Written numbers read back exactly; the way back through a matrix and its inverse may
      // differ in the last bits. A float would be 1e-5 away.
      EXPECT_NEAR(after[i].x, before[i].x, 1e-9) << i;
      EXPECT_NEAR(after[i].y, before[i].y, 1e-9) << i;
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(after[i].matrix[k], before[i].matrix[k], 1e-12);
    }
  }
  // The composed scale itself, as a double.
  ContentPage page({contents[0]}, kFontResources, kFont);
  // Taken from a new page, because the loop's pages have been rewritten and this checks the first
  // parse alone.
  const std::vector<Placed> first = placed(page.Parse());
  ASSERT_FALSE(first.empty());
  // Exact equality is meant here. 3.125 has an exact binary form and the product 0.74999996875 is
  // computed in double on both sides; going through a float would leave a different value.
  EXPECT_EQ(first[0].matrix[0], 0.23999999 * 3.125);
}

// A tag of high bytes written raw comes back from its escaped form, three times as long, with
// all its bytes (from a regeneration fuzz case).
TEST(ContentWriterTest, LongEscapedTagsComeBackWhole) {
  // 2 + 190 + 7 = 199 bytes. Escaped as `#A5`, each high byte takes three characters, so the name
  // token in the rewritten stream is 2 + 570 + 7 = 579 characters long and still has to be read
  // whole.
  const std::string tag = "No" + std::string(190, '\xA5') + "nStruct";
  ContentPage page({"/" + tag + " <</MCID 7>> BDC 0 0 9 9 re f EMC"}, "");
  CPDF_ObjectHost& host = page.Parse();
  // These are assertions and not expectations because the next lines index the first object and
  // its first mark, which must exist.
  ASSERT_EQ(host.CountObjects(), 1);
  ASSERT_EQ(Objects(host)[0]->Marks().Count(), 1);
  ASSERT_EQ(Objects(host)[0]->Marks().EntryAt(0).Tag(), CQZ_ByteView(tag));
  CPDF_ContentWriter(&page.page).RewriteContent();
  CPDF_ParsedPage again;
  again.BindPage(page.parser.Document(), page.page.Dict());
  again.ParseAll(nullptr, false);
  const std::vector<CPDF_PageObject*> objects = Objects(again);
  ASSERT_EQ(objects.size(), 1u);
  ASSERT_EQ(objects[0]->Marks().Count(), 1);
  // The view covers the full length of the tag, so a tag cut short at the end would not compare
  // equal.
  EXPECT_EQ(objects[0]->Marks().EntryAt(0).Tag(), CQZ_ByteView(tag));
}

// A tag given as a string is kept as the name it is written as: no longer than a name token.
TEST(ContentWriterTest, TagsGivenAsLongStringsKeepWhatANameHolds) {
  // Longer than the 256 bytes that are kept. `BMC` and `BDC` are both tried, and both must cut the
  // tag in the same way.
  const std::string tag(300, 't');
  ContentPage page(
      {"(" + tag + ") BMC 0 0 9 9 re f EMC (" + tag + ") <</A 1>> BDC 0 0 5 5 re f EMC"}, "");
  const std::string kept(256, 't');
  // Checked already on the first parse: the cut happens when the string is read, not when it is
  // written. Otherwise the objects before and after a rewrite would carry different tags.
  for (CPDF_PageObject* obj : Objects(page.Parse())) {
    ASSERT_EQ(obj->Marks().Count(), 1);
    EXPECT_EQ(obj->Marks().EntryAt(0).Tag(), CQZ_ByteView(kept));
  }
  CPDF_ContentWriter(&page.page).RewriteContent();
  CPDF_ParsedPage again;
  again.BindPage(page.parser.Document(), page.page.Dict());
  again.ParseAll(nullptr, false);
  const std::vector<CPDF_PageObject*> objects = Objects(again);
  // Two rectangles, one per sequence. The count makes sure the loop below really looks at both.
  ASSERT_EQ(objects.size(), 2u);
  for (CPDF_PageObject* obj : objects) {
    ASSERT_EQ(obj->Marks().Count(), 1);
    EXPECT_EQ(obj->Marks().EntryAt(0).Tag(), CQZ_ByteView(kept));
  }
}

// The source splits one drawing over two streams, with `re` in object 10 and `f` in object 11.
// After the rewrite the whole page is in object 10 and object 11 is empty. Had it kept its old "
// f" while still being part of the page, a reader would run that operator again after the new
// content.
TEST(ContentWriterTest, RewriteReplacesTheContentStream) {
  ContentPage page({"0 0 100 50 re", " f"}, "");
  page.Parse();
  CPDF_ContentWriter(&page.page).RewriteContent();
  CPDF_ObjTable& table = page.parser.Document()->Table();
  const CPDF_StreamObj* first = AsStream(table.ObjectAt(10));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(StreamText(first), kGray + "0 0 100 50 re\nf\n");
  // The text is stored plain, so the dictionary must not name a filter; with one, a reader would
  // try to decode it.
  EXPECT_FALSE(HasKey(first->Dict(), "Filter"));
  EXPECT_EQ(StreamText(AsStream(table.ObjectAt(11))), "");
}

TEST(ContentWriterTest, FormContentGoesToTheFormStream) {
  // /Length 14 counts "0 0 m 5 5 l S" and its line end, and has to follow any change to that text.
  ContentPage page({"/Fm1 Do"}, "<< /XObject << /Fm1 22 0 R >> >>",
                   {{22, "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Length 14 >>\n"
                         "stream\n0 0 m 5 5 l S\n\nendstream"}});
  CPDF_ObjectHost& host = page.Parse();
  ASSERT_EQ(host.CountObjects(), 1);
  // The cast relies on the page's single object being the form drawn by `/Fm1 Do`, which is why
  // the count is asserted first.
  auto* form = static_cast<CPDF_FormObject*>(host.ObjectAt(host.FirstPosition()));
  CPDF_FormContent* content = form->Content();
  ASSERT_NE(content, nullptr);
  // The form's content is a host of its own with its own parse. It has to be parsed before the
  // rewrite, or there would be no objects for the writer to write.
  content->ParseAll(nullptr, false);
  ASSERT_EQ(Kinds(*content), "P");
  // The writer is given the form's content and not the page, and so it must choose the form's
  // stream as its target.
  CPDF_ContentWriter(content).RewriteContent();
  // The form's own stream (the bounding box is the parse's clip), and no `Contents` entry in
  // its dictionary.
  EXPECT_EQ(StreamText(content->FormStream()),
            "q 0 0 10 10 re\nW n\n" + kGray + "0 0 m\n5 5 l\nS\nQ ");
  EXPECT_FALSE(HasKey(content->Dict(), "Contents"));
}

// WriteObjects returns false when it was paused and true once it is done. The same writer and
// buffer have to be passed through all the calls, since the writer remembers where it stopped and
// the buffer grows by one piece at a time. The pieces together must equal what a single unpaused
// run gives.
TEST(ContentWriterTest, PausesAndContinues) {
  ContentPage page({"0 0 1 1 re f 0 0 2 2 re f 0 0 3 3 re W n 0 0 4 4 re f"}, "");
  CPDF_ObjectHost& host = page.Parse();
  struct AlwaysPause final : IPDF_ParsePause {
    bool NeedToPause() override { return true; }
  } pause;
  CPDF_ContentWriter writer(&host);
  CQZ_GrowBuf out;
  // Starts at 1 because the last call returns true and does not enter the loop body: three paused
  // calls raise the count to 4. The clip around the third rectangle is what leaves a `Q` to write
  // at the end.
  int calls = 1;
  while (!writer.WriteObjects(out, &pause, true)) ++calls;
  // Three objects, each call writing one; the fourth call writes only the closing "Q ".
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.Data()), out.GetSize()),
            Written(host));
  // The end was written once; a further call adds nothing.
  const size_t size = out.GetSize();
  // Must return true again without writing a second closing `Q`, so a caller may repeat the call
  // after the end.
  EXPECT_TRUE(writer.WriteObjects(out, nullptr, true));
  EXPECT_EQ(out.GetSize(), size);
}

TEST(ContentWriterTest, KerningAmountsInARowStayApart) {
  ContentPage page({"BT /F1 12 Tf 10 20 Td [(A) -250 (B)] TJ ET"}, kFontResources, kFont);
  CPDF_ObjectHost& host = page.Parse();
  ASSERT_EQ(host.CountObjects(), 1);
  // The items are replaced by hand after the parse, which makes the writer see two kerning markers
  // side by side whatever the parser does with such input.
  auto* text = static_cast<CPDF_TextObject*>(host.ObjectAt(host.FirstPosition()));
  // Two markers in a row, the second amount positive.
  text->SetItems({'A', kKerningMarker, kKerningMarker, 'B'}, {-250, 100, 0});
  // The blank between the amounts is the point: without it -250 and 100 would run together and be
  // read as the single number -250100.
  EXPECT_EQ(Written(host), "q\nBT\n" + kGray +
                               "/F1 12 Tf 10 20 TD[(A)-250 100(B)]TJ\nET\nQ\n");
}

namespace {

// Builds an object body with a stream and takes /Length from the data, so the bodies below can be
// edited without counting bytes by hand.
std::string StreamBody(const std::string& entries, const std::string& data) {
  return "<< /Length " + std::to_string(data.size()) + " " + entries + " >>\nstream\n" + data +
         "\nendstream";
}

// What a reader shows of each object that the way its font, mode and code bytes were
// selected decides, exactly: codes, origin, matrices, modes, the font by its dictionary's
// number and the names a `Tf` gave no font of its own; paths in their place.
std::string DescribeSelections(const CPDF_ObjectHost& host) {
  std::string text;
  for (const CPDF_PageObject* obj : Objects(host)) {
    char line[512];
    if (obj->Kind() == PageObjectKind::kPath) {
      const auto* path = static_cast<const CPDF_PathObject*>(obj);
      // Only the number of points is given for a path, and its clip is left out. What matters here
      // is where the path stands among the texts.
      std::snprintf(line, sizeof(line), "path points %d\n", path->Path().Count());
      text += line;
      continue;
    }
    // Clipping text comes back through its matrix's inverse: near, not to the last bit.
    if (const CPDF_ClipData* clip = obj->clipData.Get()) {
      for (int i = 0; i < clip->TextCount(); ++i) {
        const CPDF_TextObject* t = clip->TextAt(i);
        // A clip's list of texts can have null entries, and a text without parameters has no
        // matrix to print. Both are passed over.
        if (!t || !t->textParams) continue;
        const double* m = t->textParams->matrix;
        std::snprintf(line, sizeof(line), "clip at %.9g %.9g matrix %.9g %.9g %.9g %.9g\n",
                      t->OriginX(), t->OriginY(), m[0], m[1], m[2], m[3]);
        text += line;
      }
    }
    if (obj->Kind() != PageObjectKind::kText || !obj->textParams) continue;
    const auto* t = static_cast<const CPDF_TextObject*>(obj);
    const CPDF_TextParams& p = *obj->textParams.Get();
    text += "text";
    for (int32_t i = 0; i < t->CountItems(); ++i) {
      // The codes are printed in hex one by one, so bytes that were grouped into codes in another
      // way on the second parse make a different line.
      std::snprintf(line, sizeof(line), " %X", t->CodeAt(i));
      text += line;
    }
    // Object number 0 stands for text that has no font at all. The number identifies the font
    // without depending on the resource name that selected it.
    const CPDF_DictObj* dict = p.font ? p.font->FontDict() : nullptr;
    // Clipping modes come back as their painting mode and a clip, except with Type 3 glyphs.
    const int shownMode = p.font && p.font->IsType3() ? p.renderMode : p.renderMode & 3;
    // Origin and matrix use 17 digits and must come back to the last bit, while the clip lines
    // above use 9. The two font names are kept apart: one for a name that was not found, the other
    // for a font that was found but did not load.
    std::snprintf(line, sizeof(line),
                  " at %.17g %.17g matrix %.17g %.17g %.17g %.17g mode %d paints %d font %u "
                  "size %g missing '%s' unloaded '%s'\n",
                  t->OriginX(), t->OriginY(), p.matrix[0], p.matrix[1], p.matrix[2],
                  p.matrix[3], shownMode, p.PaintMode() & 3, dict ? dict->ObjNum() : 0,
                  p.fontSize, p.missingFontName.Data(), p.unloadedFontName.Data());
    text += line;
  }
  return text;
}

}  // namespace

// Each case is text whose source selected something that a plain rewrite from the objects
// loses: written back, the content must select it again, and parse to the same objects.
TEST(ContentWriterTest, TextKeepsWhatTheSourceSelected) {
  // A two-byte codespace from 8140 to 9FFC. Bytes outside it, such as 00 and 41 in the last case,
  // do not form a valid code but must still be written back as they were.
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> def\n"
      "/CMapName /Test def\n1 begincodespacerange\n<8140> <9FFC>\nendcodespacerange\n"
      "1 begincidrange\n<8140> <9FFC> 1\nendcidrange\n"
      "endcmap CMapName currentdict /CMap defineresource pop end end";
  // Object 32 writes vertically, 34 uses the CMap above, 30 is a Type 3 font with one glyph, and
  // 37 has a null descendant so that it does not load. /Nope is left out of the resources on
  // purpose.
  const std::vector<std::pair<int, std::string>> extra = {
      kFont[0],
      {30, "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 "
           "0.001 0 0] /FirstChar 65 /LastChar 65 /Widths [500] /Encoding << /Differences "
           "[65 /a] >> /CharProcs << /a 31 0 R >> /Resources << >> >>"},
      {31, StreamBody("", "500 0 0 0 400 700 d1 0 0 400 700 re f")},
      {32, "<< /Type /Font /Subtype /Type0 /BaseFont /V /Encoding /Identity-V "
           "/DescendantFonts [33 0 R] >>"},
      {33, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /V /DW 1000 >>"},
      {34, "<< /Type /Font /Subtype /Type0 /BaseFont /C /Encoding 36 0 R "
           "/DescendantFonts [35 0 R] >>"},
      {35, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /C /DW 1000 >>"},
      {36, StreamBody("/Type /CMap /CMapName /Test", cmap)},
      {37, "<< /Type /Font /Subtype /Type0 /BaseFont /Bad /Encoding /Identity-H "
           "/DescendantFonts [ null ] >>"},
  };
  const std::string resources =
      "<< /Font << /F1 20 0 R /T3 30 0 R /V 32 0 R /C 34 0 R /Bad 37 0 R >> >>";
  struct Case {
    const char* label;
    std::string content;
    std::string expected;
  };
  const std::string open = "q\nBT\n" + kGray;
  // Vertical text steps down by 1000 units a glyph: after two glyphs at size 10 the height 180 has
  // become 160, where the (A) follows. Its 50 Tz moves into the matrix as 0.5, so `100 Tz` has to
  // be set first or the scale would count twice. A font that does not load leaves the earlier one
  // in use, so `/F1 12 Tf` is written before `/Bad 12 Tf`. Split literals such as "\x81" "A" keep
  // the letter from being read as part of the hex escape.
  const Case cases[] = {
      {"a path painted inside the text object stays inside it",
       "BT /F1 12 Tf 10 50 Td (Abc ) Tj 74 40 m 265 40 l S (www.google.com ) Tj ET",
       open + "/F1 12 Tf 10 50 TD[(Abc )]TJ\n74 40 m\n265 40 l\nS\n[(www.google.com )]TJ\n"
              "ET\nQ\n"},
      {"a path painted inside a text object under another CTM is drawn apart",
       "BT /F1 12 Tf 10 50 Td (A) Tj 2 0 0 2 0 0 cm 0 0 m 5 5 l S ET",
       open + "/F1 12 Tf 10 50 TD[(A)]TJ\nET\nQ\n" + kFullState +
           "q 2 0 0 2 0 0 cm 0 0 m\n5 5 l\nS\nQ "},
      {"vertical text keeps its horizontal scaling as Tz; other text has it in its matrix",
       "BT /V 10 Tf 50 Tz 100 180 Td <00010002> Tj /F1 10 Tf (A) Tj ET",
       open + "/V 10 Tf 50 Tz 100 180 TD[(" + std::string("\0\1\0\2", 4) +
           ")]TJ\n/F1 10 Tf 100 Tz 0.5 0 0 1 100 160 Tm[(A)]TJ\nET\nQ\n"},
      {"vertical text under a CTM and a rotated text matrix",
       "q 0.5 0 0 0.5 10 10 cm BT /V 10 Tf 80.5 Tz 0 1 -1 0 100 50 Tm <00010002> Tj ET Q",
       "q\n0.5 0 0 0.5 10 10 cm\nBT\n" + kGray + "/V 10 Tf 80.5 Tz 0 1 -1 0 100 50 Tm[(" +
           std::string("\0\1\0\2", 4) + ")]TJ\nET\nQ\n"},
      {"vertical clipping text keeps its scaling as Tz, and the clip's objects have 100",
       "BT /V 10 Tf 50 Tz 5 Tr 100 180 Td <00010002> Tj ET BT /F1 10 Tf 10 20 Td (A) Tj ET",
       open + "/V 10 Tf 1 Tr 50 Tz 100 180 TD[(" + std::string("\0\1\0\2", 4) +
           ")]TJ\nET\nQ\nq BT\n7 Tr " + kGray +
           "0 J [] 0 d 0 j 1 w 10 M /V 10 Tf 0 Tc 0 Tw 1 0 0 1 0 0 Tm /RelativeColorimetric ri "
           "1 i /QZE1 gs 50 Tz 100 180 TD[(" + std::string("\0\1\0\2", 4) +
           ")]TJ\nET\n100 Tz q\nBT\n/F1 10 Tf 1 Tr 0.5 0 0 1 10 20 Tm[(A)]TJ\nET\nQ\nQ "},
      {"a font that does not load is selected by its name after the font that stays",
       "BT /F1 12 Tf 10 50 Td (A) Tj /Bad 12 Tf (B) Tj 0 -14 Td (C) Tj /F1 12 Tf (D) Tj ET",
       open + "/F1 12 Tf 10 50 TD[(A)]TJ\n/F1 12 Tf /Bad 12 Tf [(B)]TJ\n0 -14 TD[(C)]TJ\n"
              "/F1 12 Tf [(D)]TJ\nET\nQ\n"},
      {"Type 3 text keeps its rendering mode, clipping modes included",
       "BT /T3 24 Tf 10 50 Td (A) Tj 3 Tr (A) Tj 7 Tr (A) Tj 0 Tr (A) Tj ET",
       open + "/T3 24 Tf 10 50 TD[(A)]TJ\n3 Tr [(A)]TJ\n7 Tr [(A)]TJ\n0 Tr [(A)]TJ\nET\nQ\n"},
      {"a missing font is selected by its name, not by a new resource",
       "BT /Nope 12 Tf 10 50 Td (A) Tj /Bad 12 Tf (B) Tj ET",
       open + "/Nope 12 Tf 10 50 TD[(A)]TJ\n/Nope 12 Tf /Bad 12 Tf [(B)]TJ\nET\nQ\n"},
      {"a font named by a string longer than a name keeps what a name token holds",
       "BT (" + std::string(300, 'n') + ") 12 Tf 10 50 Td (A) Tj ET",
       open + "/" + std::string(256, 'n') + " 12 Tf 10 50 TD[(A)]TJ\nET\nQ\n"},
      {"a replacement text that ends under a missing font closes under its name",
       "BT /Nope 9 Tf ET /Span <</ActualText (x)>> BDC q 1 0 0 1 5 5 cm BT /F1 12 Tf (X) Tj ET Q "
       "EMC",
       "/Span <</ActualText(x)>> BDC q\n1 0 0 1 5 5 cm\nBT\n" + kGray +
           "/F1 12 Tf [(X)]TJ\nET\nQ\nq\n/Nope 9 Tf q Q EMC Q\n"},
      {"codes outside the codespace keep their bytes",
       "BT /C 12 Tf 10 50 Td <0041814181428143> Tj <8141 81> Tj ET",
       open + "/C 12 Tf 10 50 TD[(" + std::string("\0A\x81" "A\x81" "B\x81" "C", 8) +
           ")]TJ\n[(\x81" "A\x81)]TJ\nET\nQ\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ContentPage page({c.content}, resources, extra);
    const std::string before = DescribeSelections(page.Parse());
    // The page object itself is passed as the host. Parse has already filled it and returned a
    // reference to the same object.
    EXPECT_EQ(Written(page.page), c.expected);
    CPDF_DictObj* fonts = DictAt(page.page.Resources(), "Font");
    ASSERT_NE(fonts, nullptr);
    // Counted before the rewrite, which may touch the resources. The pointer stays in use
    // afterwards, so it is the page's own font dictionary that gets counted again.
    const int fontCount = fonts->EntryCount();
    CPDF_ContentWriter(&page.page).RewriteContent();
    // No font is added for a name that names nothing.
    EXPECT_EQ(fonts->EntryCount(), fontCount);
    CPDF_ParsedPage again;
    again.BindPage(page.parser.Document(), page.page.Dict());
    again.ParseAll(nullptr, false);
    // The written text can be as expected and still select something else when read, so the
    // objects are compared as well, codes, fonts and modes included.
    EXPECT_EQ(DescribeSelections(again), before);
  }
}
