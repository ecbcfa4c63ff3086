// Runs the built program as users do, in a temporary current folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "orbilink_test_pdf.h"
#include "temp_folder.h"

namespace {

struct ProcessResult {
  // Stays -1 unless the program exits by itself, so a crash or a failed fork cannot pass for an
  // exit code.
  int status = -1;
  std::string output;
  std::string errors;
};

// What the child does before it runs the program: false when it cannot, and the test is
// skipped (exit status kCannotPrepare).
using ChildSetup = std::function<bool()>;
constexpr int kCannotPrepare = 126;
constexpr uid_t kNobody = 65534;

// A missing file reads as an empty string.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

bool BecomeNobody() {
  if (::geteuid() != 0) return true;
  return ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

// Runs orbl2pdf with args in folder, standard input from /dev/null (no terminal). A program
// that has not ended after a minute is killed (status -1): a blocking open shows as a failure
// rather than a hung test.
ProcessResult RunProgram(const TempFolder& folder, std::vector<std::string> args,
                         const ChildSetup& setup = nullptr) {
  const std::filesystem::path out = folder.path() / ".stdout";
  const std::filesystem::path err = folder.path() / ".stderr";
  std::vector<char*> argv;
  std::string program = ORBL2PDF_PATH;
  argv.push_back(program.data());
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int inFd = ::open("/dev/null", O_RDONLY);
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (inFd < 0 || outFd < 0 || errFd < 0 || ::chdir(folder.path().c_str()) != 0 ||
        ::dup2(inFd, 0) < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0) {
      ::_exit(127);
    }
    if (setup && !setup()) ::_exit(kCannotPrepare);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ProcessResult result;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  pid_t ended = 0;
  while (child > 0 && (ended = ::waitpid(child, &status, WNOHANG)) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (ended == child && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  result.output = ReadAll(out);
  result.errors = ReadAll(err);
  return result;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// An Orbilink document with the navigation layer on its page.
std::string Navigated() {
  return OrbilinkPdf(kCatalogIdentity + kNavigationGroup, "", kPageShowsGroup,
                     "Tarvo_Orbilnk_Navigation");
}

// An Orbilink document whose output takes about `size` bytes: a stream of bytes that do not
// compress, reached from the catalog.
std::string LargeOrbilink(size_t size) {
  std::string noise(size, '\0');
  uint32_t state = 1;
  for (char& byte : noise) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<char>(state >> 24);
  }
  TestPdf pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /Noise 4 0 R " + kCatalogIdentity + " >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>");
  pdf.Stream(4, "", noise);
  pdf.Finish();
  return pdf.Bytes();
}

// A document whose standard security handler refuses the empty password: its /U matches no
// key.
std::string PasswordPdf() {
  TestPdf pdf;
  pdf.Basic();
  pdf.Object(4, "<< /Filter /Standard /V 1 /R 2 /O <" + std::string(64, '1') + "> /U <" +
                    std::string(64, '2') + "> /P -4 >>");
  pdf.Finish("/Root 1 0 R /Encrypt 4 0 R /ID [<00112233445566778899aabbccddeeff> "
             "<00112233445566778899aabbccddeeff>]");
  return pdf.Bytes();
}

TEST(Orbl2pdfProcessTest, UsageHelpAndVersion) {
  TempFolder folder;
  const ProcessResult usage = RunProgram(folder, {"--json", "only-one.pdf"});
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.output, "");
  EXPECT_NE(usage.errors.find("Usage: orbl2pdf"), std::string::npos) << usage.errors;

  EXPECT_EQ(RunProgram(folder, {"--yes", "--no", "a.pdf", "b.pdf"}).status, 2);

  const ProcessResult help = RunProgram(folder, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("Usage: orbl2pdf"), std::string::npos);

  const ProcessResult version = RunProgram(folder, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output.rfind("orbl2pdf ", 0), 0u);
}

TEST(Orbl2pdfProcessTest, RelativePathsNameTheCurrentFolder) {
  TempFolder folder;
  std::ofstream(folder.path() / "in.pdf") << "%PDF-1.4\n";
  const std::string base = folder.path().string();

  // A bare out.pdf is in the current folder, so it passes the folder check.
  const ProcessResult fresh = RunProgram(folder, {"--json", "in.pdf", "out.pdf"});
  EXPECT_EQ(fresh.status, 1);
  EXPECT_EQ(fresh.output.rfind("{\"schema\":1,\"source\":\"" + base +
                                   "/in.pdf\",\"code\":4,\"name\":\"kOtherSecurity\",",
                               0),
            0u)
      << fresh.output;
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "out.pdf"));

  // Without a terminal the replace question is answered Cancel.
  std::ofstream(folder.path() / "out.pdf") << "old";
  const ProcessResult kept = RunProgram(folder, {"in.pdf", "out.pdf"});
  EXPECT_EQ(kept.status, 1);
  EXPECT_EQ(kept.output, "");
  EXPECT_EQ(kept.errors, base + "/in.pdf: the target exists and was kept (kCancelled)\n");
  EXPECT_EQ(ReadAll(folder.path() / "out.pdf"), "old");

  const ProcessResult refused = RunProgram(folder, {"--yes", "in.pdf", "in.pdf"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.errors, base + "/in.pdf: the target is the source (kBadTargetPath)\n");
  EXPECT_EQ(ReadAll(folder.path() / "in.pdf"), "%PDF-1.4\n");
}

// Each cause a conversion can fail for, as the JSON line and the text line name it.
TEST(Orbl2pdfProcessTest, EachFailureNamesItsCause) {
  TempFolder folder;
  ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
  const std::filesystem::path& dir = folder.path();
  std::filesystem::create_directory(dir / "folder.pdf");
  folder.WriteFile("empty.pdf", "");
  folder.WriteFile("text.pdf", "plain text, no PDF here\n");
  folder.WriteFile("damaged.pdf", "%PDF-1.4\nnothing else");
  folder.WriteFile("password.pdf", PasswordPdf());
  folder.WriteFile("plain.pdf", TestPdf().Basic().Finish().Bytes());
  folder.WriteFile("orbilink.pdf", Navigated());
  folder.WriteFile("secret.pdf", Navigated());
  ASSERT_EQ(::chmod((dir / "secret.pdf").c_str(), 0), 0);
  ASSERT_EQ(::mkfifo((dir / "fifo.pdf").c_str(), 0644), 0);
  std::filesystem::create_directory(dir / "sealed");
  ASSERT_EQ(::chmod((dir / "sealed").c_str(), 0555), 0);
  std::filesystem::create_directory(dir / "out");
  ASSERT_EQ(::chmod((dir / "out").c_str(), 0777), 0);
  const std::string longName(300, 'n');
  std::filesystem::create_directory(dir / "small");

  const auto mountSmall = [&dir] {
    return ::unshare(CLONE_NEWNS) == 0 &&
           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", (dir / "small").c_str(), "tmpfs", 0, "size=64k") == 0;
  };
  const struct {
    const char* name;
    std::string source;
    std::string target;
    int code;
    std::string detail;
    ChildSetup setup = nullptr;
  } cases[] = {
      {"folder", "folder.pdf", "out/a.pdf", 4, "is a folder"},
      {"empty", "empty.pdf", "out/a.pdf", 4, "empty file"},
      {"not a PDF", "text.pdf", "out/a.pdf", 4, "not a PDF file"},
      {"damaged", "damaged.pdf", "out/a.pdf", 4, "damaged PDF file"},
      {"password", "password.pdf", "out/a.pdf", 4, "needs a password"},
      {"FIFO, refused without blocking", "fifo.pdf", "out/a.pdf", 4, "not a regular file"},
      {"device", "/dev/zero", "out/a.pdf", 4, "not a regular file"},
      {"missing", "missing.pdf", "out/a.pdf", 7, "no such file"},
      {"source name too long", longName + ".pdf", "out/a.pdf", 7, "file name too long"},
      {"not Orbilink", "plain.pdf", "out/a.pdf", 3, "no Orbilink identity"},
      {"target not .pdf", "orbilink.pdf", "out/a.txt", 8,
       "the target's name does not end in .pdf"},
      {"target folder missing", "orbilink.pdf", "nowhere/a.pdf", 8,
       "the target's folder does not exist"},
      {"target name too long", "orbilink.pdf", "out/" + longName + ".pdf", 0,
       "file name too long"},
      {"source unreadable", "secret.pdf", "out/a.pdf", 4, "permission denied", BecomeNobody},
      {"target folder unwritable", "orbilink.pdf", "sealed/a.pdf", 2, "permission denied",
       BecomeNobody},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProcessResult json =
        RunProgram(folder, {"--json", "--yes", c.source, c.target}, c.setup);
    if (json.status == kCannotPrepare) {
      ADD_FAILURE() << "cannot run as an unprivileged user";
      continue;
    }
    EXPECT_EQ(json.status, 1);
    const std::string source =
        c.source.starts_with('/') ? c.source : (dir / c.source).string();
    EXPECT_EQ(json.output.rfind("{\"schema\":1,\"source\":\"" + source + "\",\"code\":" +
                                    std::to_string(c.code) + ",\"name\":",
                                0),
              0u)
        << "no target field when nothing was written: " << json.output;
    EXPECT_TRUE(Has(json.output, ",\"detail\":\"" + c.detail + "\",\"removed\":[]}\n"))
        << json.output;
    EXPECT_EQ(json.errors, "");

    const ProcessResult text = RunProgram(folder, {"--yes", c.source, c.target}, c.setup);
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(text.output, "");
    EXPECT_TRUE(Has(text.errors, source + ": " + c.detail + " (k")) << text.errors;
    EXPECT_FALSE(Has(text.errors, "->"));
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir / "out")) << "nothing written, nothing left";
  EXPECT_TRUE(std::filesystem::is_empty(dir / "sealed"));

  // A disk that fills up while the target is written.
  folder.WriteFile("large.pdf", LargeOrbilink(256 * 1024));
  const ProcessResult full =
      RunProgram(folder, {"--json", "large.pdf", "small/a.pdf"}, mountSmall);
  if (full.status == kCannotPrepare) GTEST_SKIP() << "no tmpfs can be mounted here";
  EXPECT_EQ(full.status, 1);
  EXPECT_TRUE(Has(full.output, "\"code\":0,\"name\":\"kTargetBusy\""));
  EXPECT_TRUE(Has(full.output, "\"detail\":\"no space left on device\"")) << full.output;
}

TEST(Orbl2pdfProcessTest, ConvertedFileLinesAndVerbosity) {
  TempFolder folder;
  folder.WriteFile("orbilink.pdf", Navigated());
  const std::string source = (folder.path() / "orbilink.pdf").string();
  const std::string target = (folder.path() / "out.pdf").string();

  const ProcessResult json = RunProgram(folder, {"--json", "orbilink.pdf", "out.pdf"});
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(json.output,
            "{\"schema\":1,\"source\":\"" + source + "\",\"target\":\"" + target +
                "\",\"code\":1,\"name\":\"kConverted\",\"message\":\"Successfully converted the "
                "Orbilink document to PDF format.\",\"detail\":\"\",\"removed\":[\"catalog\","
                "\"script\",\"navigation\"],\"navigationPage\":1}\n");

  const ProcessResult text = RunProgram(folder, {"--yes", "orbilink.pdf", "out.pdf"});
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.output, source + " -> " + target + ": converted\n");
  EXPECT_EQ(text.errors, "");

  const ProcessResult verbose = RunProgram(folder, {"-v", "--yes", "orbilink.pdf", "out.pdf"});
  EXPECT_EQ(verbose.output, source + " -> " + target +
                                ": converted; removed catalog, tracking script, navigation "
                                "layer on page 1\n");

  const ProcessResult quiet = RunProgram(folder, {"-q", "--yes", "orbilink.pdf", "out.pdf"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.output + quiet.errors, "");
}

struct BatchCase {
  const char* name;
  // Files to create (name, contents); a name ending in '/' is a folder.
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::string> args;
  int status;
  std::vector<std::string> output;  // lines, with {D} for the folder
  std::vector<std::string> errors;
  // Files that exist afterwards under the folder, and ones that do not.
  std::vector<std::string> present;
  std::vector<std::string> absent;
};

std::string Expand(std::string line, const std::string& folder) {
  for (size_t at; (at = line.find("{D}")) != std::string::npos;) line.replace(at, 3, folder);
  return line;
}

TEST(Orbl2pdfProcessTest, BatchIntoAFolder) {
  const std::string orbilink = Navigated();
  const std::string plain = TestPdf().Basic().Finish().Bytes();
  const BatchCase cases[] = {
      {"two inputs that map to one name",
       {{"o/", ""}, {"d1/report.pdf", orbilink}, {"d2/report.pdf", orbilink}},
       {"--yes", "--out-dir", "o", "d1/report.pdf", "d2/report.pdf"},
       0,
       {"{D}/d1/report.pdf -> {D}/o/report_converted.pdf: converted",
        "{D}/d2/report.pdf -> {D}/o/report_converted-2.pdf: converted"},
       {"2 files: 2 converted"},
       {"o/report_converted.pdf", "o/report_converted-2.pdf"},
       {}},
      {"names stay distinct without --yes, whatever exists",
       {{"o/", ""}, {"o/report_converted.pdf", "old"}, {"d1/report.pdf", orbilink},
        {"d2/report.pdf", orbilink}},
       {"--out-dir", "o", "d1/report.pdf", "d2/report.pdf"},
       1,
       {"{D}/d2/report.pdf -> {D}/o/report_converted-2.pdf: converted"},
       {"{D}/d1/report.pdf: the target exists and was kept (kCancelled)",
        "2 files: 1 converted, 1 refused (kCancelled 1)"},
       {"o/report_converted-2.pdf"},
       {}},
      {"a repeated input is converted once",
       {{"o/", ""}, {"sub/", ""}, {"a.pdf", orbilink}, {"link.pdf", "@a.pdf"}},
       {"--out-dir", "o", "a.pdf", "./a.pdf", "link.pdf", "sub/../a.pdf"},
       0,
       {"{D}/a.pdf -> {D}/o/a_converted.pdf: converted"},
       {"1 file: 1 converted"},
       {"o/a_converted.pdf"},
       {"o/a_converted-2.pdf", "o/link_converted.pdf"}},
      {"an input in the way of a target is never overwritten",
       {{"a.pdf", orbilink}, {"a_converted.pdf", plain}},
       {"--yes", "--out-dir", ".", "a.pdf", "a_converted.pdf"},
       1,
       {"{D}/a.pdf -> {D}/a_converted-2.pdf: converted"},
       {"{D}/a_converted.pdf: no Orbilink identity (kNotOrbilink)",
        "2 files: 1 converted, 1 refused (kNotOrbilink 1)"},
       {"a_converted-2.pdf"},
       {"a_converted_converted.pdf"}},
      {"a missing folder is one usage error",
       {{"a.pdf", orbilink}, {"b.pdf", orbilink}},
       {"--out-dir", "o", "a.pdf", "b.pdf"},
       2,
       {},
       {"orbl2pdf: --out-dir {D}/o: no such folder (--mkdir creates it)"},
       {},
       {"o"}},
      {"a file given as the folder",
       {{"o", "x"}, {"a.pdf", orbilink}},
       {"--mkdir", "--out-dir", "o", "a.pdf"},
       2,
       {},
       {"orbl2pdf: --out-dir {D}/o: not a folder"},
       {},
       {}},
      {"--mkdir creates the folder and its parents",
       {{"a.pdf", orbilink}},
       {"--mkdir", "--out-dir", "o/p", "a.pdf"},
       0,
       {"{D}/a.pdf -> {D}/o/p/a_converted.pdf: converted"},
       {"1 file: 1 converted"},
       {"o/p/a_converted.pdf"},
       {}},
      {"a refused file prints no target; -q prints only it",
       {{"o/", ""}, {"a.pdf", orbilink}, {"plain.pdf", plain}},
       {"-q", "--out-dir", "o", "a.pdf", "plain.pdf", "gone.pdf"},
       1,
       {},
       {"{D}/plain.pdf: no Orbilink identity (kNotOrbilink)",
        "{D}/gone.pdf: no such file (kSourceMissing)"},
       {"o/a_converted.pdf"},
       {"o/plain_converted.pdf"}},
      {"a folder without -r is refused",
       {{"o/", ""}, {"tree/a.pdf", orbilink}},
       {"--out-dir", "o", "tree"},
       1,
       {},
       {"{D}/tree: is a folder (kOtherSecurity)",
        "1 file: 0 converted, 1 refused (kOtherSecurity 1)"},
       {},
       {"o/tree"}},
      {"-r finds PDF files by content and mirrors the tree",
       {{"o/", ""},
        {"tree/a.pdf", orbilink},
        {"tree/sub/scan.bin", orbilink},
        {"tree/sub/notes.txt", "no PDF"},
        {"tree/sub/deeper/fake.PDF", "no PDF either"},
        {"tree/sub/deeper/plain.data", "junk\n" + plain},
        {"tree/empty/", ""},
        {"tree/loop", "@."}},
       {"-r", "--out-dir", "o", "tree"},
       1,
       {"{D}/tree/a.pdf -> {D}/o/a_converted.pdf: converted",
        "{D}/tree/sub/scan.bin -> {D}/o/sub/scan_converted.pdf: converted"},
       {"{D}/tree/sub/deeper/fake.PDF: not a PDF file (kOtherSecurity)",
        "{D}/tree/sub/deeper/plain.data: no Orbilink identity (kNotOrbilink)",
        "4 files: 2 converted, 2 refused (kNotOrbilink 1, kOtherSecurity 1)"},
       {"o/a_converted.pdf", "o/sub/scan_converted.pdf"},
       {"o/sub/deeper", "o/empty", "o/sub/notes_converted.pdf"}},
      {"-r skips the output folder inside the tree",
       {{"tree/a.pdf", orbilink}, {"tree/out/old_converted.pdf", orbilink}},
       {"-r", "--out-dir", "tree/out", "tree"},
       0,
       {"{D}/tree/a.pdf -> {D}/tree/out/a_converted.pdf: converted"},
       {"1 file: 1 converted"},
       {"tree/out/a_converted.pdf"},
       {"tree/out/out"}},
  };
  for (const BatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::filesystem::path& dir = folder.path();
    for (const auto& [name, contents] : c.files) {
      const std::filesystem::path path = dir / name;
      std::filesystem::create_directories(path.parent_path());
      if (name.ends_with('/')) {
        std::filesystem::create_directories(path);
      } else if (contents.starts_with('@')) {
        std::filesystem::create_symlink(contents.substr(1), path);
      } else {
        folder.WriteFile(name, contents);
      }
    }
    const ProcessResult run = RunProgram(folder, c.args);
    EXPECT_EQ(run.status, c.status);
    std::vector<std::string> output;
    std::vector<std::string> errors;
    for (const std::string& line : c.output) output.push_back(Expand(line, dir.string()));
    for (const std::string& line : c.errors) errors.push_back(Expand(line, dir.string()));
    EXPECT_EQ(Lines(run.output), output);
    EXPECT_EQ(Lines(run.errors), errors);
    for (const std::string& name : c.present) {
      EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    }
    for (const std::string& name : c.absent) {
      EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
    }
  }
}

TEST(Orbl2pdfProcessTest, RecursionReportsAFolderItCannotList) {
  TempFolder folder;
  const std::filesystem::path& dir = folder.path();
  ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
  std::filesystem::create_directories(dir / "tree" / "locked");
  folder.WriteFile("tree/a.pdf", Navigated());
  ASSERT_EQ(::chmod((dir / "tree" / "locked").c_str(), 0), 0);
  std::filesystem::create_directory(dir / "o");
  ASSERT_EQ(::chmod((dir / "o").c_str(), 0777), 0);
  const ProcessResult run = RunProgram(folder, {"-r", "--out-dir", "o", "tree"}, BecomeNobody);
  ASSERT_NE(run.status, kCannotPrepare) << "cannot run as an unprivileged user";
  EXPECT_EQ(run.status, 1);
  const std::string d = dir.string();
  EXPECT_EQ(run.output, d + "/tree/a.pdf -> " + d + "/o/a_converted.pdf: converted\n");
  EXPECT_EQ(run.errors, d + "/tree/locked: permission denied (kOtherSecurity)\n"
                            "2 files: 1 converted, 1 refused (kOtherSecurity 1)\n");
}

TEST(Orbl2pdfProcessTest, BatchJsonLines) {
  TempFolder folder;
  std::filesystem::create_directory(folder.path() / "o");
  folder.WriteFile("a.pdf", Navigated());
  folder.WriteFile("b.pdf", "");
  const std::string d = folder.path().string();
  const ProcessResult run = RunProgram(folder, {"--json", "--out-dir", "o", "a.pdf", "b.pdf"});
  EXPECT_EQ(run.status, 1);
  const std::vector<std::string> lines = Lines(run.output);
  ASSERT_EQ(lines.size(), 2u) << run.output;
  EXPECT_EQ(lines[0].rfind("{\"schema\":1,\"source\":\"" + d + "/a.pdf\",\"target\":\"" + d +
                               "/o/a_converted.pdf\",\"code\":1,",
                           0),
            0u)
      << lines[0];
  EXPECT_TRUE(lines[0].ends_with(
      ",\"detail\":\"\",\"removed\":[\"catalog\",\"script\",\"navigation\"],"
      "\"navigationPage\":1}"));
  EXPECT_EQ(lines[1].rfind("{\"schema\":1,\"source\":\"" + d + "/b.pdf\",\"code\":4,", 0), 0u)
      << lines[1];
  EXPECT_TRUE(lines[1].ends_with(",\"detail\":\"empty file\",\"removed\":[]}"));
  EXPECT_EQ(run.errors, "2 files: 1 converted, 1 refused (kOtherSecurity 1)\n");
}

TEST(Orbl2pdfProcessTest, CheckRefusesAFifoWithoutBlocking) {
  TempFolder folder;
  ASSERT_EQ(::mkfifo((folder.path() / "fifo.pdf").c_str(), 0644), 0);
  const ProcessResult run = RunProgram(folder, {"--check", "--json", "fifo.pdf"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output.rfind("{\"schema\":1,\"file\":\"fifo.pdf\",\"code\":4,", 0), 0u)
      << run.output;
  EXPECT_TRUE(run.output.ends_with(",\"detail\":\"not a regular file\"}\n"));
}

}  // namespace
