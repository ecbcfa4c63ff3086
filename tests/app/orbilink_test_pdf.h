#ifndef TESTS_APP_ORBILINK_TEST_PDF_H_
#define TESTS_APP_ORBILINK_TEST_PDF_H_

#include <string>

#include "tests/pdf/parser/parser_test_pdf.h"

// An Orbilink document: 1 catalog with `catalogExtra`, 2 pages, 3 page with `pageExtra`,
// 4 Metadata holding `descriptions` when given, 5 the tracking script as open action, 6 the
// GoTo action after it, 7 a group named `groupName`, 8 a link of that group.
inline std::string OrbilinkPdf(const std::string& catalogExtra,
                               const std::string& descriptions = "",
                               const std::string& pageExtra = "",
                               const std::string& groupName = "Other") {
  TestPdf pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /OpenAction 5 0 R " + catalogExtra +
                    (descriptions.empty() ? "" : " /Metadata 4 0 R") + " >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] " + pageExtra + " >>");
  if (!descriptions.empty()) {
    pdf.Stream(4, "/Type /Metadata /Subtype /XML",
               "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
               "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>" +
                   descriptions + "</rdf:RDF></x:xmpmeta>");
  }
  pdf.Object(5, "<< /S /JavaScript /JS (/orbl:cDocID/; /orbl:cVersionID/) /Next 6 0 R >>");
  pdf.Object(6, "<< /S /GoTo /D [3 0 R /Fit] >>");
  pdf.Object(7, "<< /Type /OCG /Name (" + groupName + ") >>");
  pdf.Object(8, "<< /Type /Annot /Subtype /Link /Rect [0 0 9 9] /OC 7 0 R >>");
  pdf.Finish();
  return pdf.Bytes();
}

inline std::string XmpIdentity(const std::string& id) {
  return "<rdf:Description rdf:about='' xmlns:orbl='http://ns.orbilink.org/orbl/1.0/'>"
         "<orbl:cDocID>" + id + "</orbl:cDocID></rdf:Description>";
}

inline std::string OpenTags(int count) {
  std::string tags;
  for (int i = 0; i < count; ++i) tags += "<a>";
  return tags;
}

inline const std::string kCatalogIdentity =
    "/Orbilink << /Type /Orbilink /cDocID << /Type /cDocID /URI (uuid-c) >> >>";
inline const std::string kNavigationGroup = "/OCProperties << /OCGs [7 0 R] /D << >> >>";
inline const std::string kPageShowsGroup =
    "/Resources << /Properties << /OCnav 7 0 R >> >> /Annots [8 0 R]";

#endif  // TESTS_APP_ORBILINK_TEST_PDF_H_
