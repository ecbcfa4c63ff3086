#include "app/convert_dlg.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/dialog_ids.h"
#include "base/utf8.h"
#include "base/xml/xml_limits.h"
#include "connected/connected_info.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/parser/parser.h"
#include "orbilink_test_pdf.h"
#include "scripted_toolkit.h"
#include "temp_folder.h"
#include "tests/pdf/parser/parser_test_pdf.h"

namespace {

// Compared as a whole string, so it must match the dialog's wording character for character.
constexpr std::u16string_view kReplaceQuestion =
    u"The destination already has a file with same name. Do you want to replace the file in the "
    u"destination?";

// Gives each test its own folder, toolkit and dialog, so nothing leaks between tests. Within a
// test, recorded messages add up, so a message count is the total since the last clear.
class ConvertDlgTest : public ::testing::Test {
 protected:
  // Bypasses OnCommand, and with it the empty-field prompts and the closing result message. What
  // the toolkit records here therefore comes from the conversion itself.
  ConvertResult Run(std::u16string_view source, std::u16string_view target) {
    toolkit_.SetItemText(kIdSourcePath, source);
    toolkit_.SetItemText(kIdTargetPath, target);
    return dialog_.RunConversion();
  }
  // Looks through the messages of all runs since the last clear: it tells that the question came
  // up at least once, not how often or for which target.
  bool AskedToReplace() const {
    for (const auto& message : toolkit_.messages) {
      if (message.text == kReplaceQuestion) return true;
    }
    return false;
  }
  // Gives an empty string for a file that cannot be opened, so a match with non-empty text also
  // proves that the file is still there.
  std::string Contents(std::u16string_view path) const {
    std::ifstream file(QZ_WideToNative(path), std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
  }

  TempFolder folder_;
  ScriptedToolkit toolkit_;
  // Declared after toolkit_ because it is built from it: members are constructed in order of
  // declaration and destroyed in reverse.
  CConvertOrblTopdfDlg dialog_{toolkit_};
};

TEST_F(ConvertDlgTest, MissingSourceIsReportedBeforeAnyTargetCheck) {
  // This target exists and ends in .txt, so two later checks would have something to say about it.
  // kSourceMissing without a message shows that neither ran first.
  const std::u16string existingTarget = folder_.WriteFile("report.txt", "x");
  EXPECT_EQ(Run(folder_.Wide("missing.pdf"), existingTarget), kSourceMissing);
  EXPECT_TRUE(toolkit_.messages.empty()) << "no replace question before the source check";
  EXPECT_EQ(Run(u"", u""), kSourceMissing);
}

TEST_F(ConvertDlgTest, ReplaceQuestionComesBeforeTheTargetChecks) {
  const std::u16string source = folder_.WriteFile("in.pdf", "%PDF-1.4\n");
  // The target is wrong in two ways, existing already and ending in .txt. Cancel yields
  // kCancelled, so the extension has not been judged yet; OK lets the run go on to kBadTargetPath.
  const std::u16string existingTarget = folder_.WriteFile("report.txt", "keep");

  toolkit_.answers = {MessageChoice::kCancel};
  EXPECT_EQ(Run(source, existingTarget), kCancelled);
  ASSERT_EQ(toolkit_.messages.size(), 1u);
  EXPECT_EQ(toolkit_.messages[0].caption, u"Notice");
  EXPECT_EQ(toolkit_.messages[0].text, kReplaceQuestion);
  EXPECT_EQ(toolkit_.messages[0].buttons, MessageButtons::kOkCancel);

  // The messages are not cleared, so the second question brings the total to 2. Agreeing to
  // replace must not touch the file as long as a later check can still refuse it.
  toolkit_.answers = {MessageChoice::kOk};
  EXPECT_EQ(Run(source, existingTarget), kBadTargetPath);
  EXPECT_EQ(toolkit_.messages.size(), 2u);
  EXPECT_EQ(Contents(existingTarget), "keep");
}

TEST_F(ConvertDlgTest, TargetChecksInOrder) {
  const std::u16string source = folder_.WriteFile("in.pdf", "%PDF-1.4\n");
  // Serves as a parent that exists but is not a folder, which must fail just like a missing one.
  folder_.WriteFile("plain_file", "x");
  // The dot in the folder name matters for sub.d/noext: the last dot of that path belongs to the
  // folder and must not be taken as the start of an extension.
  std::filesystem::create_directory(folder_.path() / "sub.d");
  const struct {
    std::u16string target;
    ConvertResult expected;
  } cases[] = {
      // Extension and folder pass; the reader cannot load the source yet.
      {folder_.Wide("a.Pdf"), kOtherSecurity},
      {folder_.Wide("a.PDF"), kOtherSecurity},
      {folder_.Wide("sub.d/x.pdf"), kOtherSecurity},
      {folder_.Wide("a.pdf.bak"), kBadTargetPath},
      {folder_.Wide("a.txt"), kBadTargetPath},
      {folder_.Wide("sub.d/noext"), kBadTargetPath},
      {folder_.Wide("sub.d/"), kBadTargetPath},  // exists: asks first
      {u"a.pdf", kBadTargetPath},  // no folder part at all
      {folder_.Wide("missing/a.pdf"), kBadTargetPath},
      {folder_.Wide("plain_file/a.pdf"), kBadTargetPath},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(source, c.target), c.expected) << QZ_WideToNative(c.target);
  }
  // Counts the messages of all ten runs. No answer is scripted for the one question, and the run
  // behind it still goes on to kBadTargetPath instead of kCancelled.
  EXPECT_EQ(toolkit_.messages.size(), 1u) << "only the existing folder asks";
}

// All three sources exist, so they pass the source check and fail in loading: a folder, a file of
// zero bytes and text without a PDF header. The target is acceptable each time, yet it must not be
// created.
TEST_F(ConvertDlgTest, SourcesTheReaderCannotLoadGiveOtherSecurity) {
  std::filesystem::create_directory(folder_.path() / "folder.pdf");
  const std::u16string target = folder_.Wide("out.pdf");
  EXPECT_EQ(Run(folder_.Wide("folder.pdf"), target), kOtherSecurity);
  EXPECT_EQ(Run(folder_.WriteFile("empty.pdf", ""), target), kOtherSecurity);
  EXPECT_EQ(Run(folder_.WriteFile("text.pdf", "not a pdf"), target), kOtherSecurity);
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "out.pdf"));
}

// A one-page PDF whose trailer carries `trailerExtra`; object 4 is `object4` when given.
std::string PdfWithTrailer(const std::string& trailerExtra, const std::string& object4 = "") {
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"};
  // Comes fourth in the list and so gets number 4 below, which is what a `4 0 R` in trailerExtra
  // refers to.
  if (!object4.empty()) objects.push_back(object4);
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    // Taken before the object is appended, so it points at the object's number. The header line is
    // 9 bytes long, which puts object 1 at offset 9.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  // The count includes the free entry 0: three objects give `0 4` here and /Size 4 in the trailer.
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    // Cross-reference entries have a fixed length of 20 bytes, so the offset is padded to ten
    // digits: 9 becomes 0000000009. The blank before the line feed is part of that length.
    const std::string digits = std::to_string(offset);
    pdf += std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R " +
         trailerExtra + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// This file loads and carries no wrapper, so the run reaches the identity check. That is what
// separates kNotOrbilink from the kOtherSecurity of an unreadable source.
TEST_F(ConvertDlgTest, DocumentWithoutIdentityIsNotOrbilink) {
  const std::u16string target = folder_.Wide("out.pdf");
  EXPECT_EQ(Run(folder_.WriteFile("plain.pdf", PdfWithTrailer("")), target), kNotOrbilink);
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "out.pdf"));
}

// The whole way from the file to the driver's answer; the decision table itself is in
// wrapper_check_test.cpp.
TEST_F(ConvertDlgTest, TrailerWrapperRefusesTheDocument) {
  struct Case {
    // Used as the file name as well as the failure label, so it must be unique and valid in a
    // path.
    const char* name;
    std::string trailer;
    std::string object4;
    ConvertResult expected;
  };
  // The type is matched without regard to letter case, and a string counts like a name, but the
  // whole text must match: TarvoOrbilinkDRMx is just another wrapper. A wrapper without a type is
  // refused too, as kOtherSecurity. In the stream case the type sits in the dictionary of object
  // 4.
  const Case cases[] = {
      {"drm", "/Wrapper << /Type /TarvoOrbilinkDRM >>", "", kProtectedOrbilink},
      {"drm-mixed-case", "/Wrapper << /Type /tARVOorbilinkdrm >>", "", kProtectedOrbilink},
      {"drm-as-string", "/Wrapper << /Type (TarvoOrbilinkDRM) >>", "", kProtectedOrbilink},
      {"drm-in-stream", "/Wrapper 4 0 R",
       "<< /Type /TarvoOrbilinkDRM /Length 0 >>\nstream\n\nendstream", kProtectedOrbilink},
      {"drm-longer", "/Wrapper << /Type /TarvoOrbilinkDRMx >>", "", kOtherSecurity},
      {"other-type", "/Wrapper << /Type /SomeOtherDRM >>", "", kOtherSecurity},
      {"no-type", "/Wrapper << /Version 1 >>", "", kOtherSecurity},
  };
  const std::u16string target = folder_.Wide("out.pdf");
  for (const Case& c : cases) {
    const std::u16string source =
        folder_.WriteFile(std::string(c.name) + ".pdf", PdfWithTrailer(c.trailer, c.object4));
    // None of these documents has an Orbilink identity, yet none gives kNotOrbilink, so the
    // wrapper is judged before the identity.
    EXPECT_EQ(Run(source, target), c.expected) << c.name;
  }
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "out.pdf"));
}

// A name that is not UTF-8 (Latin-1 here, common on older file systems) passes the path checks
// and reaches the same file in the reader.
TEST_F(ConvertDlgTest, SourceNamedInBytesThatAreNotUtf8IsRead) {
  const std::u16string source =
      folder_.WriteFile("r\xE9sum\xE9.pdf", PdfWithTrailer("/Wrapper << /Type /TarvoOrbilinkDRM >>"));
  // Makes sure the path really takes the escaped form, byte E9 as U+DC00 + E9 = U+DCE9, before the
  // run is judged. The wrapper in the file then proves that its content was read, since
  // kProtectedOrbilink depends on the trailer.
  ASSERT_NE(source.find(u'\xDCE9'), std::u16string::npos);
  EXPECT_EQ(Run(source, folder_.Wide("out.pdf")), kProtectedOrbilink);
  // A lone surrogate that stands for no byte names no file, not the one named U+FFFD.
  folder_.WriteFile("r\xEF\xBF\xBD", PdfWithTrailer("/Wrapper << /Type /TarvoOrbilinkDRM >>"));
  // The file written just above is a decoy. If the surrogate were turned into U+FFFD, that file
  // would be opened and the result would be kProtectedOrbilink.
  const std::u16string unmappable = folder_.Wide("r") + std::u16string(1, char16_t{0xD800});
  EXPECT_EQ(Run(unmappable, folder_.Wide("out.pdf")), kSourceMissing);
}

TEST_F(ConvertDlgTest, CorpusFilesThatMustBeRefused) {
  const std::filesystem::path cases = std::filesystem::path(ORBL_SHARED_DIR) / "corpus" / "cases";
  // Skips only when the whole folder is absent. A single file missing from an existing corpus
  // gives kSourceMissing and fails its case.
  if (!std::filesystem::is_directory(cases)) GTEST_SKIP() << "no corpus at " << cases;
  const std::pair<const char*, ConvertResult> expected[] = {
      {"cups-testpage--wrapper-drm.pdf", kProtectedOrbilink},
      {"man-find--wrapper-drm-case.pdf", kProtectedOrbilink},
      {"lily-theory--wrapper-other.pdf", kOtherSecurity},
      {"man-find--wrapper-notype.pdf", kOtherSecurity},
      {"lily-theory--password.pdf", kOtherSecurity},
      {"langnames--junk-1025.pdf", kOtherSecurity},
      {"cups-testpage--xmp-wrong-ns.pdf", kNotOrbilink},
      {"langnames--enc-catalog-only.pdf", kNotOrbilink},
  };
  // All runs share one target. Since each must be refused before writing, the target never exists
  // and one check after the loop covers them all.
  for (const auto& [name, result] : expected) {
    EXPECT_EQ(Run(QZ_NativeToWide((cases / name).string()), folder_.Wide("out.pdf")), result)
        << name;
  }
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "out.pdf"));
}

TEST_F(ConvertDlgTest, OrbilinkDocumentsAreConvertedOrRefused) {
  struct Case {
    const char* name;
    std::string bytes;
    ConvertResult expected;
    // The link is written only where a page still refers to it.
    bool linkKept = false;
  };
  const Case cases[] = {
      {"catalog identity and tracking script", OrbilinkPdf(kCatalogIdentity), kConverted},
      {"XMP identity", OrbilinkPdf("", XmpIdentity("uuid-x")), kConverted},
      {"second identity Description", OrbilinkPdf("", XmpIdentity("a") + XmpIdentity("b")),
       kStillConnected},
      // The final check looks for any trace of the identity, not only for an identifier.
      {"version identifier left in a second Description",
       OrbilinkPdf(kCatalogIdentity,
                   XmpIdentity("a") +
                       "<rdf:Description xmlns:orbl='http://ns.orbilink.org/orbl/1.0/'>"
                       "<orbl:cVersionID>v</orbl:cVersionID></rdf:Description>"),
       kStillConnected},
      // Nested past the parser's limit, the packet cannot be read; it holds the namespace.
      {"unreadable packet holding the identity namespace",
       OrbilinkPdf(kCatalogIdentity, XmpIdentity("a") + OpenTags(kMaxXmlNesting)), kStillConnected},
      {"navigation group on the page",
       OrbilinkPdf(kCatalogIdentity + kNavigationGroup, "", kPageShowsGroup,
                   "Tarvo_Orbilnk_Navigation"),
       kConverted},
      {"group of the navigation name in another case",
       OrbilinkPdf(kCatalogIdentity + kNavigationGroup, "", kPageShowsGroup,
                   "tarvo_orbilnk_navigation"),
       kConverted, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string source = folder_.WriteFile("in.pdf", c.bytes);
    const std::filesystem::path written = folder_.path() / "out.pdf";
    std::filesystem::remove(written);
    ASSERT_EQ(Run(source, folder_.Wide("out.pdf")), c.expected);
    ASSERT_EQ(std::filesystem::exists(written), c.expected == kConverted);
    if (c.expected != kConverted) continue;
    CPDF_Parser parser;
    ASSERT_EQ(parser.LoadFromPath(folder_.Wide("out.pdf")), CPDF_Parser::kSuccess);
    CPDF_Doc* doc = parser.Document();
    EXPECT_FALSE(CPDF_ConnectedInfo(doc).IsConnected());
    EXPECT_EQ(DictAt(doc->Catalog(), "Orbilink")->EntryCount(), 1);
    EXPECT_EQ(TextAt(DictAt(doc->Catalog(), "OpenAction"), "S"), "GoTo");
    EXPECT_EQ(doc->PageCount(), 1);
    EXPECT_EQ(doc->Table().ObjectAt(8) != nullptr, c.linkKept);
    EXPECT_EQ(Contents(source), c.bytes) << "the source is only read";
    parser.Close(false);
  }
  EXPECT_TRUE(toolkit_.messages.empty());
}

// Only a success is information; every refusal, failure and question is a warning.
TEST_F(ConvertDlgTest, MessageIconsFollowTheResult) {
  const std::u16string source = folder_.WriteFile("in.pdf", OrbilinkPdf(kCatalogIdentity));
  toolkit_.SetItemText(kIdSourcePath, source);
  toolkit_.SetItemText(kIdTargetPath, folder_.Wide("out.pdf"));
  dialog_.OnCommand(kIdConvert);
  ASSERT_EQ(toolkit_.messages.size(), 1u);
  EXPECT_EQ(toolkit_.messages[0].text, MessageForResult(kConverted)->text);
  EXPECT_EQ(toolkit_.messages[0].icon, MessageIcon::kInformation);

  // Converting again asks about the file just written, then succeeds again.
  dialog_.OnCommand(kIdConvert);
  ASSERT_EQ(toolkit_.messages.size(), 3u);
  EXPECT_EQ(toolkit_.messages[1].text, kReplaceQuestion);
  EXPECT_EQ(toolkit_.messages[1].icon, MessageIcon::kWarning);
  EXPECT_EQ(toolkit_.messages[2].icon, MessageIcon::kInformation);

  toolkit_.SetItemText(kIdSourcePath, folder_.WriteFile("plain.pdf", PdfWithTrailer("")));
  toolkit_.SetItemText(kIdTargetPath, folder_.Wide("plain_out.pdf"));
  dialog_.OnCommand(kIdConvert);
  toolkit_.SetItemText(kIdSourcePath, u"");
  dialog_.OnCommand(kIdConvert);
  ASSERT_EQ(toolkit_.messages.size(), 5u);
  EXPECT_EQ(toolkit_.messages[3].text, MessageForResult(kNotOrbilink)->text);
  EXPECT_EQ(toolkit_.messages[3].icon, MessageIcon::kWarning);
  EXPECT_EQ(toolkit_.messages[4].text, u"Please choose the original Orbilink file for conversion.");
  EXPECT_EQ(toolkit_.messages[4].icon, MessageIcon::kWarning);
}

TEST_F(ConvertDlgTest, SaveFailuresGiveTheSystemsAnswer) {
  const std::string orbilink = OrbilinkPdf(kCatalogIdentity);
  const std::u16string source = folder_.WriteFile("in.pdf", orbilink);
  // A folder in the target's place cannot be replaced by a file.
  std::filesystem::create_directory(folder_.path() / "taken.pdf");
  // taken.pdf exists and has the right extension, so the run asks first. OK is needed to get as
  // far as the save, which is where it fails.
  toolkit_.answers = {MessageChoice::kOk};
  EXPECT_EQ(Run(source, folder_.Wide("taken.pdf")), kTargetBusy);
  EXPECT_TRUE(std::filesystem::is_directory(folder_.path() / "taken.pdf"));

  // A folder the user may not write to, as an unprivileged user when the tests run as root.
  ASSERT_EQ(::chmod(folder_.path().c_str(), 0755), 0);
  std::filesystem::create_directory(folder_.path() / "sealed");
  // Mode 0555 allows listing and entering the folder but not creating files in it. Root would not
  // be held back by that, hence the change of user below.
  ASSERT_EQ(::chmod((folder_.path() / "sealed").c_str(), 0555), 0);
  // Giving up root cannot be undone within a process, so the attempt runs in a child, which hands
  // its result back as its exit status.
  const pid_t child = ::fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    // The group has to change first, as the process may no longer change it once it has given up
    // root. 255 reports that the switch failed. _exit runs no destructors, so the child leaves the
    // parent's folder alone.
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(255);
    ::_exit(static_cast<int>(Run(source, folder_.Wide("sealed/out.pdf"))));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kNeedsAdministrator);
  // The failed save must not leave a temporary or partial file behind either.
  EXPECT_TRUE(std::filesystem::is_empty(folder_.path() / "sealed"));
}

TEST_F(ConvertDlgTest, TargetNamingTheSourceIsRefusedEvenWhenReplacingIsConfirmed) {
  const std::u16string source = folder_.WriteFile("in.pdf", "%PDF-1.4\nsource bytes");
  std::filesystem::create_hard_link(folder_.path() / "in.pdf", folder_.path() / "hard.pdf");
  std::filesystem::create_symlink(folder_.path() / "in.pdf", folder_.path() / "link.pdf");
  // Has to exist, because the system resolves sub/../in.pdf by way of sub.
  std::filesystem::create_directory(folder_.path() / "sub");
  for (const std::u16string& target :
       {source, folder_.Wide("hard.pdf"), folder_.Wide("link.pdf"), folder_.Wide("sub/../in.pdf"),
        folder_.Wide("./in.pdf")}) {
    // Every target here already exists, so each run needs its own OK to get past the question. The
    // source could not be loaded anyway; kBadTargetPath instead of kOtherSecurity shows that the
    // refusal comes before reading. Comparing path text would catch only the first target.
    toolkit_.answers = {MessageChoice::kOk};
    EXPECT_EQ(Run(source, target), kBadTargetPath) << QZ_WideToNative(target);
  }
  EXPECT_TRUE(AskedToReplace());
  EXPECT_EQ(Contents(source), "%PDF-1.4\nsource bytes");
}

TEST_F(ConvertDlgTest, ConvertChecksEmptyFieldsSourceFirst) {
  // Both fields are empty, yet one message appears: the source is checked first and the handler
  // stops there.
  dialog_.OnCommand(kIdConvert);
  ASSERT_EQ(toolkit_.messages.size(), 1u);
  EXPECT_EQ(toolkit_.messages[0].caption, u"Notice");
  EXPECT_EQ(toolkit_.messages[0].text, u"Please choose the original Orbilink file for conversion.");
  EXPECT_EQ(toolkit_.messages[0].buttons, MessageButtons::kOk);

  toolkit_.messages.clear();
  // No such file exists, but with an empty target the command stops at the second prompt and never
  // looks for the source.
  toolkit_.SetItemText(kIdSourcePath, u"anything");
  dialog_.OnCommand(kIdConvert);
  ASSERT_EQ(toolkit_.messages.size(), 1u);
  EXPECT_EQ(toolkit_.messages[0].text, u"Please choose the path of PDF file for conversion.");

  // Blanks are a path: the conversion runs and finds no such source.
  toolkit_.messages.clear();
  toolkit_.SetItemText(kIdSourcePath, u" ");
  toolkit_.SetItemText(kIdTargetPath, u" ");
  dialog_.OnCommand(kIdConvert);
  ASSERT_EQ(toolkit_.messages.size(), 1u);
  EXPECT_EQ(toolkit_.messages[0].text,
            u"Cannot find the original file. Please confirm the file path before trying again.");
}

TEST_F(ConvertDlgTest, ConvertShowsTheResultMessageAndNothingWhenCancelled) {
  toolkit_.SetItemText(kIdSourcePath, folder_.WriteFile("in.pdf", "%PDF-1.4\n"));
  toolkit_.SetItemText(kIdTargetPath, folder_.Wide("out.pdf"));
  dialog_.OnCommand(kIdConvert);
  ASSERT_EQ(toolkit_.messages.size(), 1u);
  EXPECT_EQ(toolkit_.messages[0].caption, u"Notice");
  // Takes the expected text from the result table, so this test checks that the right result is
  // shown and does not depend on the wording. The dereference is valid because kOtherSecurity has
  // a message.
  EXPECT_EQ(toolkit_.messages[0].text, MessageForResult(kOtherSecurity)->text);
  EXPECT_EQ(toolkit_.messages[0].buttons, MessageButtons::kOk);

  toolkit_.messages.clear();
  // The target now exists, which brings up the question. kCancelled has no message of its own, so
  // the count stays at 1.
  toolkit_.SetItemText(kIdTargetPath, folder_.WriteFile("out.pdf", "old"));
  toolkit_.answers = {MessageChoice::kCancel};
  dialog_.OnCommand(kIdConvert);
  ASSERT_EQ(toolkit_.messages.size(), 1u) << "only the question";
  EXPECT_EQ(toolkit_.messages[0].text, kReplaceQuestion);
}

TEST_F(ConvertDlgTest, SourceBrowseFillsBothFields) {
  // An earlier target is replaced once a source is chosen, even if the user had typed it.
  toolkit_.SetItemText(kIdTargetPath, u"/old/target.pdf");
  toolkit_.chosenFile = u"/d/a.b/report.pdf";
  dialog_.OnCommand(kIdSourceBrowse);
  ASSERT_EQ(toolkit_.fileDialogs.size(), 1u);
  const auto& request = toolkit_.fileDialogs[0];
  EXPECT_FALSE(request.save);
  EXPECT_EQ(request.filter, u"PDF (*.pdf)|*.pdf||");
  EXPECT_EQ(request.proposedName, u"");
  EXPECT_FALSE(request.defaultExtension.has_value());
  EXPECT_EQ(toolkit_.GetItemText(kIdSourcePath), u"/d/a.b/report.pdf");
  // The extension is dropped and _converted.pdf added: report.pdf becomes report_converted.pdf.
  // The dot in the folder a.b has to stay untouched.
  EXPECT_EQ(toolkit_.GetItemText(kIdTargetPath), u"/d/a.b/report_converted.pdf");

  // An empty choice stands for a cancelled file dialog.
  toolkit_.chosenFile.reset();
  dialog_.OnCommand(kIdSourceBrowse);
  EXPECT_EQ(toolkit_.GetItemText(kIdSourcePath), u"/d/a.b/report.pdf") << "cancel changes nothing";
}

// The dialog opened on a file, and files dropped on the fields.
TEST_F(ConvertDlgTest, SourceGivenOrDroppedProposesItsTarget) {
  toolkit_.SetItemText(kIdTargetPath, u"/old/target.pdf");
  dialog_.SetSource(u"/d/a.b/report.pdf");
  EXPECT_EQ(toolkit_.GetItemText(kIdSourcePath), u"/d/a.b/report.pdf");
  EXPECT_EQ(toolkit_.GetItemText(kIdTargetPath), u"/d/a.b/report_converted.pdf");

  const struct {
    int id;
    const char16_t* dropped;
    const char16_t* source;
    const char16_t* target;
  } cases[] = {
      {kIdSourcePath, u"/e/other.PDF", u"/e/other.PDF", u"/e/other_converted.pdf"},
      {kIdTargetPath, u"/f/mine.pdf", u"/d/a.b/report.pdf", u"/f/mine.pdf"},
      {kIdConvert, u"/g/ignored.pdf", u"/d/a.b/report.pdf", u"/d/a.b/report_converted.pdf"},
  };
  for (const auto& c : cases) {
    dialog_.SetSource(u"/d/a.b/report.pdf");
    dialog_.OnFileDropped(c.id, c.dropped);
    EXPECT_EQ(toolkit_.GetItemText(kIdSourcePath), c.source) << c.id;
    EXPECT_EQ(toolkit_.GetItemText(kIdTargetPath), c.target) << c.id;
  }
  EXPECT_TRUE(toolkit_.messages.empty());
  EXPECT_TRUE(toolkit_.fileDialogs.empty());
}

TEST_F(ConvertDlgTest, TargetBrowseStartsInTheSourcesFolder) {
  std::filesystem::create_directory(folder_.path() / "docs");
  const struct {
    std::u16string source;
    std::u16string startFolder;
  } cases[] = {
      {folder_.Wide("docs/report.pdf"), folder_.Wide("docs/")},
      {folder_.Wide("docs/"), folder_.Wide("docs/")},
      {folder_.Wide("missing/report.pdf"), u""},  // left to the toolkit
      {u"report.pdf", u""},
      {u"", u""},
  };
  for (const auto& c : cases) {
    toolkit_.SetItemText(kIdSourcePath, c.source);
    dialog_.OnCommand(kIdTargetBrowse);
    ASSERT_FALSE(toolkit_.fileDialogs.empty());
    EXPECT_EQ(toolkit_.fileDialogs.back().startFolder, c.startFolder)
        << QZ_WideToNative(c.source);
  }
}

TEST_F(ConvertDlgTest, EnterOpensTheSourceBrowseDialog) {
  dialog_.OnCommand(kIdDefaultCommand);
  ASSERT_EQ(toolkit_.fileDialogs.size(), 1u);
  // The save flag tells the two browse dialogs apart; false means the one for the source.
  EXPECT_FALSE(toolkit_.fileDialogs[0].save);
}

TEST_F(ConvertDlgTest, TargetBrowseProposesANameAndTakesTheChoice) {
  toolkit_.SetItemText(kIdSourcePath, u"/docs/report.pdf");
  toolkit_.SetItemText(kIdTargetPath, u"/keep.pdf");
  dialog_.OnCommand(kIdTargetBrowse);
  ASSERT_EQ(toolkit_.fileDialogs.size(), 1u);
  const auto& request = toolkit_.fileDialogs[0];
  EXPECT_TRUE(request.save);
  EXPECT_EQ(request.filter, u"PDF (*.pdf)|*.pdf||");
  // Only the file name is proposed, without the source's folder /docs. chosenFile is still unset
  // here, so this first dialog counts as cancelled.
  EXPECT_EQ(request.proposedName, u"report_converted.pdf");
  EXPECT_EQ(request.defaultExtension, u"") << "present but empty";
  EXPECT_EQ(toolkit_.GetItemText(kIdTargetPath), u"/keep.pdf") << "cancel changes nothing";

  toolkit_.SetItemText(kIdSourcePath, u"");
  toolkit_.chosenFile = u"/out/new.pdf";
  dialog_.OnCommand(kIdTargetBrowse);
  // With no source the stem is empty and only the suffix remains. Index 1 is the second dialog, as
  // the requests are not cleared in between. Choosing a target must not fill in the source.
  EXPECT_EQ(toolkit_.fileDialogs[1].proposedName, u"_converted.pdf");
  EXPECT_EQ(toolkit_.GetItemText(kIdTargetPath), u"/out/new.pdf");
  EXPECT_EQ(toolkit_.GetItemText(kIdSourcePath), u"");
}

TEST_F(ConvertDlgTest, ExitClosesTheDialog) {
  dialog_.OnCommand(kIdExit);
  EXPECT_EQ(toolkit_.closeCount, 1);
  // An id the dialog does not handle must have no effect at all: no second close, no message and
  // no file dialog.
  dialog_.OnCommand(4242);
  EXPECT_EQ(toolkit_.closeCount, 1);
  EXPECT_TRUE(toolkit_.messages.empty());
  EXPECT_TRUE(toolkit_.fileDialogs.empty());
}

}  // namespace
