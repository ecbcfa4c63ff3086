// A small document built in memory for the font tests: objects given as PDF text (streams
// as dictionary entries and data), opened through the real reader so that references,
// streams and filters behave as in a file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/object_table.h"
#include "pdf/parser/parser.h"
#include "tests/pdf/parser/parser_test_pdf.h"

struct FontTestObject {
  int num;
  std::string body;        // the object, or a stream's extra dictionary entries
  bool stream = false;
  std::string data = {};   // a stream's data
};

class FontTestDoc {
 public:
  // Objects 1 to 3 are the catalog, page tree and page; the test's objects start at 4.
  explicit FontTestDoc(const std::vector<FontTestObject>& objects) {
    TestPdf pdf;
    pdf.Basic();
    for (const FontTestObject& object : objects) {
      if (object.stream) {
        pdf.Stream(object.num, object.body, object.data);
      } else {
        pdf.Object(object.num, object.body);
      }
    }
    pdf.Finish();
    bytes_ = pdf.Bytes();
    opened_ = OpenBytes(parser_, bytes_) == CPDF_Parser::kSuccess;
  }

  bool Opened() const { return opened_; }
  CPDF_Doc* Doc() const { return parser_.Document(); }
  CPDF_DictObj* Dict(int num) { return ToDict(Doc()->Table().ObjectAt(static_cast<uint32_t>(num))); }

 private:
  std::string bytes_;
  CPDF_Parser parser_;
  bool opened_ = false;
};
