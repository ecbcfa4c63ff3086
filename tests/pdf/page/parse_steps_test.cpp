// Parsing a page step by step with a pause callback, and the per-document page data that every
// parse of the document shares.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pdf/objects/dict_object.h"
#include "pdf/objects/object_table.h"
#include "pdf/page/doc_page_data.h"
#include "pdf/page/text_object.h"
#include "tests/pdf/page/content_test_page.h"

namespace {

// Asks for a pause every time it is asked, and counts the asks.
class AlwaysPause final : public IPDF_ParsePause {
 public:
  // Because the answer is always yes, a step ends at the first place where the parser asks.
  bool NeedToPause() override {
    ++asks;
    return true;
  }
  int asks = 0;
};

// Makes exactly one object, so the object counts below are counts of finished copies. It ends
// without a blank, so joining two copies in one stream needs a separator.
const char kPath[] = "0 0 m 1 1 l S";

TEST(ParseStepsTest, PausesBetweenStreamsOnly) {
  struct Case {
    const char* name;
    std::vector<std::string> contents;
    // Objects in the host after each step; the last step ends the parse.
    std::vector<int> objectsAfterStep;
    // One fewer than the steps: the step that ends the parse does not ask.
    int asks;
  };
  // In the operand case the first stream leaves 10 and 20 waiting and makes nothing; the second
  // stream's m takes them, so the counts are 0 and then 1. In the last case "1 m" has one operand
  // too few, yet the path before it and the next stream both give their object.
  const Case cases[] = {
      {"a pause after every stream but the last", {kPath, kPath, kPath}, {1, 2, 3}, 2},
      {"one stream needs no pause", {std::string(kPath) + " " + kPath}, {2}, 0},
      {"an empty stream is a step of its own", {kPath, "", kPath}, {1, 1, 2}, 2},
      {"operands wait across a pause", {"10 20", "m 30 40 l S"}, {0, 1}, 1},
      {"an operator passed over stops nothing", {"0 0 m 1 1 l S 1 m", kPath}, {1, 2}, 1},
  };
  for (const Case& c : cases) {
    ContentPage page(c.contents, "");
    CPDF_ParsedPage& host = page.page;
    // Made anew for each case, so that asks starts at zero.
    AlwaysPause pause;
    ASSERT_EQ(host.BeginParse(nullptr, false), kParsing) << c.name;
    for (size_t step = 0; step < c.objectsAfterStep.size(); ++step) {
      // Beginning again while parsing neither restarts nor clears.
      EXPECT_EQ(host.BeginParse(nullptr, false), kParsing) << c.name;
      host.StepParse(&pause);
      EXPECT_EQ(host.CountObjects(), c.objectsAfterStep[step]) << c.name << ", step " << step;
      const bool last = step + 1 == c.objectsAfterStep.size();
      EXPECT_EQ(host.ParseState(), last ? kParsed : kParsing) << c.name << ", step " << step;
    }
    // Checked before the extra step below, so that step cannot affect the expected number.
    EXPECT_EQ(pause.asks, c.asks) << c.name;
    // A parsed host stays as it is.
    host.StepParse(&pause);
    // With false as the second argument a parsed host answers kParsed and keeps its objects.
    EXPECT_EQ(host.BeginParse(nullptr, false), kParsed) << c.name;
    EXPECT_EQ(host.CountObjects(), c.objectsAfterStep.back()) << c.name;
  }
}

TEST(ParseStepsTest, ParseAllFinishesAPausedParse) {
  ContentPage page({kPath, kPath, kPath}, "");
  AlwaysPause pause;
  page.page.BeginParse(nullptr, false);
  page.page.StepParse(&pause);
  // Goes on from the paused state: one object is there already and the other two streams bring it
  // to 3. Starting over without clearing would leave 4.
  page.page.ParseAll(nullptr, false);
  EXPECT_EQ(page.page.ParseState(), kParsed);
  EXPECT_EQ(page.page.CountObjects(), 3);
}

TEST(DocPageDataTest, InstalledOnceAndSharedByEveryParse) {
  EXPECT_EQ(CPDF_DocPageData::Get(nullptr), nullptr);
  ContentPage page({"BT /F1 12 Tf (A) Tj ET"},
                   "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>");
  CPDF_Doc* doc = page.parser.Document();
  ASSERT_NE(doc, nullptr);
  CPDF_DocPageData* data = CPDF_DocPageData::Get(doc);
  ASSERT_NE(data, nullptr);
  // The first call has settled which data belongs to the document; later calls and the document's
  // own pointer must agree with it.
  EXPECT_EQ(CPDF_DocPageData::Get(doc), data);
  EXPECT_EQ(doc->PageData(), data);

  // Answers null unless the page holds exactly one object and it has text parameters, so an
  // unexpected parse result shows up as a failed font check and not as a bad access.
  const auto fontOf = [](const CPDF_ParsedPage& parsed) -> const CPDF_Font* {
    const std::vector<CPDF_PageObject*> objects = Objects(parsed);
    if (objects.size() != 1) return nullptr;
    const CPDF_TextParams* text = objects[0]->textParams.Get();
    return text ? text->font.Get() : nullptr;
  };
  const CPDF_Font* first = fontOf(page.Parse());
  ASSERT_NE(first, nullptr);
  // Passes true, where the tests above pass false and find a parsed host left as it is.
  page.page.ParseAll(nullptr, true);
  // The same pointer means the font came from what the document shares and was not loaded a second
  // time for this parse.
  EXPECT_EQ(fontOf(page.page), first);
  EXPECT_EQ(CPDF_DocPageData::Get(doc), data);
}

TEST(DocPageDataTest, OneExtGStateLockPerDictionary) {
  ContentPage page({""}, "");
  CPDF_Doc* doc = page.parser.Document();
  ASSERT_NE(doc, nullptr);
  CPDF_DocPageData* data = CPDF_DocPageData::Get(doc);
  // Neither dictionary needs to be an ExtGState; the test needs only two different dictionaries of
  // one document.
  const CPDF_DictObj* first = doc->PageAt(0);
  const CPDF_DictObj* second = AsDict(doc->Table().ObjectAt(1));  // the catalog
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  std::mutex& lock = data->ExtGStateLock(first);
  // Addresses are compared, since two callers exclude each other only when they get the very same
  // mutex.
  EXPECT_EQ(&data->ExtGStateLock(first), &lock);
  EXPECT_NE(&data->ExtGStateLock(second), &lock);

  // While one dictionary is held, another thread finds that one taken and the other free.
  std::lock_guard<std::mutex> held(lock);
  // Both start at the opposite of what is expected, so a thread that never set them would fail the
  // test.
  bool firstFree = true, secondFree = false;
  // A second thread is needed because trying a std::mutex that the calling thread already holds is
  // undefined.
  std::thread other([&] {
    // Only tries the lock: waiting for it would never end, as this test holds it until after the
    // join.
    std::unique_lock<std::mutex> a(data->ExtGStateLock(first), std::try_to_lock);
    std::unique_lock<std::mutex> b(data->ExtGStateLock(second), std::try_to_lock);
    firstFree = a.owns_lock();
    secondFree = b.owns_lock();
  });
  // Must come before the flags are read, because the thread writes them through references.
  other.join();
  EXPECT_FALSE(firstFree);
  EXPECT_TRUE(secondFree);
}

}  // namespace
