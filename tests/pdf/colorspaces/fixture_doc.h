// A document built from object texts, opened through the real reader, so that spaces,
// functions, patterns and images are loaded from indirect objects as in a file.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "pdf/objects/document.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/stream_object.h"
#include "tests/pdf/parser/parser_test_pdf.h"

class FixtureDoc {
 public:
  FixtureDoc() { pdf_.Basic(); }

  // Objects 1 to 3 are the catalog, page tree and page; fixtures use 4 and up.
  FixtureDoc& Object(int num, const std::string& body) {
    pdf_.Object(num, body);
    return *this;
  }
  FixtureDoc& Stream(int num, const std::string& entries, const std::string& data) {
    pdf_.Stream(num, entries, data);
    return *this;
  }
  // A stream with `body` as its entries when `data` is set, else the object `body` when that
  // is set; nothing when both are empty.
  FixtureDoc& ObjectOrStream(int num, const std::string& body, const std::string& data) {
    if (!data.empty()) return Stream(num, body, data);
    if (!body.empty()) return Object(num, body);
    return *this;
  }
  // Opens what was laid down; null (with a test failure) when it does not open.
  CPDF_Doc* Open() {
    pdf_.Finish();
    bytes_ = pdf_.Bytes();
    EXPECT_EQ(OpenBytes(parser_, bytes_), CPDF_Parser::kSuccess);
    return parser_.Document();
  }

  CPDF_Obj* Obj(int num) { return parser_.Document()->Table().ObjectAt(num); }
  CPDF_DictObj* Dict(int num) { return ToDict(Obj(num)); }
  CPDF_StreamObj* StreamObj(int num) { return AsStream(Obj(num)); }

 private:
  TestPdf pdf_;
  std::string bytes_;
  CPDF_Parser parser_;
};
