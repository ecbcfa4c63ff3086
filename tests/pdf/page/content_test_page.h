// A one-page document built in memory from content streams and a resource dictionary, parsed
// through the real reader, and a short text form of the page objects the parse makes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pdf/objects/document.h"
#include "pdf/page/parsed_page.h"
#include "pdf/parser/parser.h"
#include "tests/pdf/parser/parser_test_pdf.h"

struct ContentPage {
  // Objects 1-3 are catalog, page tree and page; content streams are 10, 11, ...; `extra`
  // objects (number, body) may be referenced from the resources.
  ContentPage(const std::vector<std::string>& contents, const std::string& resources,
              const std::vector<std::pair<int, std::string>>& extra = {},
              const std::string& pageEntries = "") {
    TestPdf pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    std::string refs;
    for (size_t i = 0; i < contents.size(); ++i) refs += std::to_string(10 + i) + " 0 R ";
    pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources " +
                      (resources.empty() ? std::string("<< >>") : resources) + " /Contents [" +
                      refs + "] " + pageEntries + " >>");
    for (size_t i = 0; i < contents.size(); ++i)
      pdf.Stream(static_cast<int>(10 + i), "", contents[i]);
    for (const auto& [num, body] : extra) pdf.Object(num, body);
    pdf.Finish();
    bytes = pdf.Bytes();
    opened = OpenBytes(parser, bytes);
    page.BindPage(parser.Document(), parser.Document() ? parser.Document()->PageAt(0) : nullptr);
  }

  CPDF_ParsedPage& Parse(const ParseOptions* options = nullptr) {
    page.ParseAll(options, false);
    return page;
  }

  std::string bytes;
  CPDF_Parser parser;
  int opened = -1;
  CPDF_ParsedPage page;
};

// One word per object in list order: T text, P path, I image, S shading, F form (with its
// own objects in brackets), M marked content without a drawn object.
std::string Kinds(const CPDF_ObjectHost& host);
std::vector<CPDF_PageObject*> Objects(const CPDF_ObjectHost& host);
