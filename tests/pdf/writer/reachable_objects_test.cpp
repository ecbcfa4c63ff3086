#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "pdf/objects/document.h"
#include "pdf/parser/parser.h"
#include "pdf/writer/reachable_objects.h"
#include "pdf/writer/writer_limits.h"
#include "tests/pdf/parser/parser_test_pdf.h"

namespace {

// One object stream of the chain below: its number and its members.
struct ChainStream {
  int number;
  std::vector<std::pair<int, std::string>> members;
};

// A catalog (1), a page tree (2) and its page (3) stored plainly, and three object streams
// whose decoded data together pass what the walk keeps decoded. The catalog leads to 6 (in the
// third stream), 6 to 4 (in the first), 4 to 5 (in the second) and 5 back to 7 (in the third):
// 7 is reached only after two other streams were read since its own; 8 is never reached. The
// streams and the cross-reference stream follow `gap` unused numbers.
std::string ChainFile(int gap) {
  const std::string pad(kMaxKeptObjectStreamBytes / 2, 'x');
  const int first = 11 + gap;
  const std::vector<ChainStream> streams = {
      {first, {{4, "<< /Next 5 0 R /Pad (" + pad + ") >>"}}},
      {first + 1, {{5, "<< /Next 7 0 R /Pad (" + pad + ") >>"}}},
      {first + 2, {{6, "<< /Next 4 0 R /Pad (" + pad + ") >>"}, {7, "<< /Last 9 0 R >>"},
                   {8, "<< /Unreached true >>"}}},
  };
  TestPdf pdf("1.5");
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /Chain 6 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>");
  pdf.Object(9, "(plain)");
  // Number -> (stream, index) for members.
  std::map<int, std::pair<int, int>> members;
  for (const ChainStream& stream : streams) {
    std::string header;
    std::string body;
    for (size_t i = 0; i < stream.members.size(); ++i) {
      const auto& [num, text] = stream.members[i];
      header += std::to_string(num) + " " + std::to_string(body.size()) + " ";
      body += text + " ";
      members[num] = {stream.number, static_cast<int>(i)};
    }
    pdf.Stream(stream.number,
               "/Type /ObjStm /N " + std::to_string(stream.members.size()) + " /First " +
                   std::to_string(header.size()),
               header + body);
  }
  const int xrefNum = first + 3;
  const size_t xref = pdf.Size();
  std::string rows;
  for (int num = 0; num <= xrefNum; ++num) {
    if (const auto it = members.find(num); it != members.end()) {
      rows += XRefRow(2, it->second.first, it->second.second);
    } else if (num == xrefNum) {
      rows += XRefRow(1, xref, 0);
    } else if ((num >= 1 && num <= 3) || num == 9 || num >= first) {
      rows += XRefRow(1, pdf.OffsetOf(num), 0);
    } else {
      rows += XRefRow(0, 0, num == 0 ? 65535 : 0);
    }
  }
  pdf.Stream(xrefNum,
             "/Type /XRef /Size " + std::to_string(xrefNum + 1) + " /Root 1 0 R /W [1 4 2]",
             rows);
  pdf.StartXRef(xref);
  return pdf.Bytes();
}

std::vector<uint32_t> NumbersOf(const CPDF_ReachableObjects& reachable) {
  std::vector<uint32_t> numbers;
  for (const CPDF_ReachableObjects::Object& object : reachable.Objects()) {
    numbers.push_back(object.objnum);
  }
  return numbers;
}

// The walk reads every member of a stream it decodes, so a member reached long after its
// stream (7) costs no second decoding, and one never reached (8) is not listed. Where the
// numbers are sparse the walk keeps no index by number and decodes that stream again instead.
TEST(ReachableObjects, EachObjectStreamIsDecodedOnce) {
  const struct {
    const char* name;
    int gap;
    uint64_t decodes;
  } cases[] = {
      {"dense numbers", 0, 3},
      {"sparse numbers", 1000, 4},
  };
  for (const auto& c : cases) {
    const std::string bytes = ChainFile(c.gap);
    CPDF_Parser parser;
    ASSERT_EQ(OpenBytes(parser, bytes), CPDF_Parser::kSuccess) << c.name;
    ASSERT_FALSE(parser.WasRebuilt()) << c.name;
    CPDF_Doc* doc = parser.Document();
    const uint64_t before = parser.ObjectStreamDecodes();
    CPDF_ReachableObjects reachable;
    reachable.Collect(doc->Table(), &parser, {1});
    EXPECT_EQ(parser.ObjectStreamDecodes() - before, c.decodes) << c.name;
    EXPECT_EQ(NumbersOf(reachable), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 9})) << c.name;
    for (const CPDF_ReachableObjects::Object& object : reachable.Objects()) {
      EXPECT_FALSE(object.null) << c.name << " " << object.objnum;
    }
  }
}

}  // namespace
