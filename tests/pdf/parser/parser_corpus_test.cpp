// The reader over real files: the conversion corpus (clean sources and damaged or encrypted
// cases) and a folder of broken files, which must open or fail without harm.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/parser/parser.h"

namespace {

namespace fs = std::filesystem;

// The build has to define this macro as the folder that holds the test files.
const fs::path kShared = ORBL_SHARED_DIR;

int Load(CPDF_Parser& parser, const fs::path& path) {
  // The parser takes its path as UTF-16, whatever form the platform uses.
  return parser.LoadFromPath(path.u16string());
}

TEST(ParserCorpus, SourcesOpenWithTheirPageCounts) {
  const fs::path dir = kShared / "corpus" / "sources";
  // Without the folder the test is skipped, not failed, so a run that passes may not have opened a
  // single file.
  if (!fs::exists(dir)) GTEST_SKIP() << "no corpus";
  const struct {
    const char* file;
    int pages;
  } sources[] = {
      {"chromium-faq.pdf", 12}, {"cups-testpage.pdf", 1}, {"debref-ja.pdf", 272},
      {"gnuplot.pdf", 311},     {"langnames.pdf", 8},     {"lily-theory.pdf", 1},
      {"lo-form.pdf", 1},       {"man-find.pdf", 25},     {"microtype.pdf", 37},
      {"pixel.pdf", 1},         {"reportlab-guide.pdf", 134}, {"rsvg-logo.pdf", 1},
      {"txfonts.pdf", 32},
  };
  for (const auto& source : sources) {
    CPDF_Parser parser;
    // Fatal, because the checks below use the document, which a failed load does not provide.
    ASSERT_EQ(Load(parser, dir / source.file), CPDF_Parser::kSuccess) << source.file;
    // The pages must be found through the file's own cross-reference data; a rebuild could give
    // the right count and hide a reading error.
    EXPECT_FALSE(parser.WasRebuilt()) << source.file;
    EXPECT_EQ(parser.Document()->PageCount(), source.pages) << source.file;
  }
}

TEST(ParserCorpus, CasesOpenOrFailAsTheyShould) {
  const fs::path dir = kShared / "corpus" / "cases";
  if (!fs::exists(dir)) GTEST_SKIP() << "no corpus";
  // `result` is compared for every row, but `rebuilt` only for success and format errors. A bad
  // start offset or a missing table is repaired by a rebuild, while a wrong stream length or a
  // short junk prefix must be handled without one. A folder and a missing file give the same file
  // error.
  const struct {
    const char* file;
    int result;
    bool rebuilt;
  } cases[] = {
      {"cups-testpage--bad-startxref.pdf", CPDF_Parser::kSuccess, true},
      {"pixel--no-xref.pdf", CPDF_Parser::kSuccess, true},
      {"rsvg-logo--no-xref.pdf", CPDF_Parser::kSuccess, true},
      // The catalog sits in an object stream, which the rebuild scan cannot see into.
      {"langnames--bad-startxref-objstm.pdf", CPDF_Parser::kFormatError, true},
      {"pixel--junk-prefix.pdf", CPDF_Parser::kSuccess, false},
      {"chromium-faq--junk-prefix.pdf", CPDF_Parser::kSuccess, false},
      {"langnames--junk-1025.pdf", CPDF_Parser::kFormatError, false},
      {"gnuplot--objstm.pdf", CPDF_Parser::kSuccess, false},
      {"txfonts--linearized.pdf", CPDF_Parser::kSuccess, false},
      {"man-find--bad-length.pdf", CPDF_Parser::kSuccess, false},
      {"pixel--enc-rc4-40.pdf", CPDF_Parser::kSuccess, false},
      {"debref-ja--enc-rc4-128.pdf", CPDF_Parser::kSuccess, false},
      {"lo-form--enc-aes128.pdf", CPDF_Parser::kSuccess, false},
      {"cups-testpage--enc-aes256.pdf", CPDF_Parser::kSuccess, false},
      {"microtype--enc-aes128-clearmeta.pdf", CPDF_Parser::kSuccess, false},
      {"lily-theory--password.pdf", CPDF_Parser::kPasswordError, false},
      {"not-a-pdf.pdf", CPDF_Parser::kFormatError, false},
      {"empty.pdf", CPDF_Parser::kFormatError, false},
      {"folder.pdf", CPDF_Parser::kFileError, false},
      {"no-such-file.pdf", CPDF_Parser::kFileError, false},
  };
  for (const auto& c : cases) {
    CPDF_Parser parser;
    // Not fatal, so one wrong case does not hide the results of those after it.
    EXPECT_EQ(Load(parser, dir / c.file), c.result) << c.file;
    if (c.result == CPDF_Parser::kSuccess || c.result == CPDF_Parser::kFormatError) {
      EXPECT_EQ(parser.WasRebuilt(), c.rebuilt) << c.file;
    }
  }
}

TEST(ParserCorpus, EncryptedFileDecryptsWithTheEmptyPassword) {
  const fs::path file = kShared / "corpus" / "cases" / "pixel--enc-rc4-40.pdf";
  if (!fs::exists(file)) GTEST_SKIP() << "no corpus";
  CPDF_Parser parser;
  // No password is passed in, so the load has to succeed with the empty one by itself.
  ASSERT_EQ(Load(parser, file), CPDF_Parser::kSuccess);
  ASSERT_NE(parser.EncryptionDict(), nullptr);
  ASSERT_NE(parser.CryptoHandler(), nullptr);
  // The empty password opens the file as a user, not as its owner.
  EXPECT_FALSE(parser.OwnerAccess());
  // Standard security keeps the high bits set.
  EXPECT_EQ(parser.Permissions(false) & 0xFFFFF0C0u, 0xFFFFF0C0u);
  EXPECT_EQ(parser.Document()->PageCount(), 1);
  // 0 means that no object is exempt from decryption; the test for clear metadata below expects a
  // real object number here.
  EXPECT_EQ(parser.Syntax().NoDecryptObjNum(), 0u);
  // Strings come out decrypted (the plain texts as `qpdf --show-object=N` prints them): the
  // information title and the catalog's document identifier.
  const auto text = [](const CPDF_DictObj* dict, const char* key) {
    // Copies the text, so the answer does not depend on how long the result of TextAt lives.
    return std::string(TextAt(dict, key).AsView().AsStringView());
  };
  // The parentheses belong to the title itself; the delimiters of a literal string are removed
  // when it is read.
  EXPECT_EQ(text(DictAt(parser.Trailer(), "Info"), "Title"), "(pixel.eps)");
  const CPDF_DictObj* identity = DictAt(parser.Document()->Catalog(), "Orbilink");
  EXPECT_EQ(text(DictAt(identity, "cDocID"), "URI"), "uuid:42b4a142-fd0a-4a3a-81fd-551a7d96b0bd");
}

TEST(ParserCorpus, ClearMetadataIsNotDecrypted) {
  const fs::path file = kShared / "corpus" / "cases" / "microtype--enc-aes128-clearmeta.pdf";
  if (!fs::exists(file)) GTEST_SKIP() << "no corpus";
  CPDF_Parser parser;
  ASSERT_EQ(Load(parser, file), CPDF_Parser::kSuccess);
  // Looks at the entry itself and not at the stream behind it, because only the reference carries
  // the object number to compare.
  const CPDF_RefObj* metadata = AsRef(Find(parser.Document()->Catalog(), "Metadata"));
  ASSERT_NE(metadata, nullptr);
  // The parser has to remember exactly this object as unencrypted; running the cipher over clear
  // bytes would garble them.
  EXPECT_EQ(parser.Syntax().NoDecryptObjNum(), metadata->RefNum());
}

// Every object of every broken file is loaded and its stored bytes asked for: nothing may
// crash, hang or run away with memory, whatever the open answered.
TEST(ParserCorpus, BrokenFilesDoNoHarm) {
  const fs::path dir = kShared / "robustness" / "qpdf-tests";
  if (!fs::exists(dir)) GTEST_SKIP() << "no robustness files";
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ".pdf") files.push_back(entry.path());
  }
  // A directory is listed in no fixed order; sorting makes each run go through the files in the
  // same sequence.
  std::sort(files.begin(), files.end());
  int opened = 0;
  for (const fs::path& path : files) {
    SCOPED_TRACE(path.filename().string());
    CPDF_Parser parser;
    // Refusing a broken file is a valid answer; only what happens after a successful open is tried
    // further.
    if (Load(parser, path) != CPDF_Parser::kSuccess) continue;
    ++opened;
    CPDF_Doc* doc = parser.Document();
    // The highest number comes from a damaged file and may be huge, so the cap keeps the run time
    // bounded.
    const uint32_t last = std::min<uint32_t>(parser.LastObjNum(), 3000);
    for (uint32_t objnum = 1; objnum <= last; ++objnum) {
      // The results here and below are ignored on purpose: broken objects may give anything, and
      // what counts is that each call returns.
      doc->Table().ObjectAt(objnum);
      parser.ObjectBytes(objnum);
      bool isForm = false;
      parser.IsFormObject(objnum, isForm);
    }
    // Pages go through the page tree, which the loop over object numbers does not follow. The cap
    // of 50 bounds files that claim very many pages.
    for (int i = 0; i < std::min(doc->PageCount(), 50); ++i) doc->PageAt(i);
  }
  // Without this the test would also pass if every file were refused and none of the calls above
  // ever ran.
  EXPECT_GT(opened, 0);
}

}  // namespace
