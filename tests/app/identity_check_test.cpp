#include "app/identity_check.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "tests/app/temp_folder.h"
#include "tests/pdf/parser/parser_test_pdf.h"

namespace {

std::string OnePagePdf(const std::string& catalogEntries) {
  TestPdf pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R " + catalogEntries + " >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>");
  pdf.Finish();
  return pdf.Bytes();
}

// Two pages; the second shows the navigation group 5.
std::string NavigationPdf(const std::string& catalogEntries) {
  TestPdf pdf;
  // Group 5 is listed in the catalog and used by object 4, the second of the two kids, so reports
  // must say page 2: pages are counted from 1.
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R] >> " +
                    catalogEntries + " >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>");
  pdf.Object(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] "
                "/Resources << /Properties << /nav 5 0 R >> >> >>");
  pdf.Object(5, "<< /Type /OCG /Name (Tarvo_Orbilnk_Navigation) >>");
  pdf.Finish();
  return pdf.Bytes();
}

// The URI is what the reports show as the cDocID.
const std::string kCatalogIdentity =
    "/Orbilink << /Type /Orbilink /cDocID << /Type /cDocID /URI (uuid-n) >> >>";

// Holds no identity of its own, only a script that mentions both names.
const std::string kTrackingScript =
    "/OpenAction << /S /JavaScript /JS (/orbl:cDocID/; /orbl:cVersionID/) >>";

class IdentityCheckTest : public ::testing::Test {
 protected:
  // Paths are kept as native bytes, the form RunIdentityCheck takes and prints.
  IdentityCheckTest() {
    plain_ = QZ_WideToNative(folder_.WriteFile("plain.pdf", OnePagePdf("")));
    // The bytes C3 A9 are one accented letter in UTF-8 and must come out unchanged in both
    // formats.
    orbilink_ = QZ_WideToNative(folder_.WriteFile(
        "tracked.pdf",
        OnePagePdf("/Orbilink << /Type /Orbilink /cDocID << /Type /cDocID /URI (uuid:\xC3\xA9) "
                   ">> >> " +
                   kTrackingScript)));
    // A tracking script counts as a place but does not make the document an Orbilink one.
    scriptOnly_ = QZ_WideToNative(folder_.WriteFile("script.pdf", OnePagePdf(kTrackingScript)));
    // Only the path is made; no file is ever written there.
    missing_ = QZ_WideToNative(folder_.Wide("missing.pdf"));
    navigated_ =
        QZ_WideToNative(folder_.WriteFile("navigated.pdf", NavigationPdf(kCatalogIdentity)));
    // Like scriptOnly_, this has a place but no identity, so it must not count as an Orbilink
    // document.
    navigationOnly_ = QZ_WideToNative(folder_.WriteFile("layer.pdf", NavigationPdf("")));
  }

  // Empties both streams first, so each expectation covers the output of a single call.
  int Check(const std::vector<std::string>& files, bool json, bool terminal = false) {
    output_.str("");
    progress_.str("");
    return RunIdentityCheck(files, json, output_, progress_, terminal);
  }

  TempFolder folder_;
  std::string plain_;
  std::string orbilink_;
  std::string scriptOnly_;
  std::string missing_;
  std::string navigated_;
  std::string navigationOnly_;
  std::ostringstream output_;
  std::ostringstream progress_;
};

TEST_F(IdentityCheckTest, TextLines) {
  // Four readable files give kExitAllRead although two are not Orbilink: the exit code is about
  // reading, not about what was found. The file with only a script counts among the 2 not
  // Orbilink.
  EXPECT_EQ(Check({orbilink_, plain_, scriptOnly_, navigated_}, false), kExitAllRead);
  EXPECT_EQ(output_.str(),
            orbilink_ + ": Orbilink document (catalog, tracking script) cDocID uuid:\xC3\xA9\n" +
                plain_ + ": not an Orbilink document\n" + scriptOnly_ +
                ": not an Orbilink document\n" + navigated_ +
                ": Orbilink document (catalog, navigation layer on page 2) cDocID uuid-n\n");
  EXPECT_EQ(progress_.str(), "4 files: 2 Orbilink, 2 not Orbilink\n");

  // The unreadable file comes first to show that it does not end the run. The summary adds up to 2
  // files, 0 + 1 + 1, and names the reason for the unread one.
  EXPECT_EQ(Check({missing_, plain_}, false), kExitSomeUnread);
  EXPECT_EQ(output_.str(), missing_ +
                               ": Cannot find the original file. Please confirm the file path "
                               "before trying again.\n" +
                               plain_ + ": not an Orbilink document\n");
  EXPECT_EQ(progress_.str(), "2 files: 0 Orbilink, 1 not Orbilink, 1 unread (kSourceMissing 1)\n");

  EXPECT_EQ(Check({plain_}, false, true), kExitAllRead);
  EXPECT_EQ(output_.str(), plain_ + ": not an Orbilink document\n");
  const std::string shown = "0 of 1 done: plain.pdf";
  // On a terminal the progress line is erased before the summary: return to the start, overwrite
  // its 22 characters with blanks, return again. It shows the bare file name, without the folder.
  EXPECT_EQ(progress_.str(), "\r" + shown + "\r" + std::string(shown.size(), ' ') + "\r" +
                                 "1 file: 0 Orbilink, 1 not Orbilink\n");
}

TEST_F(IdentityCheckTest, JsonLines) {
  EXPECT_EQ(Check({orbilink_, plain_, scriptOnly_, missing_, navigated_, navigationOnly_}, true),
            kExitSomeUnread);
  EXPECT_EQ(output_.str(),
            "{\"schema\":1,\"file\":\"" + orbilink_ +
                "\",\"orbilink\":true,\"places\":[\"catalog\",\"script\"],"
                "\"docId\":\"uuid:\xC3\xA9\"}\n"
                "{\"schema\":1,\"file\":\"" + plain_ + "\",\"orbilink\":false,\"places\":[]}\n"
                "{\"schema\":1,\"file\":\"" + scriptOnly_ +
                "\",\"orbilink\":false,\"places\":[\"script\"]}\n"
                "{\"schema\":1,\"file\":\"" + missing_ +
                "\",\"code\":7,\"name\":\"kSourceMissing\",\"message\":\"Cannot find the "
                "original file. Please confirm the file path before trying again.\","
                "\"detail\":\"no such file\"}\n"
                "{\"schema\":1,\"file\":\"" + navigated_ +
                "\",\"orbilink\":true,\"places\":[\"catalog\",\"navigation\"],"
                "\"navigationPage\":2,\"docId\":\"uuid-n\"}\n"
                "{\"schema\":1,\"file\":\"" + navigationOnly_ +
                "\",\"orbilink\":false,\"places\":[\"navigation\"],\"navigationPage\":2}\n");
}

}  // namespace
