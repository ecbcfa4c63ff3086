#include "pdf/parser/xref_rebuild_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Header {
  uint32_t objnum;
  uint32_t generation;
  int64_t start;
  bool operator==(const Header&) const = default;
};

// Reads from a string; an object's parse "stops" just after its "endobj" (or right after the
// header when there is none), as the strict object parse would.
class StringListener : public CPDF_RebuildScanner::Listener {
 public:
  explicit StringListener(std::string data) : data_(std::move(data)) {}

  size_t ReadBlock(int64_t position, uint8_t* buffer, size_t size) override {
    ++reads_;
    if (position < 0 || static_cast<size_t>(position) >= data_.size()) return 0;
    const size_t n = std::min(size, data_.size() - static_cast<size_t>(position));
    std::memcpy(buffer, data_.data() + position, n);
    return n;
  }
  int64_t OnObjectHeader(uint32_t objnum, uint32_t generation, int64_t start,
                         int64_t minResume) override {
    headers_.push_back({objnum, generation, start});
    const size_t end = data_.find("endobj", static_cast<size_t>(minResume));
    return end == std::string::npos ? minResume : static_cast<int64_t>(end + 6);
  }
  void OnTrailer(int64_t position) override { trailers_.push_back(position); }

  int64_t Run() {
    CPDF_RebuildScanner scanner;
    return scanner.Run(static_cast<int64_t>(data_.size()), *this);
  }

  std::string data_;
  std::vector<Header> headers_;
  std::vector<int64_t> trailers_;
  int reads_ = 0;
};

TEST(RebuildScanner, FindsObjectHeaders) {
  struct Case {
    const char* text;
    std::vector<Header> expected;
  };
  const Case cases[] = {
      {"1 0 obj\n<< >>\nendobj\n", {{1, 0, 0}}},
      {"%PDF-1.4\n3 2 obj<</A 1>>endobj 4 0 obj[1]endobj",
       {{3, 2, 9}, {4, 0, 31}}},
      // The pair shifts: "12 5 0 obj" is object 5, generation 0.
      {"\n12 5 0 obj null endobj", {{5, 0, 4}}},
      // Inside a literal string (nested parentheses too) or a comment: no object.
      {"(1 0 obj (2 0 obj) 3 0 obj)\n% 4 0 obj\n5 0 obj null endobj", {{5, 0, 38}}},
      // "obj" must be followed by white space or a delimiter.
      {" 1 0 objx 2 0 obj/N endobj", {{2, 0, 10}}},
      // A word that began with digits is not an object number.
      {" 1a 0 obj 7 0 obj null endobj", {{7, 0, 10}}},
      // Numbers above 16777216 are ignored.
      {"\n16777217 0 obj null endobj\n16777216 0 obj null endobj", {{16777216, 0, 28}}},
      // Hex strings are skipped up to ">"; a dictionary opener is not a hex string.
      {"<31203020 6f626a> 8 0 obj<<\n/A 1>> endobj", {{8, 0, 18}}},
  };
  for (const Case& c : cases) {
    StringListener listener(c.text);
    listener.Run();
    EXPECT_EQ(listener.headers_, c.expected) << c.text;
  }
}

TEST(RebuildScanner, TrailersAndClosingPosition) {
  {
    StringListener listener("1 0 obj null endobj\ntrailer\n<< /Size 2 >>\n");
    EXPECT_EQ(listener.Run(), 20);  // the trailer keyword closes object 1
    EXPECT_EQ(listener.trailers_, std::vector<int64_t>{20});
  }
  {
    StringListener listener("1 0 obj null endobj\nxref\n0 2\ntrailer<<>>\n");
    EXPECT_EQ(listener.Run(), 20);  // "xref" comes before "trailer" and wins
    EXPECT_EQ(listener.trailers_, std::vector<int64_t>{29});
  }
  {
    const std::string text = "trailer<<>>\n1 0 obj null endobj\n";
    StringListener listener(text);
    EXPECT_EQ(listener.Run(), static_cast<int64_t>(text.size()));
  }
  {
    // "trailers" is not the keyword.
    StringListener listener(" trailers trailer");
    listener.Run();
    EXPECT_TRUE(listener.trailers_.empty());
  }
}

TEST(RebuildScanner, JumpsOverObjectBodiesAcrossBlocks) {
  // A stream body holding object-header text is jumped over, even when it runs past the
  // 4096-byte block; a header split by a block boundary is still found.
  std::string text = "1 0 obj\n<< /Length 5000 >>\nstream\n";
  text += std::string(2000, 'a') + " 9 0 obj " + std::string(3000, 'b');
  text += "\nendstream endobj\n";
  text.append(8190 - text.size(), ' ');
  text += "2 0 obj null endobj\n";
  StringListener listener(text);
  listener.Run();
  EXPECT_EQ(listener.headers_, (std::vector<Header>{{1, 0, 0}, {2, 0, 8190}}));
}

TEST(RebuildScanner, HostileInputEndsTheScan) {
  // A resume position before the header or a block read that fails must not loop.
  class Stubborn : public StringListener {
   public:
    using StringListener::StringListener;
    int64_t OnObjectHeader(uint32_t objnum, uint32_t generation, int64_t start,
                           int64_t) override {
      headers_.push_back({objnum, generation, start});
      return 0;
    }
  };
  Stubborn stubborn("1 0 obj 1 0 obj 1 0 obj ");
  stubborn.Run();
  EXPECT_EQ(stubborn.headers_.size(), 3u);

  class Failing : public StringListener {
   public:
    using StringListener::StringListener;
    size_t ReadBlock(int64_t, uint8_t*, size_t) override { return 0; }
  };
  Failing failing(std::string(10000, ' '));
  EXPECT_EQ(failing.Run(), 10000);
  EXPECT_TRUE(failing.headers_.empty());
}

}  // namespace
