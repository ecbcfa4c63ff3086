// Encrypted files of qpdf's test suite opened through the parser: the open result for each
// password and a decrypted string of the document information, as qpdf shows them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/parser/parser.h"

namespace {

// ORBL_SHARED_DIR has to be defined by the build as something a path can be made from.
const std::filesystem::path kFolder =
    std::filesystem::path(ORBL_SHARED_DIR) / "robustness" / "qpdf-tests";

}  // namespace

// Each row opens one file with one password through a parser of its own, so no password or
// document state carries over between rows. The same file comes back with user, owner, wrong and
// empty passwords to show which of them open it.
TEST(SecurityRealFiles, OpenResultsAndDecryptedStrings) {
  // The sample files are optional: without the folder the test is reported as skipped, not failed.
  if (!std::filesystem::is_directory(kFolder))
    GTEST_SKIP() << "no robustness files at " << kFolder;
  struct Case {
    const char* file;
    const char* password;
    int result;
    // Null means that just the open result is checked for this row.
    const char* modDate;  // the information dictionary's ModDate, or null
  };
  const Case cases[] = {
      {"enc-R2,V1,U=view,O=master.pdf", "view", CPDF_Parser::kSuccess,
       "D:20031010180940-03'00'"},
      {"enc-R2,V1,U=view,O=master.pdf", "master", CPDF_Parser::kSuccess, nullptr},
      {"enc-R2,V1,U=view,O=master.pdf", "", CPDF_Parser::kPasswordError, nullptr},
      {"enc-R2,V1,O=master.pdf", "", CPDF_Parser::kSuccess, nullptr},
      {"enc-R3,V2,U=view,O=master.pdf", "view", CPDF_Parser::kSuccess,
       "D:20031010181115-03'00'"},
      {"enc-R3,V2,U=view,O=master.pdf", "wrong", CPDF_Parser::kPasswordError, nullptr},
      {"V4-aes.pdf", "", CPDF_Parser::kSuccess, "D:20031010180432-03'00'"},
      {"V4-aes-clearmeta.pdf", "", CPDF_Parser::kSuccess, nullptr},
      {"enc-XI-R6,V5,U=view,O=master.pdf", "view", CPDF_Parser::kSuccess, nullptr},
      {"enc-XI-R6,V5,U=view,O=master.pdf", "master", CPDF_Parser::kSuccess, nullptr},
      {"enc-XI-R6,V5,U=view,O=master.pdf", "", CPDF_Parser::kPasswordError, nullptr},
      {"enc-XI-R6,V5,U=attachment,encrypted-attachments.pdf", "attachment",
       CPDF_Parser::kSuccess, nullptr},
  };
  for (const Case& c : cases) {
    // Names the file and password in failure messages, as several rows share a file.
    SCOPED_TRACE(std::string(c.file) + " [" + c.password + "]");
    const std::string path = (kFolder / c.file).string();
    CPDF_Parser parser;
    parser.SetPassword(c.password);
    // An ASSERT, because the document is used below; a wrong result ends the whole test and the
    // remaining rows do not run.
    ASSERT_EQ(parser.LoadFromPath(std::u16string(path.begin(), path.end())), c.result);
    if (c.modDate) {
      EXPECT_EQ(TextAt(parser.Document()->Info(), "ModDate"), c.modDate);
    }
  }
}
