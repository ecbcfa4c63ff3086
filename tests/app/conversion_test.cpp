#include "app/conversion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include "base/utf8.h"
#include "connected/connected_info.h"
#include "pdf/parser/parser.h"
#include "orbilink_test_pdf.h"
#include "temp_folder.h"

namespace {

const ReplacePolicy kNever = [] { return false; };

std::string Contents(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

// The bytes startxref points at.
std::string CrossReferenceStart(const std::string& file) {
  const size_t keyword = file.rfind("startxref");
  if (keyword == std::string::npos) return {};
  const size_t offset = std::stoul(file.substr(keyword + 9));
  return file.substr(offset, 24);
}

TEST(ConversionTest, RemovedPlacesAreThoseFoundBeforeRemoval) {
  TempFolder folder;
  const struct {
    const char* name;
    std::string bytes;
    bool catalog, xmp, script;
    int navigationPage;
  } cases[] = {
      {"catalog and script", OrbilinkPdf(kCatalogIdentity), true, false, true, 0},
      {"XMP only", OrbilinkPdf("", XmpIdentity("uuid-x")), false, true, true, 0},
      {"navigation layer",
       OrbilinkPdf(kCatalogIdentity + kNavigationGroup, "", kPageShowsGroup,
                   "Tarvo_Orbilnk_Navigation"),
       true, false, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string source = folder.WriteFile("in.pdf", c.bytes);
    const ConversionOutcome outcome = ConvertFile(source, folder.Wide("out.pdf"), [] {
      return true;
    });
    ASSERT_EQ(outcome.result, kConverted) << outcome.detail;
    EXPECT_EQ(outcome.detail, "");
    EXPECT_TRUE(outcome.removed.connected);
    EXPECT_FALSE(outcome.removed.encryptionDict);
    EXPECT_EQ(outcome.removed.catalog, c.catalog);
    EXPECT_EQ(outcome.removed.xmp, c.xmp);
    EXPECT_EQ(outcome.removed.script, c.script);
    EXPECT_EQ(outcome.removed.navigationPage, c.navigationPage);
  }
  // A refused file removed nothing, whatever it holds.
  const std::u16string stillConnected =
      folder.WriteFile("two.pdf", OrbilinkPdf("", XmpIdentity("a") + XmpIdentity("b")));
  const ConversionOutcome refused = ConvertFile(stillConnected, folder.Wide("x.pdf"), kNever);
  EXPECT_EQ(refused.result, kStillConnected);
  EXPECT_EQ(refused.detail, "identity left after removal");
  EXPECT_FALSE(refused.removed.connected);
  EXPECT_FALSE(refused.removed.xmp);
}

TEST(ConversionTest, ObjectStreamsWriteACrossReferenceStream) {
  TempFolder folder;
  const std::u16string source = folder.WriteFile("in.pdf", OrbilinkPdf(kCatalogIdentity));
  ASSERT_EQ(ConvertFile(source, folder.Wide("classic.pdf"), kNever).result, kConverted);
  ConversionOptions options;
  options.objectStreams = true;
  ASSERT_EQ(ConvertFile(source, folder.Wide("packed.pdf"), kNever, options).result, kConverted);

  const std::string classic = Contents(folder.path() / "classic.pdf");
  const std::string packed = Contents(folder.path() / "packed.pdf");
  EXPECT_EQ(CrossReferenceStart(classic).rfind("xref", 0), 0u);
  EXPECT_NE(CrossReferenceStart(packed).find(" obj"), std::string::npos);
  EXPECT_NE(packed.find("/ObjStm"), std::string::npos);
  EXPECT_EQ(classic.find("/ObjStm"), std::string::npos);
  for (const char* name : {"classic.pdf", "packed.pdf"}) {
    CPDF_Parser parser;
    ASSERT_EQ(parser.LoadFromPath(folder.Wide(name)), CPDF_Parser::kSuccess) << name;
    EXPECT_FALSE(CPDF_ConnectedInfo(parser.Document()).IsConnected()) << name;
    parser.Close(false);
  }
}

// Memory that runs out anywhere inside a conversion fails that conversion only, leaving the
// target as it was and no file beside it. The replace question is asked inside it.
TEST(ConversionTest, RunningOutOfMemoryIsAFailedConversion) {
  TempFolder folder;
  const std::u16string source = folder.WriteFile("in.pdf", OrbilinkPdf(kCatalogIdentity));
  folder.WriteFile("out.pdf", "old");
  const ConversionOutcome outcome =
      ConvertFile(source, folder.Wide("out.pdf"), []() -> bool { throw std::bad_alloc(); });
  EXPECT_EQ(outcome.result, kTargetBusy);
  EXPECT_EQ(outcome.detail, "out of memory");
  EXPECT_EQ(Contents(folder.path() / "out.pdf"), "old");
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    ++files;
  }
  EXPECT_EQ(files, 2u);
}

}  // namespace
